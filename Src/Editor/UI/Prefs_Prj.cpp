/*
 * The preferences dialog builds its three tab pages once, in the constructor, inside a settings
 * panel that stores and restores the controls' values. The panel's Loaded, followed by
 * MendStoredValues, gives the controls their stored values and repairs any that are unusable. The
 * getters read the controls directly; the checkboxes that have no member are found by object name
 * through Box. OK snapshots the controls and saves the user styles, while any rejection reloads
 * the styles and restores the last snapshot. One form exists at a time, made on demand by
 * GetOptionsForm and freed at program end; its styles panel lives only while it shows.
 */
#include "Src/Editor/UI/Prefs_Prj.h"

#include "Src/Editor/Components/TileHost.h"
#include "Src/Editor/PreferenceStyles.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Editor/UI/EditStyles_QV.h"
#include "Src/Pool/quorixSettingsPanel.h"
#include "kits/controls/quorixFlexGroupBox.h"
#include "platform/base/ProgramEnd.h"
#include "platform/ui/Application.h"
#include "platform/ui/RadioGroup.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "platform/ui/AppHelp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// The single form lives in this function-local static: GetOptionsForm fills it, FreeOptionsForm
// empties it, and OptionsFormExists tests it.
std::unique_ptr<TOptionsForm> &Instance()
{
    static std::unique_ptr<TOptionsForm> form;
    return form;
}

// The object name matters: Box finds the checkbox again by it, so a getter's name must match the
// name given here.
QCheckBox *Check(QWidget *page, QLayout *layout, const char *name, const QString &caption, bool checked)
{
    auto *box = new QCheckBox(caption, page);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    layout->addWidget(box);
    return box;
}

// A tile side as the size label holds it; 0 for a caption that is no usable
// side (a damaged settings file), which no tile could be made with.
int LabelNumber(const QLabel *label)
{
    // A caption that is not a whole number fails toInt and yields 0, as does one outside 1 to
    // 4096: "abc" and "5000" both give 0, "160" gives 160.
    bool ok = false;
    const int v = label->text().toInt(&ok);
    return ok && v > 0 && v <= 4096 ? v : 0;
}

// The fallback tile size, also the labels' captions before anything is loaded.
const QSize kStandardSize(160, 120);
// The index of "by Date Modified" in the ordering list built below.
const int kDefaultOrdering = 6;

// A borderless group under a bold heading (none without a caption).
TqxFlexGroupBox *FlexGroup(QWidget *parent, const char *name, const QString &caption)
{
    // The layout is created with the box as parent, which installs it as the box's layout; callers
    // reach it through layout().
    auto *box = new TqxFlexGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->SetBorder(false);
    new QVBoxLayout(box);
    return box;
}

}

