#pragma once
// TQVNodeIconView: the thumbnail tile of one project node in every tile list
// of the editor (the browser tabs and the project strip). A tile paints a
// frame in the preferences' style, its picture (a thumbnail or the node
// kind's icon), a one-line caption and up to four badges; it reports mouse
// selection to its list and starts drags; the kind tiles override the
// thumbnail and preview operations.
//
// A tile is custom-drawn through the framework canvas and never erased; its
// parent is its list's content, which repaints it (PaintThroughParent): it
// paints every pixel but does not tell Qt so. The thumbnail is owned and replaced whole.
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

#include <QDateTime>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <memory>

class TCanvas;
class TQVNodeData;
class TQV_ListViewScrollBox;
struct TThumbnailResult;

class TQVNodeIconView : public QWidget {
    Q_OBJECT
public:
    // A tile of the preferences' thumbnail size, not yet showing.
    explicit TQVNodeIconView(QWidget *owner = nullptr);
    ~TQVNodeIconView() override;

    // A tile of the node's kind (image tiles for image nodes; kinds without a
    // tile class of their own get this plain one) with the node attached
    // (ownsNode 1: the tile frees it, 0: it does not; anything else is an
    // assertion), hidden, filled from the node. A kind without tile raises
    // the program error "5645". On any failure the tile is freed.
    // Made on owner when one is given: a tile made without one is a window
    // until it is given a place, which costs a large project's open dearly.
    static std::unique_ptr<TQVNodeIconView> CreateTileForNode(TQVNodeData *node, int ownsNode, QWidget *owner = nullptr);
    static std::unique_ptr<TQVNodeIconView> CreateTileForNode(std::unique_ptr<TQVNodeData> node);

    // --- data ---
    TQVNodeData *Node() const { return m_node; }
    bool OwnsNode() const { return m_ownsNode; }
    const TBitmap *Thumbnail() const { return m_thumbnail.get(); }
    bool HasThumbnail = false;
    const QString &Caption() const { return m_caption; }
    bool Reduced = true;
    bool Selected() const { return m_selected; }
    bool Focused() const { return m_focused; }
    bool Recursed() const { return m_recursed; }
    bool Used = false;
    int LastUpY = 0;
    // Last-write time (local time, two-second precision) and size of the
    // tile's file, from the file search.
    QDateTime FileTime;
    qint64 FileSize = 0;
    QString Hint;
    bool ShowHint = false;
    // Fired by DoOpened; lists bind it to re-make the thumbnail.
    std::function<void(TQVNodeIconView &)> OnOpened;
    // The ordinary double click on the picture (the owner list decides).
    std::function<void(TQVNodeIconView &)> OnDblClick;

    // --- operations ---
    void AttachNode(TQVNodeData *node, int ownsNode);
    void UpdateFromNode();
    void SetFileName(const QString &path);
    QString GetFileName() const;
    void SetCaption(const QString &text);
    void SetSelected(bool value);
    void SetFocused(bool value);
    void SetRecursed(bool value) { m_recursed = value; }
    bool IsInStrip() const;
    QString GetKindText() const;
    // Takes the bitmap (on a palette display mapped to the program palette)
    // and repaints; nullptr leaves the kind icon.
    void SetThumbnail(std::unique_ptr<TBitmap> bitmap);
    void SetThumbnailCopy(const TBitmap &bitmap);
    void SetFileInfo(const QDateTime &modified, qint64 size);
    // The list the tile belongs to, none before it is added.
    TQV_ListViewScrollBox *List() const;

    // --- kind operations ---
    // Makes the thumbnail; true when a bitmap was made.
    virtual bool MakeThumbnail() { return false; }
    virtual void DoOpened();
    virtual void Preview() {}
    // Opens the file with the desktop's program for it; an error box when
    // that fails. True in both cases.
    virtual bool EditContents();
    virtual void LoadThumbnail() { HasThumbnail = MakeThumbnail(); }
    virtual void SaveToThumbnailCache(const QString &sourcePath) { (void)sourcePath; }
    void RefreshThumbnail();
    // A thumbnail made elsewhere (by the thumbnail workers) arrives.
    virtual void ApplyThumbnail(TThumbnailResult &result);

    // --- the settings dialog of the tile's node ---
    // (The Settings command opens the kind's dialog itself; these serve a
    // caller that goes through the tile.) The dialogs are made by class name
    // for a node by what the editor installs; without it there is none.
    using TSettingsFormMaker = std::function<std::unique_ptr<QWidget>(const QString &className, TQVNodeData *node)>;
    static TSettingsFormMaker SettingsFormMaker;
    virtual void FillSettingsForm(QWidget &form) { (void)form; }
    virtual void ReadSettingsForm(QWidget &form) { (void)form; }
    // The plain settings dialog ("TEditThumbnailForm").
    virtual std::unique_ptr<QWidget> CreateSettingsForm() { return MakeSettingsForm("TEditThumbnailForm"); }
    // Caption "Edit <kind text> Settings"; the plain dialog shows no kind
    // settings, and its flow settings only in the strip.
    virtual void PrepareSettingsForm(QWidget &form);
    virtual void LoadSettingsForm(QWidget &form) { FillSettingsForm(form); }
    virtual void SaveSettingsForm(QWidget &form)
    {
        ReadSettingsForm(form);
        update();
    }

    // A tile is painted again through its list's content
    // (PaintThroughParent): a large strip's tiles each repainted on its own
    // made each repaint walk all of them. These hide QWidget's.
    void update();
    void repaint();

    // --- painting rules, shared with tests and the script ---
    // The caption as painted: the strip's "(n) " prefix, shortened to fit.
    QString PaintedCaption() const;
    // The text shortened to maxWidth: the longest prefix that fits with
    // "..." appended, or the text itself when it fits.
    static QString ShortenText(const QString &text, int maxWidth, const std::function<int(const QString &)> &width);
    // Where a picture of picW x picH lies in a tile of tileW x tileH whose
    // caption line is textH high: fitted (never enlarged) and centred.
    static TRect PictureRect(int tileW, int tileH, int textH, int picW, int picH);
    // The kind icon's index for the tile's node.
    int KindIconIndex() const;

protected:
    std::unique_ptr<QWidget> MakeSettingsForm(const char *className);
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void Paint(TCanvas &canvas);
    TRect CaptionRect(int textHeight) const;
    int CaptionTop() const;

    TQVNodeData *m_node = nullptr;
    bool m_ownsNode = false;
    std::unique_ptr<TBitmap> m_thumbnail;
    QString m_caption;
    bool m_selected = false;
    bool m_focused = false;
    bool m_recursed = false;
    // A left press that may become a drag, and where it was.
    bool m_dragArmed = false;
    QPoint m_pressPos;
};
