#pragma once
// The user's preferences: the preferences dialog, which is also the one
// store of their values for the whole run (other windows read its controls).
// The values live in the user settings through the dialog's settings panel:
// restored when the form is made and on Cancel, stored on OK and when the
// main window closes. The dialog also edits the user's text element styles
// (given by the editor's data module): OK writes them into their file,
// Cancel reads them back from it.
#include <QDialog>
#include <QSize>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QPushButton;
class TEditStylesForm;
class TPreferenceStyles;
class TRadioGroup;
class TqxFlexGroupBox;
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
    // "Show real graphics in Complex Slide thumbnails."
    bool GetRealGfxInThumbnails() const;
    // The preview window's options ("Slide &Previewer").
    bool EmbedPreview() const;
    bool QuitOnClick() const;
    bool ShowPreviewMenu() const;
    bool TilePreview() const;
    bool CenterPreview() const;
    bool GetAutoEnhancedZoomQuality() const;
    bool EnhancedZoomQuality() const;
    bool ShrinkToFit() const;
    bool EnlargeToFit() const;
    bool GetDualView() const;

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
    // The Files view's ordering: the position of the chosen item in View >
    // Thumbnail Ordering (6, by date modified, until one is chosen; an index
    // of no item sets that too).
    int ThumbnailOrdering() const;
    void SetThumbnailOrdering(int index);

    // Writes every control's value into the user settings.
    void StoreSettings();
    // Brings every control's value back from the user settings.
    void RestoreSettings();

    // Makes that page ("GeneralTabSheet", ...) the active one.
    void ShowPage(QWidget *tabSheet);
    QWidget *Page(int index) const;

    // The user's element styles the dialog edits (none: no styles panel).
    void SetPreferenceStyles(TPreferenceStyles *styles) { m_styles = styles; }
    // The styles panel while the dialog shows, else none.
    TEditStylesForm *StylesPanel() const { return m_stylesPanel; }

    // The preview window's setting behind one of the six check boxes
    // "Update from current settings" fills ("EnlargeToFitCheckBox",
    // "ShrinkToFitCheckBox", "CenterCheckBox", "TileCheckBox",
    // "QuitOnClickCheckBox", "EnhancedZoomQualityCheckBox"); set by the
    // preview window's commands, none without them.
    std::function<std::optional<bool>(const QString &checkBoxName)> ViewerSetting;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Stored values the controls cannot show (a damaged settings file): size
    // labels that are no size become 160 x 120, lists without a selection
    // their first item.
    void MendStoredValues();
    void OKButtonClick();
    void BrowseForStartupFolderButtonClick();
    void UpdateFromActionsButtonClick();
    QCheckBox *Box(const char *name) const;

    TqxSettingsPanel *m_saved = nullptr;
    QTabWidget *m_pages = nullptr;
    QLineEdit *m_lastPrj = nullptr, *m_startupFolder = nullptr;
    QCheckBox *m_loadLast = nullptr, *m_autoCreate = nullptr, *m_hideMenues = nullptr, *m_saveStartup = nullptr,
              *m_fullscreenDefault = nullptr, *m_autoPreview = nullptr, *m_associatedIcons = nullptr;
    QComboBox *m_maxRows = nullptr, *m_thumbnailStyle = nullptr, *m_ordering = nullptr;
    QLabel *m_thumbWidth = nullptr, *m_thumbHeight = nullptr;
    TRadioGroup *m_sizeGroup = nullptr;
    QWidget *m_stylesHost = nullptr;
    TPreferenceStyles *m_styles = nullptr;
    TEditStylesForm *m_stylesPanel = nullptr;
};

// The single instance, made on first use (before any window reads it) and
// freed by FreeOptionsForm when the program ends, at the latest when the
// application object goes or before the exit of a display that went away
// (ProgramEnd::FreeAtEnd).
TOptionsForm &GetOptionsForm();
bool OptionsFormExists();
void FreeOptionsForm();