TOptionsForm::TOptionsForm()
{
    setObjectName(QStringLiteral("OptionsForm"));
    AppHelp::SetHelpContext(this, HelpContexts::Preferences);
    setWindowTitle(QStringLiteral("Preferences"));
    auto *outer = new QVBoxLayout(this);
    // The tab pages are built inside this panel, whose Loaded, Snapshot and Restore fill and keep
    // the controls.
    m_saved = new TqxSettingsPanel(this);
    m_saved->setObjectName(QStringLiteral("SavedPanel"));
    m_saved->SetCompanyName(QStringLiteral("quorix"));
    m_saved->SetProductName(QStringLiteral("Pictavio"));
    outer->addWidget(m_saved);
    auto *panelLayout = new QVBoxLayout(m_saved);
    m_pages = new QTabWidget(m_saved);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    panelLayout->addWidget(m_pages);

    auto *general = new QWidget(m_pages);
    general->setObjectName(QStringLiteral("GeneralTabSheet"));
    auto *g = new QVBoxLayout(general);
    // Hidden; it only carries the last project path through SetLastPrjPath and LastPrjPath.
    m_lastPrj = new QLineEdit(general);
    m_lastPrj->setObjectName(QStringLiteral("LastPrjEdit"));
    m_lastPrj->hide();
    g->addWidget(m_lastPrj);
    // The Files view's ordering (View > Thumbnail Ordering), kept here with
    // the other preferences; by date modified until the user chooses.
    m_ordering = new QComboBox(general);
    m_ordering->setObjectName(QStringLiteral("ThumbnailOrderingComboBox"));
    m_ordering->addItems({"None (faster)", "by Name", "by Number", "by Extension (file type)", "by Size",
                          "by Date Created", "by Date Modified"});
    // Only the starting choice; the stored value, or MendStoredValues, may replace it.
    m_ordering->setCurrentIndex(kDefaultOrdering);
    m_ordering->hide();
    g->addWidget(m_ordering);
    auto *startup = FlexGroup(general, "StartupFlexGroupBox", QString());
    g->addWidget(startup);
    QLayout *st = startup->layout();
    m_loadLast = Check(startup, st, "LoadLastPrjAtStartupCheckBox", QStringLiteral("Automatically &load last project at startup."), true);
    m_autoCreate = Check(startup, st, "AutoCreateEmptyPrjAtStartupCheckBox", QStringLiteral("Auto &create a new project at startup."), false);
    m_hideMenues = Check(startup, st, "HideMenuesCheckBox", QStringLiteral("Hide irrelevant menues while unfunctional."), true);
    auto *layoutGroup = FlexGroup(general, "ProjectLayoutFlexGroupBox", QStringLiteral("Project Layout"));
    g->addWidget(layoutGroup);
    auto *rows = new QFormLayout;
    m_maxRows = new QComboBox(layoutGroup);
    m_maxRows->setObjectName(QStringLiteral("MaxRowsComboBox"));
    // Index 7 is "Fit to width", which GetMaxRows reports as 0; the other captions are read as the
    // number itself.
    m_maxRows->addItems({"150", "100", "50", "25", "10", "7", "5", "Fit to width"});
    m_maxRows->setCurrentIndex(0);
    rows->addRow(QStringLiteral("Max Rows"), m_maxRows);
    // The cast holds because FlexGroup always installs a QVBoxLayout.
    static_cast<QVBoxLayout *>(layoutGroup->layout())->addLayout(rows);
    // The element-style panel comes here while the dialog shows.
    m_stylesHost = new QWidget(general);
    m_stylesHost->setObjectName(QStringLiteral("StylesHostPanel"));
    // The styles live in their own file, not among the preferences.
    TqxSettingsPanel::LeaveOut(*m_stylesHost);
    (new QVBoxLayout(m_stylesHost))->setContentsMargins(0, 0, 0, 0);
    g->addWidget(m_stylesHost);
    g->addStretch();
    m_pages->addTab(general, QStringLiteral("&General"));

    auto *browser = new QWidget(m_pages);
    browser->setObjectName(QStringLiteral("BrowserTabSheet"));
    auto *b = new QVBoxLayout(browser);
    m_sizeGroup = new TRadioGroup(browser);
    m_sizeGroup->setObjectName(QStringLiteral("ThumbnailSizeRadioGroup"));
    m_sizeGroup->SetCaption(QStringLiteral("Thumbnail &size"));
    m_sizeGroup->SetItems({"&Small", "&Medium", "&Large"});
    // Medium is selected until the stored value or showEvent selects another.
    m_sizeGroup->SetItemIndex(1);
    b->addWidget(m_sizeGroup);
    auto *sizeRow = new QHBoxLayout;
    // These captions, 160 and 120, match kStandardSize.
    m_thumbWidth = new QLabel(QStringLiteral("160"), browser);
    m_thumbWidth->setObjectName(QStringLiteral("ThumbnailWidthLabel"));
    m_thumbHeight = new QLabel(QStringLiteral("120"), browser);
    m_thumbHeight->setObjectName(QStringLiteral("ThumbnailHeightLabel"));
    // Their captions are the tile size the user chose.
    TqxSettingsPanel::KeepCaption(*m_thumbWidth);
    TqxSettingsPanel::KeepCaption(*m_thumbHeight);
    sizeRow->addWidget(m_thumbWidth);
    sizeRow->addWidget(new QLabel(QStringLiteral("x"), browser));
    sizeRow->addWidget(m_thumbHeight);
    sizeRow->addStretch();
    b->addLayout(sizeRow);
    // A radio click writes that entry of kTileSizes into the two labels; an index outside the
    // table's length is ignored.
    connect(m_sizeGroup, &TRadioGroup::Clicked, this, [this](int i) {
        if (i >= 0 && i < int(std::size(kTileSizes))) SetThumbnailSize(kTileSizes[i].width(), kTileSizes[i].height());
    });
    m_associatedIcons = Check(browser, b, "ShowWindowsAssociatedIconsCheckBox",
                              QStringLiteral("Show Windows associated &icons."), false);
    // Not kept in a member; GetRealGfxInThumbnails finds it by this name.
    Check(browser, b, "RealGfxInThumbnailsCheckBox", QStringLiteral("Show real graphics in Complex Slide thumbnails."),
          false);
    m_thumbnailStyle = new QComboBox(browser);
    m_thumbnailStyle->setObjectName(QStringLiteral("ThumbnailStyleComboBox"));
    m_thumbnailStyle->addItems({"Flat", "Scratched", "3 D", "None"});
    m_thumbnailStyle->setCurrentIndex(0);
    m_startupFolder = new QLineEdit(browser);
    m_startupFolder->setObjectName(QStringLiteral("StartupFolderEdit"));
    auto *browse = new QPushButton(QStringLiteral("..."), browser);
    browse->setObjectName(QStringLiteral("BrowseForStartupFolderButton"));
    connect(browse, &QPushButton::clicked, this, [this] { BrowseForStartupFolderButtonClick(); });
    auto *folderLine = new QHBoxLayout;
    folderLine->addWidget(m_startupFolder, 1);
    folderLine->addWidget(browse);
    // A row's label leads to its control, so that its mnemonic works.
    auto *browserRows = new QFormLayout;
    browserRows->addRow(QStringLiteral("Thumbnail s&tyle"), m_thumbnailStyle);
    auto *folderLabel = new QLabel(QStringLiteral("Startup &folder"), browser);
    folderLabel->setBuddy(m_startupFolder);
    browserRows->addRow(folderLabel, folderLine);
    b->addLayout(browserRows);
    m_saveStartup = Check(browser, b, "SaveStartupFolderAtExitCheckBox", QStringLiteral("Save selected folder on e&xit."), true);
    b->addStretch();
    m_pages->addTab(browser, QStringLiteral("&Browser"));

    auto *previewer = new QWidget(m_pages);
    previewer->setObjectName(QStringLiteral("PreviewerTabSheet"));
    auto *p = new QVBoxLayout(previewer);
    m_autoPreview = Check(previewer, p, "AutoPreviewCheckBox",
                          QStringLiteral("Auto show selected thumbnail in Preview Window."), false);
    m_fullscreenDefault = Check(previewer, p, "FullscreenDefaultCheckBox", QStringLiteral("Fullscreen preview default."), true);
    const struct {
        const char *name, *caption;
        bool checked;
    } viewer[] = {{"EmbedCheckBox", "Embed Preview Window in Main Window when closed.", true},
                  {"QuitOnClickCheckBox", "Quit on &click image", true},
                  {"ShowMenuCheckBox", "&Menu Visible", true},
                  {"TileCheckBox", "&Tile", false},
                  {"CenterCheckBox", "&Center", true},
                  {"AutoEnableQnhancedZoomQualityCheckBox", "&Auto enable when zooming rectangle", true},
                  {"EnhancedZoomQualityCheckBox", "&Quality Enhancement", false},
                  {"ShrinkToFitCheckBox", "&Shrink to Fit", true},
                  {"EnlargeToFitCheckBox", "&Enlarge to Fit", false},
                  {"DualViewCheckBox", "&Dual View", false}};
    // These boxes are not kept in members; each getter finds its box through Box by the name in
    // this table.
    for (const auto &v : viewer) Check(previewer, p, v.name, QString::fromLatin1(v.caption), v.checked);
    Box("DualViewCheckBox")->setToolTip(QStringLiteral("Previous image is also displayed"));
    // Kept for its stored value; it governs nothing.
    QCheckBox *progress = Check(previewer, p, "ShowLoadProgressCheckBox", QStringLiteral("Show load progress."), true);
    progress->hide();
    progress->setEnabled(false);
    auto *update = new QPushButton(QStringLiteral("Update from current settings"), previewer);
    update->setObjectName(QStringLiteral("UpdateFromActionsButton"));
    update->setToolTip(QStringLiteral("Transfer settings from menu now"));
    connect(update, &QPushButton::clicked, this, [this] { UpdateFromActionsButtonClick(); });
    p->addWidget(update, 0, Qt::AlignLeft);
    p->addStretch();
    m_pages->addTab(previewer, QStringLiteral("Slide &Previewer"));

    // OK runs OKButtonClick, which stores before accepting; Cancel goes through the overridden
    // reject, which restores.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    outer->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OKButtonClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &TOptionsForm::reject);
    m_pages->setCurrentIndex(0);
    // Loaded runs only after every control exists, so each stored value has its control; the
    // mending after it repairs what Loaded left unselected or unusable.
    m_saved->Loaded();
    MendStoredValues();
}

