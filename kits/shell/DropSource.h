#pragma once
// Dragging data out of a window to any target (a file manager, another
// program, the editor's own views), and putting the same data on the
// clipboard. TDropSource offers the formats of its list and hands out the
// data only when a target asks for it (DoGetData); TDropFileSource fills it
// with a list of files.
#include "kits/shell/DragDropBase.h"
#include "kits/shell/FormatEtcList.h"

#include <QList>
#include <QPixmap>
#include <QStringList>
#include <functional>
#include <memory>

class QMimeData;

// The results of Execute.
enum : int {
    drCopied = 0,
    drMoved = 1,
    drLinked = 2,
    drCancelled = 3, // also: the target chose an effect the source did not allow
    drOutOfMemory = 4,
    drUnknownError = 5,
};
// The result of a drag that ended with the effect, for the allowed effects.
int DragResultOf(uint32_t effect, uint32_t allowed);

class TDropSource : public TInterfacedComponent {
    Q_OBJECT
public:
    explicit TDropSource(QObject *owner);
    ~TDropSource() override;

    TDragTypes Dragtypes = dtCopy;
    // Every feedback of the target (its current effect). The flag asking for
    // the default cursors is passed along; the window system draws its own
    // drag cursors either way.
    std::function<void(TDropSource &, uint32_t effect, bool &useDefaultCursors)> OnFeedback;
    int ImageHotSpotX = 16, ImageHotSpotY = 16;
    // The last effect the target reported, or the one the clipboard
    // commands set.
    uint32_t LastEffect = DROPEFFECT_NONE;

    // The drag image: setting the images selects the first and shows it
    // (none: nothing shown); an index outside them selects 0 and hides it;
    // showing needs images.
    void SetImages(const QList<QPixmap> &images);
    const QList<QPixmap> &Images() const { return m_images; }
    void SetImageIndex(int index);
    int ImageIndex() const { return m_imageIndex; }
    void SetShowImage(bool show);
    bool ShowImage() const { return m_showImage; }

    // The format list (ignored after 20).
    void AddFormatEtc(const QString &format, uint32_t aspect = DVASPECT_CONTENT, int32_t index = -1,
                      uint32_t tymed = TYMED_HGLOBAL)
    {
        m_formats.Add(format, aspect, index, tymed);
    }
    const TFormatEtcList &Formats() const { return m_formats; }

    // The data of one format; the medium is cleared first.
    virtual HRESULT DoGetData(const TFormatEtc &format, TStgMedium &medium) = 0;

    // The data a drag carries: the formats of the list, each asked of
    // DoGetData when a target wants it (nothing once this source is gone).
    std::unique_ptr<QMimeData> MakeDragData();
    // Drags the data with the allowed effects of Dragtypes until the button
    // is released (drop) or Escape (cancel); a drag result (drCopied ...).
    int Execute();
    // What the drag answers a target's feedback: LastEffect := effect,
    // OnFeedback, and DRAGDROP_S_USEDEFAULTCURSORS unless it cleared the flag.
    HRESULT GiveFeedback(uint32_t effect);

    // Fills clipboard data with what this source offers there; false when it
    // has nothing.
    virtual bool PutOnClipboard(QMimeData &data);
    // Puts the data on the clipboard marked as cut (LastEffect 2, move) or
    // copied (1); false, leaving the clipboard alone, when there is nothing.
    bool CutToClipboard();
    bool CopyToClipboard();

private:
    bool ToClipboard(uint32_t effect);

    TFormatEtcList m_formats;
    QList<QPixmap> m_images;
    int m_imageIndex = 0;
    bool m_showImage = false;
};

class TDropFileSource : public TDropSource {
    Q_OBJECT
public:
    // Offers, in this order: the uri-list, "Shell IDList Array",
    // "Preferred DropEffect", "FileNameMap", "FileNameMapW".
    explicit TDropFileSource(QObject *owner);

    QStringList Files;       // full paths
    QStringList MappedNames; // the names at the target; used only with one per file

    // E_UNEXPECTED without files; DV_E_FORMATETC for another aspect, a medium
    // without TYMED_HGLOBAL, a format not offered, or name maps without one
    // name per file; E_OUTOFMEMORY when the namespace cannot name the files.
    HRESULT DoGetData(const TFormatEtc &format, TStgMedium &medium) override;
    // The uri-list of the files.
    bool PutOnClipboard(QMimeData &data) override;
};
