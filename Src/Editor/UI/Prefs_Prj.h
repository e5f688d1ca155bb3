#pragma once
// The user's preferences: the preferences dialog, which is also the one
// store of their values for the whole run (other windows read its controls).
// The values live in the user settings through the dialog's settings panel:
// restored when the form is made and on Cancel, stored on OK and when the
// main window closes.
#include <QDialog>
#include <QSize>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TRadioGroup;
class TqxSettingsPanel;

class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    TOptionsForm();

    // The last project (empty when none was open at the last close).
    QString LastPrjPath() const;
    void SetLastPrjPath(const QString &path);
    bool LoadLastPrjAtStartup() const;
    bool AutoCreateEmptyPrjAtStartup() const;
    bool HideMenues() const;
    QString StartupFolder() const;
    void SetStartupFolder(const QString &folder);
    bool SaveStartupFolderAtExit() const;
    bool FullscreenDefault() const;
    // "Auto show selected thumbnail in Preview Window.": focusing a tile
    // previews it.
    bool AutoPreview() const;

    // The numbers in the two size labels. Labels that hold no usable size
    // (a damaged settings file) are mended to 160 x 120 as they are restored,
    // and read as that size.
    QSize GetThumbnailSize() const;
    void SetThumbnailSize(int width, int height);
    // Radio item 0 for 80 x 60, 1 for 160 x 120, 2 for 320 x 240, none else.
    void ShowThumbnailSize(int width, int height);
    // 0 for "Fit to width", else the chosen number of tiles per row.
    int GetMaxRows() const;
    // "Show Windows associated &icons.": tiles show the file's icon first.
    bool ShowAssociatedIcons() const;
    // The tiles' frame: 0 "Flat", 1 "Scratched", 2 "3 D", 3 "None".
    int GetThumbnailStyle() const;

    // Writes every control's value into the user settings.
    void StoreSettings();
    // Brings every control's value back from the user settings.
    void RestoreSettings();

private:
    void MendThumbnailSize();

    TqxSettingsPanel *m_saved = nullptr;
    QTabWidget *m_pages = nullptr;
    QLineEdit *m_lastPrj = nullptr, *m_startupFolder = nullptr;
    QCheckBox *m_loadLast = nullptr, *m_autoCreate = nullptr, *m_hideMenues = nullptr, *m_saveStartup = nullptr,
              *m_fullscreenDefault = nullptr, *m_autoPreview = nullptr, *m_associatedIcons = nullptr;
    QComboBox *m_maxRows = nullptr, *m_thumbnailStyle = nullptr;
    QLabel *m_thumbWidth = nullptr, *m_thumbHeight = nullptr;
    TRadioGroup *m_sizeGroup = nullptr;
};

// The single instance, made on first use (before any window reads it) and
// freed by FreeOptionsForm when the program ends.
TOptionsForm &GetOptionsForm();
bool OptionsFormExists();
void FreeOptionsForm();