QString TOptionsForm::LastPrjPath() const { return m_lastPrj->text(); }
void TOptionsForm::SetLastPrjPath(const QString &path) { m_lastPrj->setText(path); }
bool TOptionsForm::LoadLastPrjAtStartup() const { return m_loadLast->isChecked(); }
bool TOptionsForm::AutoCreateEmptyPrjAtStartup() const { return m_autoCreate->isChecked(); }
bool TOptionsForm::HideMenues() const { return m_hideMenues->isChecked(); }
QString TOptionsForm::StartupFolder() const { return m_startupFolder->text(); }
void TOptionsForm::SetStartupFolder(const QString &folder) { m_startupFolder->setText(folder); }
bool TOptionsForm::SaveStartupFolderAtExit() const { return m_saveStartup->isChecked(); }
bool TOptionsForm::FullscreenDefault() const { return m_fullscreenDefault->isChecked(); }
bool TOptionsForm::AutoPreview() const { return m_autoPreview->isChecked(); }

QSize TOptionsForm::GetThumbnailSize() const
{
    // If either side is unusable, both are replaced: a label reading "0" with another reading
    // "200" still gives 160 x 120.
    const QSize s(LabelNumber(m_thumbWidth), LabelNumber(m_thumbHeight));
    return s.width() && s.height() ? s : kStandardSize;
}

