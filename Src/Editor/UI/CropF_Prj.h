#pragma once
// TCropForm: the dialog behind the Crop command. One picture file in the
// scrolling, zoomable image view; a rubber band marks the rectangle to keep
// (the crop area, drawn lighter than the rest over a checkerboard stage);
// four corner magnifiers show its corners enlarged beside the view, and a
// movable lens magnifies inside it. Crop cuts the picture (one step of
// undo); the result is shown small, then either replaces the file
// ("&OK (Replace Original)") or is written as a copy ("Save as Copy"). All
// loading and saving goes through the image service, without its logo and
// with the JPEG quality the file had.
#include "Src/Editor/UI/PictureToolFiles_QV.h"
#include "Src/Pool/quorixEditPopup.h"
#include "kits/bitmap32/Defs_Prj.h"
#include "kits/bitmap32/Rects32.h"

#include <QSize>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QTimer;
class TBitmapLayer;
class TCustomLayer;
class TGaugeBar;
class TImgView32;
class TPanel;
class TPositionedLayer;
class TRubberbandLayer;
class TBitmap32;
class TNiceImageDisplay;

// "TEditRubberbandForm", the size dialog of the rubber band: a QDialog that
// implements this joins by registering under that name; while none is
// registered the Selection menu's "Set Rubberband Size..." stays disabled.
class IRubberbandSizeDialog {
public:
    virtual ~IRubberbandSizeDialog() = default;
    virtual void SetDataSetSize(const QSize &size) = 0;
    virtual QSize DataSetSize() const = 0;
};

class TCropForm : public TqxEditPopup {
    Q_OBJECT
public:
    explicit TCropForm(QWidget *parent = nullptr);
    ~TCropForm() override;

    // Loads the picture through the image service; a file it cannot read
    // shows its message picture and cannot replace the original.
    void LoadFile(const QString &path);
    // The view shows the picture, taken over (no copy of a photo); the
    // result panel a small copy of it.
    void SetPicture(std::unique_ptr<TInBitmap> picture);
    void UpdateButtons();

    // The picture as it stands (what the saves write): the view's.
    const TBitmap32 &ResultPicture() const;
    const TInBitmap *UndoPicture() const { return m_undo.get(); }
    TPositionedLayer *Selection() const { return m_selection; }
    TPositionedLayer *Lens() const { return m_lens; }
    TBitmapLayer *CropArea() const { return m_cropArea; }
    TRubberbandLayer *RubberBand() const { return m_rubberBand; }
    TPositionedLayer *CornerMagnifier(int i) const { return m_corners[size_t(i)]; }
    TFloatRect PictureRect() const { return m_pictureRect; }
    int LoadedJpegQuality() const { return m_jpegQuality; }
    void SetSelection(TPositionedLayer *layer);

    // Told after the original was replaced (the focused tile re-reads it).
    std::function<void()> OnOpened;
    // The save dialog (the editor's picture save dialog when unset): the
    // name offered, the chosen name or empty.
    static std::function<QString(const QString &suggested)> AskSaveAsHook;

    TImgView32 *ImgView;
    TGaugeBar *GaugeBar4;
    QPushButton *OneToOneButton;
    TGaugeBar *MagnMagnification;
    std::array<QLabel *, 4> CornerImages; // TL, TR, BL, BR
    QCheckBox *ShowMagnifierCheckBox;
    QPushButton *SelectMagnifierButton, *SelectRubberButton, *CropButton, *UndoButton, *BigViewButton, *SaveAsButton;
    TPanel *ResultPanel;
    // Holds the picture as it stands.
    TNiceImageDisplay *ResultDisplay;
    QPlainTextEdit *Memo1;
    QTimer *Timer;
    QMenuBar *MainMenu1;
    QAction *MoveLeftAction, *MoveRightAction, *MoveUpAction, *MoveDownAction;
    QAction *DecWidthAction, *IncWidthAction, *DecHeightAction, *IncHeightAction, *SetRubberbandSizeAction;

    // The handlers, as the user's clicks reach them.
    void GaugeBar4Change();
    void OneToOneButtonClick();
    void TimerTimer();
    void ShowMagnifierCheckBoxClick();
    void CropButtonClick();
    void UndoButtonClick();
    void OKButtonClick();
    void SaveAsButtonClick();
    void SetRubberbandSizeActionExecute();
    // The nudges: dx, dy move; dw, dh size (picture pixels).
    void Nudge(int dx, int dy, int dw, int dh);
    bool CheckSelectionCoversPicture();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildControls();
    void BuildActions();
    TPositionedLayer *CreateMagnifier(int kind);
    void PlaceCornerMagnifiers(const TFloatRect &r);
    void PaintMagnifier(TCustomLayer &layer, TBitmap32 &buffer);
    void RubberBandResizing(const TFloatRect &oldArea, TFloatRect &newArea, int dragKind, Qt::KeyboardModifiers shift);
    QPoint ViewportCentreInPicture();
    // The crop area, the rubber band and the picture rectangle over the whole
    // picture shown.
    void SelectWholePicture();
    // Writes the result to path; false when the image service failed (the
    // user was told).
    bool SaveResult(const QString &path);

    std::unique_ptr<TInBitmap> m_undo;
    TPositionedLayer *m_selection = nullptr;
    TPositionedLayer *m_lens = nullptr;
    std::array<TPositionedLayer *, 4> m_corners{};
    TBitmapLayer *m_cropArea = nullptr;
    TFloatRect m_pictureRect;
    TRubberbandLayer *m_rubberBand = nullptr;
    QString m_fileName;
    // The file as it was when its picture was read: only that file is
    // replaced, with what it held then.
    PictureToolFiles::TOriginal m_original;
    int m_jpegQuality = -1;
    bool m_loadFailed = false;
    // The picture differs from the file's (a cut made), and did before the
    // last cut.
    bool m_changed = false, m_undoChanged = false;
    bool m_shown = false;
};
