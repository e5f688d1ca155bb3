#pragma once
// TAdjustForm: the dialog behind the Adjust command. The focused picture is
// shown shrunk to fit; each operation button (rotate, flip, grey, negative,
// sharpen, smooth, contrast, and brightness and gamma through their option
// boxes) makes a new picture from the one shown, keeping the one before for
// a single Undo. The result replaces the file ("&OK (Replace Original)") or
// is written as a copy ("Save as Copy"), without the publishing logo and
// with the JPEG quality the file had.
#include "Src/Editor/UI/PictureToolFiles_QV.h"
#include "Src/Pool/quorixEditPopup.h"

#include <array>
#include <functional>
#include <memory>

class QSlider;
class QStackedWidget;
class TBitmap32;
class TInBitmap;
class TNiceImageDisplay;
class TPanel;
class TqxFlexGroupBox;

class TAdjustForm : public TqxEditPopup {
    Q_OBJECT
public:
    explicit TAdjustForm(QWidget *parent = nullptr);
    ~TAdjustForm() override;

    // Loads the picture; when no file was loaded before the dialog shows,
    // it takes the focused image tile's (none: it says so and closes).
    void LoadFile(const QString &path);
    // The picture shown (what the saves write); none before loading.
    const TInBitmap *Picture() const;
    const TInBitmap *UndoPicture() const { return m_undo.get(); }

    // The operation buttons; each runs one image-service operation.
    QPushButton *Sharpen, *Gray, *Gamma, *Rotate, *Brightness, *Flip, *Negative, *Smooth;
    QPushButton *Button3, *Button4, *Button5, *Button6;
    QPushButton *Button1;  // Save as Copy
    QPushButton *BigViewButton;
    QPushButton *UndoButton;
    TPanel *PreviewPanel;
    TPanel *ControlPanel;
    QStackedWidget *PageControl;  // hidden: keeps the option box not shown
    TqxFlexGroupBox *BrightnessContrastBox;
    TqxFlexGroupBox *GammaBox;
    QSlider *BrightnessTrackBar;
    QSlider *GammaTrackBar;
    QPushButton *Button2;  // "&Apply Brightness"
    QPushButton *Button7;  // "&Apply Gamma"
    TNiceImageDisplay *Display() const { return m_display; }

    void OKButtonClick();
    void Button1Click();
    void UndoButtonClick();
    void ShowOptionBox(TqxFlexGroupBox *box);

    // Tests: the name a copy is saved under ("" = cancelled); unset, the
    // commands' save-as dialog asks.
    static std::function<QString(const QString &defaultName)> AskSaveAsHook;
    // Fired after the original was replaced (the tile makes its thumbnail again).
    std::function<void()> OnOpened;

    // How the picture shown came from the file's: whether any operation
    // changed it, and the turns and mirrors among them (a 2 x 2 matrix of
    // -1, 0 and 1: the identity when it stands as the file's).
    struct TEdit {
        bool Changed = false;
        int Turn[4] = {1, 0, 0, 1};
        bool Turned() const { return Turn[0] != 1 || Turn[1] != 0 || Turn[2] != 0 || Turn[3] != 1; }
    };
    const TEdit &Edit() const { return m_edit; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    using TOperation = std::function<std::unique_ptr<TInBitmap>(const TInBitmap &)>;
    QPushButton *OperationButton(const QString &name, const QString &caption, TOperation operation,
                                 std::array<int, 4> turn = {1, 0, 0, 1});
    void Operate(const TOperation &operation, std::array<int, 4> turn = {1, 0, 0, 1});
    void ShowPicture(const TBitmap32 &picture);
    // Shows the picture, taken over: no copy of a large one.
    void ShowPicture(std::unique_ptr<TInBitmap> picture);
    // The preview laid out again for the panel's size.
    void RelayoutPreview();
    bool OpenFocusedTile();
    bool SavePicture(const QString &path);

    TNiceImageDisplay *m_display = nullptr;
    std::unique_ptr<TInBitmap> m_undo;
    TEdit m_edit, m_undoEdit;
    QString m_fileName;
    // The file as it was when its picture was read: only that file is
    // replaced, with what it held then.
    PictureToolFiles::TOriginal m_original;
    int m_jpegQuality = -1;
    bool m_loaded = false;
    bool m_loadFailed = false;
    bool m_relayoutPending = false;
};