void TOptionsForm::MendStoredValues()
{
    // A list without a selection (nothing stored, or a value out of range).
    for (QComboBox *list : {m_maxRows, m_thumbnailStyle})
        if (list->currentIndex() < 0) list->setCurrentIndex(0);
    if (m_ordering->currentIndex() < 0) m_ordering->setCurrentIndex(kDefaultOrdering);
    // Damaged labels are rewritten through ShowThumbnailSize, so the radio selection follows the
    // repaired size.
    if (!LabelNumber(m_thumbWidth) || !LabelNumber(m_thumbHeight))
        ShowThumbnailSize(kStandardSize.width(), kStandardSize.height());
}

void TOptionsForm::SetThumbnailSize(int width, int height)
{
    m_thumbWidth->setText(QString::number(width));
    m_thumbHeight->setText(QString::number(height));
}

void TOptionsForm::ShowThumbnailSize(int width, int height)
{
    const QSize s(width, height);
    // A size that is not one of kTileSizes selects no radio (index -1), while the labels still
    // show it.
    const auto offered = std::find(std::begin(kTileSizes), std::end(kTileSizes), s);
    m_sizeGroup->SetItemIndex(offered == std::end(kTileSizes) ? -1 : int(offered - std::begin(kTileSizes)));
    SetThumbnailSize(width, height);
}

int TOptionsForm::GetMaxRows() const
{
    const int i = m_maxRows->currentIndex();
    // For example, index 2 ("50") gives 50; "Fit to width" or no selection gives 0.
    return i == 7 || i < 0 ? 0 : m_maxRows->itemText(i).toInt();
}

int TOptionsForm::ThumbnailOrdering() const { return m_ordering->currentIndex(); }

void TOptionsForm::SetThumbnailOrdering(int index)
{
    // An index the list cannot hold, such as 9 or -1, gives by Date Modified.
    m_ordering->setCurrentIndex(index >= 0 && index < m_ordering->count() ? index : kDefaultOrdering);
}

bool TOptionsForm::ShowAssociatedIcons() const { return m_associatedIcons->isChecked(); }
int TOptionsForm::GetThumbnailStyle() const { return m_thumbnailStyle->currentIndex(); }

QCheckBox *TOptionsForm::Box(const char *name) const { return findChild<QCheckBox *>(QString::fromLatin1(name)); }

