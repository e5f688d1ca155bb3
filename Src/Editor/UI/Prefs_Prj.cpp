#include "Src/Editor/UI/Prefs_Prj.h"

#include "Src/Pool/quorixSettingsPanel.h"
#include "platform/ui/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

std::unique_ptr<TOptionsForm> &Instance()
{
    static std::unique_ptr<TOptionsForm> form;
    return form;
}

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
    bool ok = false;
    const int v = label->text().toInt(&ok);
    return ok && v > 0 && v <= 4096 ? v : 0;
}

const QSize kStandardSize(160, 120);

}

TOptionsForm::TOptionsForm()
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Preferences"));
    auto *outer = new QVBoxLayout(this);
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
    m_lastPrj = new QLineEdit(general);
    m_lastPrj->setObjectName(QStringLiteral("LastPrjEdit"));
    m_lastPrj->hide();
    g->addWidget(m_lastPrj);
    m_loadLast = Check(general, g, "LoadLastPrjAtStartupCheckBox", QStringLiteral("Automatically &load last project at startup."), true);
    m_autoCreate = Check(general, g, "AutoCreateEmptyPrjAtStartupCheckBox", QStringLiteral("Auto &create a new project at startup."), false);
    m_hideMenues = Check(general, g, "HideMenuesCheckBox", QStringLiteral("Hide irrelevant menues while unfunctional."), true);
    auto *rows = new QFormLayout;
    m_maxRows = new QComboBox(general);
    m_maxRows->setObjectName(QStringLiteral("MaxRowsComboBox"));
    m_maxRows->addItems({"150", "100", "50", "25", "10", "7", "5", "Fit to width"});
    m_maxRows->setCurrentIndex(0);
    rows->addRow(QStringLiteral("Max Rows"), m_maxRows);
    g->addLayout(rows);
    g->addStretch();
    m_pages->addTab(general, QStringLiteral("&General"));

    auto *browser = new QWidget(m_pages);
    browser->setObjectName(QStringLiteral("BrowserTabSheet"));
    auto *b = new QVBoxLayout(browser);
    m_sizeGroup = new TRadioGroup(browser);
    m_sizeGroup->setObjectName(QStringLiteral("ThumbnailSizeRadioGroup"));
    m_sizeGroup->SetCaption(QStringLiteral("Thumbnail &size"));
    m_sizeGroup->SetItems({"&Small", "&Medium", "&Large"});
    m_sizeGroup->SetItemIndex(1);
    b->addWidget(m_sizeGroup);
    m_thumbWidth = new QLabel(QStringLiteral("160"), browser);
    m_thumbWidth->setObjectName(QStringLiteral("ThumbnailWidthLabel"));
    m_thumbHeight = new QLabel(QStringLiteral("120"), browser);
    m_thumbHeight->setObjectName(QStringLiteral("ThumbnailHeightLabel"));
    b->addWidget(m_thumbWidth);
    b->addWidget(m_thumbHeight);
    connect(m_sizeGroup, &TRadioGroup::Clicked, this, [this](int i) {
        static const QSize sizes[] = {{80, 60}, {160, 120}, {320, 240}};
        if (i >= 0 && i < 3) SetThumbnailSize(sizes[i].width(), sizes[i].height());
    });
    m_associatedIcons = Check(browser, b, "ShowWindowsAssociatedIconsCheckBox",
                              QStringLiteral("Show Windows associated &icons."), false);
    m_thumbnailStyle = new QComboBox(browser);
    m_thumbnailStyle->setObjectName(QStringLiteral("ThumbnailStyleComboBox"));
    m_thumbnailStyle->addItems({"Flat", "Scratched", "3 D", "None"});
    m_thumbnailStyle->setCurrentIndex(0);
    b->addWidget(m_thumbnailStyle);
    m_startupFolder = new QLineEdit(browser);
    m_startupFolder->setObjectName(QStringLiteral("StartupFolderEdit"));
    auto *folderRow = new QFormLayout;
    folderRow->addRow(QStringLiteral("Startup &folder"), m_startupFolder);
    b->addLayout(folderRow);
    m_saveStartup = Check(browser, b, "SaveStartupFolderAtExitCheckBox", QStringLiteral("Save selected folder on e&xit."), true);
    b->addStretch();
    m_pages->addTab(browser, QStringLiteral("&Browser"));

    auto *previewer = new QWidget(m_pages);
    previewer->setObjectName(QStringLiteral("PreviewerTabSheet"));
    auto *p = new QVBoxLayout(previewer);
    m_autoPreview = Check(previewer, p, "AutoPreviewCheckBox",
                          QStringLiteral("Auto show selected thumbnail in Preview Window."), false);
    m_fullscreenDefault = Check(previewer, p, "FullscreenDefaultCheckBox", QStringLiteral("Fullscreen preview default."), true);
    p->addStretch();
    m_pages->addTab(previewer, QStringLiteral("Slide &Previewer"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    outer->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        StoreSettings();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        RestoreSettings();
        reject();
    });
    m_saved->Loaded();
    MendThumbnailSize();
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
    const QSize s(LabelNumber(m_thumbWidth), LabelNumber(m_thumbHeight));
    return s.width() && s.height() ? s : kStandardSize;
}

void TOptionsForm::MendThumbnailSize()
{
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
    m_sizeGroup->SetItemIndex(s == QSize(80, 60) ? 0 : s == QSize(160, 120) ? 1 : s == QSize(320, 240) ? 2 : -1);
    SetThumbnailSize(width, height);
}

int TOptionsForm::GetMaxRows() const
{
    const int i = m_maxRows->currentIndex();
    return i == 7 || i < 0 ? 0 : m_maxRows->itemText(i).toInt();
}

bool TOptionsForm::ShowAssociatedIcons() const { return m_associatedIcons->isChecked(); }
int TOptionsForm::GetThumbnailStyle() const { return m_thumbnailStyle->currentIndex(); }

void TOptionsForm::StoreSettings() { m_saved->Snapshot(); }
void TOptionsForm::RestoreSettings()
{
    m_saved->Restore();
    MendThumbnailSize();
}

TOptionsForm &GetOptionsForm()
{
    if (!Instance()) Instance() = std::make_unique<TOptionsForm>();
    return *Instance();
}

bool OptionsFormExists() { return Instance() != nullptr; }

void FreeOptionsForm() { Instance().reset(); }
