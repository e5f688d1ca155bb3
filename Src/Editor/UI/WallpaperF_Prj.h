#pragma once
// TWallpaperForm: the dialog behind "Change &Windows Wallpaper". It shows
// the desktop's wallpaper, lets the user pick a new one (the focused tile's
// picture, a browsed file, none, or one from the wallpaper history) and a
// display style; OK copies the picture into the history folder as a bitmap
// and makes that copy the wallpaper through the desktop's setter.
#include "Src/Pool/quorixEditPopup.h"

#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class TBitmap;
class TNiceImageDisplay;
class TPanel;
class TRadioGroup;
class TqxFlexGroupBox;

namespace Wallpaper {
class TSetter;
}

class TWallpaperForm : public TqxEditPopup {
    Q_OBJECT
public:
    explicit TWallpaperForm(QWidget *parent = nullptr);
    ~TWallpaperForm() override;

    // The setter the dialog uses (tests install a fake); unset, the
    // session's desktop decides.
    static std::function<std::unique_ptr<Wallpaper::TSetter>()> SetterFactory;
    // The focused tile's picture when the tile holds graphics, else none;
    // unset, the main window's focused tile is asked.
    static std::function<std::unique_ptr<TBitmap>()> FocusedGraphicsHook;

    static QString HistoryFolder();
    static QString TempPicturePath();
    // The history's pictures, oldest first (names of seven or more digits).
    QStringList History() const { return m_history; }
    int Position() const { return m_position; }
    QString NewSource() const { return m_newSource; }

    void GoToPosition(int position);
    void UpdateButtons();
    void ComboBox1Change();
    void BrowseButtonClick();
    void OKButtonClick();

    QLabel *CurrFileNameLabel;
    TqxFlexGroupBox *qxFlexGroupBox1;
    TPanel *Panel1;
    QPushButton *BitBtn1;
    QComboBox *ComboBox1;
    QPushButton *BrowseButton;
    TRadioGroup *RadioGroup1;
    QPushButton *RevertButton;
    QPushButton *ForwardButton;
    TqxFlexGroupBox *qxFlexGroupBox2;
    TPanel *Panel2;
    QPushButton *BitBtn2;
    QLabel *NewImageFileNameLabel;
    QAction *ViewCurrentAction;
    QAction *ViewNewAction;
    TNiceImageDisplay *CurrentDisplay = nullptr;
    TNiceImageDisplay *NewDisplay = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void SearchHistory();
    void ShowPath(const QString &path);
    void ViewFile(const QString &path);
    bool CopyIntoHistory(const QString &source, const QString &target);

    std::unique_ptr<Wallpaper::TSetter> m_setter;
    QStringList m_history;
    QString m_newSource;
    int m_position = 0;
    bool m_hasGraphics = false;
    bool m_shown = false;
};