bool TOptionsForm::GetRealGfxInThumbnails() const { return Box("RealGfxInThumbnailsCheckBox")->isChecked(); }
bool TOptionsForm::EmbedPreview() const { return Box("EmbedCheckBox")->isChecked(); }
bool TOptionsForm::QuitOnClick() const { return Box("QuitOnClickCheckBox")->isChecked(); }
bool TOptionsForm::ShowPreviewMenu() const { return Box("ShowMenuCheckBox")->isChecked(); }
bool TOptionsForm::TilePreview() const { return Box("TileCheckBox")->isChecked(); }
bool TOptionsForm::CenterPreview() const { return Box("CenterCheckBox")->isChecked(); }
bool TOptionsForm::GetAutoEnhancedZoomQuality() const { return Box("AutoEnableQnhancedZoomQualityCheckBox")->isChecked(); }
bool TOptionsForm::EnhancedZoomQuality() const { return Box("EnhancedZoomQualityCheckBox")->isChecked(); }
bool TOptionsForm::ShrinkToFit() const { return Box("ShrinkToFitCheckBox")->isChecked(); }
bool TOptionsForm::EnlargeToFit() const { return Box("EnlargeToFitCheckBox")->isChecked(); }
bool TOptionsForm::GetDualView() const { return Box("DualViewCheckBox")->isChecked(); }

// Snapshot makes the controls' current values the ones a later Restore returns to.
void TOptionsForm::StoreSettings() { m_saved->Snapshot(); }
void TOptionsForm::RestoreSettings()
{
    // Restore can bring back values the controls cannot show, so the mending follows it.
    m_saved->Restore();
    MendStoredValues();
}

void TOptionsForm::ShowPage(QWidget *tabSheet) { m_pages->setCurrentWidget(tabSheet); }
QWidget *TOptionsForm::Page(int index) const { return m_pages->widget(index); }

void TOptionsForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The styles panel is made only when a styles source is set and no panel exists, and it edits
    // that source's user styles in place.
    if (m_styles && !m_stylesPanel) {
        m_stylesPanel = new TEditStylesForm(this);
        m_stylesPanel->PlaceInto(m_stylesHost);
        m_stylesPanel->SetStyles(&m_styles->UserStyles());
        m_stylesPanel->SelectKind(0);
    }
    // Each showing reselects the radio that matches the labels, which a restore or a radio-less
    // size may have left out of step.
    const QSize size = GetThumbnailSize();
    ShowThumbnailSize(size.width(), size.height());
}

void TOptionsForm::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // The panel is destroyed on every hide, so the next showing builds a fresh one from the
    // current styles.
    delete m_stylesPanel;
    m_stylesPanel = nullptr;
}

void TOptionsForm::OKButtonClick()
{
    // Preferences are stored before the styles are saved, so a failed styles save still leaves
    // them stored and the dialog still closes.
    StoreSettings();
    if (m_styles) {
        try {
            m_styles->SaveUserStyles();
        } catch (const std::exception &e) {
            // The preferences are stored; the styles stay in memory for a
            // later try.
            TopLevel::ShowException(e);
        }
    }
    accept();
}

void TOptionsForm::reject()
{
    // Cancel, Escape and the close box alike drop what was changed.
    if (m_styles) m_styles->LoadUserStyles();
    // The user styles are reloaded from their file before the preferences are restored, undoing
    // edits to both.
    RestoreSettings();
    QDialog::reject();
}

void TOptionsForm::BrowseForStartupFolderButtonClick()
{
    QString folder;
    TQVUtils::BrowseForFolder(StartupFolder(), folder);
    SetStartupFolder(folder);
}

void TOptionsForm::UpdateFromActionsButtonClick()
{
    // Without a source of viewer settings the button does nothing; a name for which the source
    // gives no value leaves its box unchanged.
    if (!ViewerSetting) return;
    for (const char *name : {"EnlargeToFitCheckBox", "ShrinkToFitCheckBox", "CenterCheckBox", "TileCheckBox",
                             "QuitOnClickCheckBox", "EnhancedZoomQualityCheckBox"})
        if (const std::optional<bool> on = ViewerSetting(QString::fromLatin1(name))) Box(name)->setChecked(*on);
}

TOptionsForm &GetOptionsForm()
{
    // The form is made on first use and registered once to be freed at program end.
    if (!Instance()) {
        Instance() = std::make_unique<TOptionsForm>();
        // A form still alive when the program ends goes before the framework's
        // program-wide state, which its end uses (the shortcut map its labels
        // give their shortcuts back to, the state of its window's surface),
        // on every way out: with the application object, or before the exit
        // of a display that went away.
        ProgramEnd::FreeAtEnd(FreeOptionsForm);
    }
    return *Instance();
}

bool OptionsFormExists() { return Instance() != nullptr; }

// Resetting destroys the form; the next GetOptionsForm makes a new one and registers it again.
void FreeOptionsForm() { Instance().reset(); }
