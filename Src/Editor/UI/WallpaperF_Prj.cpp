/*
 * Runs the dialog that changes the desktop wallpaper: it shows the current picture, a source
 * chooser, a style group and a pane that steps through earlier wallpapers kept as numbered bitmaps
 * in a data folder. Positions drive that pane: -1 is the new choice, 0 the current wallpaper, and
 * n a picture n steps back in the history. On first show the setter is made, the focused tile's
 * picture is saved to a temporary bitmap and the history is read. OK copies the shown picture into
 * the history under the next number and hands that copy to the setter, removing the copy again
 * when setting fails.
 */
#include "Src/Editor/UI/WallpaperF_Prj.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/Components/NiceDisplayImage_Prj.h"
#include "Src/Editor/System/ExtraObjects/BitmapViewer_QV.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Pool/quorixUtils.h"
#include "kits/controls/quorixFlexGroupBox.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"
#include "platform/base/Paths.h"
#include "platform/graphics/Bitmap.h"
#include "platform/system/Wallpaper.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/RadioGroup.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "platform/ui/AppHelp.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

// When these hooks are empty, FormShow falls back to Wallpaper::MakeSetter and to the focused
// tile's own picture.
std::function<std::unique_ptr<Wallpaper::TSetter>()> TWallpaperForm::SetterFactory;
std::function<std::unique_ptr<TBitmap>()> TWallpaperForm::FocusedGraphicsHook;

namespace {

// These are indexes of ComboBox1's items, in the order the constructor adds them.
enum { ciBlank = 0, ciThumbnail = 1, ciBrowse = 2, ciNone = 3 };

// History names: seven or more digits and ".bmp"; anything else in the
// folder is not part of the history.
const QRegularExpression &HistoryName()
{
    // The pattern is anchored and case-insensitive, so "0000012.BMP" matches while "12.bmp" (too
    // few digits) and "0000012.bmp.old" do not; at most 18 digits always fit in a qint64.
    static const QRegularExpression name(QStringLiteral("^([0-9]{7,18})\\.bmp$"), QRegularExpression::CaseInsensitiveOption);
    return name;
}

// Returns the captured digits as a number; a name that does not match gives an empty capture and
// so 0.
qint64 HistoryNumber(const QString &path) { return HistoryName().match(Paths::NativeFileName(path)).captured(1).toLongLong(); }

QPushButton *WallpaperButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // With auto-default off, a focused button does not become the dialog's default button for
    // Enter.
    button->setAutoDefault(false);
    return button;
}

TPanel *DisplayPanel(const QString &name, QWidget *parent)
{
    auto *panel = new TPanel(parent);
    panel->setObjectName(name);
    panel->SetBevelOuter(TPanel::bvLowered);
    // The layout parents itself to the panel; MakeDisplay later adds the display widget into it.
    new QVBoxLayout(panel);
    panel->layout()->setContentsMargins(1, 1, 1, 1);
    panel->setMinimumSize(160, 120);
    return panel;
}

TNiceImageDisplay *MakeDisplay(TPanel *panel, const QString &name)
{
    auto *display = new TNiceImageDisplay;
    display->setObjectName(name);
    display->SetShrinkToFit(true);
    panel->layout()->addWidget(display);
    return display;
}

// The focused tile's picture when it is a menu, image or frame tile.
std::unique_ptr<TBitmap> FocusedGraphics()
{
    TActionsDM *actions = ActionsDM();
    TQVNodeData *node = actions ? actions->FocusedNode() : nullptr;
    if (!node) return nullptr;
    const int kind = node->GetKind();
    // Only tile kinds 4, 6 and 10 yield a picture; any other kind gives none, as do a missing
    // command set and a missing focused tile.
    if (kind != 4 && kind != 6 && kind != 10) return nullptr;
    return node->CreateBitmap();
}

} // namespace

// The folder lies under the writable data folder, and FormShow creates it when it is absent.
QString TWallpaperForm::HistoryFolder() { return Folders::WritableDataDir() + QStringLiteral("/Windows Wallpapers/"); }

// One fixed name is used, so each opening of the dialog with a graphics tile overwrites it.
QString TWallpaperForm::TempPicturePath() { return Folders::TempDir() + QStringLiteral("/TempProduced.bmp"); }

TWallpaperForm::TWallpaperForm(QWidget *parent) : TqxEditPopup(parent)
{
    setObjectName(QStringLiteral("WallpaperForm"));
    AppHelp::SetHelpContext(this, HelpContexts::Wallpaper);
    resize(560, 560);
    // Removes any connection from OK to this dialog, so that OK runs only OKButtonClick, which
    // calls done only after the wallpaper has been set.
    disconnect(OKButton, nullptr, this, nullptr);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });

    ViewCurrentAction = new QAction(QStringLiteral("View"), this);
    ViewCurrentAction->setObjectName(QStringLiteral("ViewCurrentAction"));
    ViewCurrentAction->setToolTip(QStringLiteral("View Full Screen"));
    // The label is read when the action triggers, so it views whatever path the label holds at
    // that moment.
    connect(ViewCurrentAction, &QAction::triggered, this, [this] { ViewFile(CurrFileNameLabel->text()); });
    ViewNewAction = new QAction(QStringLiteral("View"), this);
    ViewNewAction->setObjectName(QStringLiteral("ViewNewAction"));
    ViewNewAction->setToolTip(QStringLiteral("View Full Screen"));
    connect(ViewNewAction, &QAction::triggered, this, [this] { ViewFile(NewImageFileNameLabel->text()); });

    auto *grid = new QGridLayout(EditPanel);
    // The current wallpaper.
    qxFlexGroupBox1 = new TqxFlexGroupBox(QStringLiteral("Current Wallpaper Image"), EditPanel);
    qxFlexGroupBox1->setObjectName(QStringLiteral("qxFlexGroupBox1"));
    auto *current = new QVBoxLayout(qxFlexGroupBox1);
    CurrFileNameLabel = new QLabel(qxFlexGroupBox1);
    CurrFileNameLabel->setObjectName(QStringLiteral("CurrFileNameLabel"));
    CurrFileNameLabel->setWordWrap(true);
    current->addWidget(CurrFileNameLabel);
    Panel1 = DisplayPanel(QStringLiteral("Panel1"), qxFlexGroupBox1);
    current->addWidget(Panel1, 1);
    BitBtn1 = WallpaperButton(QStringLiteral("BitBtn1"), ViewCurrentAction->text(), qxFlexGroupBox1);
    BitBtn1->setToolTip(ViewCurrentAction->toolTip());
    connect(BitBtn1, &QPushButton::clicked, ViewCurrentAction, &QAction::trigger);
    current->addWidget(BitBtn1, 0, Qt::AlignRight);
    // The current wallpaper fills column 0 across three rows, beside the chooser, the style group
    // and the history in columns 1 and 2.
    grid->addWidget(qxFlexGroupBox1, 0, 0, 3, 1);

    // The new wallpaper's source and style.
    ComboBox1 = new QComboBox(EditPanel);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The item order must match the ci constants; the empty first item is ciBlank.
    ComboBox1->addItems({QString(), QStringLiteral("Graphics from selected thumbnail"), QStringLiteral("Browse for file"),
                         QStringLiteral("No wallpaper")});
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    grid->addWidget(ComboBox1, 0, 1);
    BrowseButton = WallpaperButton(QStringLiteral("BrowseButton"), QStringLiteral("&Browse..."), EditPanel);
    BrowseButton->setToolTip(QStringLiteral("Browse for an image file to use"));
    connect(BrowseButton, &QPushButton::clicked, this, [this] { BrowseButtonClick(); });
    grid->addWidget(BrowseButton, 0, 2);
    RadioGroup1 = new TRadioGroup(EditPanel);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->SetCaption(QStringLiteral("Picture Display"));
    RadioGroup1->SetColumns(3);
    RadioGroup1->SetItems({QStringLiteral("&Center"), QStringLiteral("&Tile "), QStringLiteral("&Stretch")});
    grid->addWidget(RadioGroup1, 1, 1, 1, 2);

    // History and preview.
    auto *history = new QGroupBox(QStringLiteral("History and Preview"), EditPanel);
    history->setObjectName(QStringLiteral("GroupBox1"));
    auto *historyLayout = new QVBoxLayout(history);
    historyLayout->addWidget(new QLabel(QStringLiteral("This will be the wallpaper after you click [OK]."), history));
    auto *steps = new QHBoxLayout;
    RevertButton = WallpaperButton(QStringLiteral("RevertButton"), QStringLiteral("<"), history);
    RevertButton->setToolTip(QStringLiteral("Revert"));
    ForwardButton = WallpaperButton(QStringLiteral("ForwardButton"), QStringLiteral(">"), history);
    ForwardButton->setToolTip(QStringLiteral("Forward"));
    // Revert goes further back (position + 1) and Forward comes toward the new choice (position -
    // 1); UpdateButtons disables each one at its bound.
    connect(RevertButton, &QPushButton::clicked, this, [this] { GoToPosition(m_position + 1); });
    connect(ForwardButton, &QPushButton::clicked, this, [this] { GoToPosition(m_position - 1); });
    steps->addWidget(RevertButton);
    steps->addWidget(ForwardButton);
    steps->addStretch();
    historyLayout->addLayout(steps);
    qxFlexGroupBox2 = new TqxFlexGroupBox(history);
    qxFlexGroupBox2->setObjectName(QStringLiteral("qxFlexGroupBox2"));
    auto *preview = new QVBoxLayout(qxFlexGroupBox2);
    Panel2 = DisplayPanel(QStringLiteral("Panel2"), qxFlexGroupBox2);
    preview->addWidget(Panel2, 1);
    BitBtn2 = WallpaperButton(QStringLiteral("BitBtn2"), ViewNewAction->text(), qxFlexGroupBox2);
    BitBtn2->setToolTip(ViewNewAction->toolTip());
    connect(BitBtn2, &QPushButton::clicked, ViewNewAction, &QAction::trigger);
    // The buttons follow their actions' enabled state, which UpdateButtons sets.
    connect(ViewNewAction, &QAction::changed, BitBtn2, [this] { BitBtn2->setEnabled(ViewNewAction->isEnabled()); });
    connect(ViewCurrentAction, &QAction::changed, BitBtn1, [this] { BitBtn1->setEnabled(ViewCurrentAction->isEnabled()); });
    preview->addWidget(BitBtn2, 0, Qt::AlignRight);
    historyLayout->addWidget(qxFlexGroupBox2, 1);
    NewImageFileNameLabel = new QLabel(history);
    NewImageFileNameLabel->setObjectName(QStringLiteral("NewImageFileNameLabel"));
    // The label stays hidden; it carries the path shown in the history pane, which ViewNewAction,
    // UpdateButtons and OKButtonClick read.
    NewImageFileNameLabel->hide();
    grid->addWidget(history, 2, 1, 1, 2);
    grid->setRowStretch(2, 1);
    ComboBox1->setFocus();
}

TWallpaperForm::~TWallpaperForm() = default;

void TWallpaperForm::showEvent(QShowEvent *event)
{
    TqxEditPopup::showEvent(event);
    // FormShow runs only on the first show; showing the dialog again after hiding it does not
    // rebuild the setter or the current display.
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

void TWallpaperForm::FormShow()
{
    m_setter = SetterFactory ? SetterFactory() : Wallpaper::MakeSetter();
    CurrentDisplay = MakeDisplay(Panel1, QStringLiteral("CurrentDisplay"));
    FileSystem::MakePath(HistoryFolder());
    TGfxMachine &gfx = GetGfxMachine();

    std::unique_ptr<TBitmap> graphics = FocusedGraphicsHook ? FocusedGraphicsHook() : FocusedGraphics();
    m_hasGraphics = graphics != nullptr;
    if (m_hasGraphics) {
        ComboBox1->setCurrentIndex(ciThumbnail);
        try {
            // The tile's picture becomes the graphics machine's work bitmap and is saved from
            // there; on an error m_newSource stays empty, so the dialog opens on the current
            // wallpaper.
            gfx.AdoptBitmap(std::move(graphics));
            // Without the publishing logo: this is the user's desktop.
            gfx.SaveWorkBitmapAs(TempPicturePath(), true, -1, TNameOwner::Program);
            m_newSource = TempPicturePath();
        } catch (const Exception &e) {
            GetPrjMsgViewer().ShowError(e.Message());
        }
    }
    SearchHistory();

    const Wallpaper::TCurrent wallpaper = m_setter->Current();
    CurrFileNameLabel->setText(wallpaper.Path);
    if (!wallpaper.Path.isEmpty()) {
        gfx.LoadImage(wallpaper.Path);
        CurrentDisplay->SetImage(*gfx.WorkBitmap(), true);
        CurrentDisplay->Activate();
    } else {
        // With no current path, the current display is hidden and UpdateButtons disables
        // ViewCurrentAction.
        CurrentDisplay->hide();
    }
    // A desktop showing no picture (or placing it in a way of its own) gets
    // one that shows it: centred.
    RadioGroup1->SetItemIndex(wallpaper.Style >= 0 && wallpaper.Style <= 2 ? wallpaper.Style : 0);
    // Opens on the new picture when the tile gave one, otherwise on the current wallpaper.
    GoToPosition(m_newSource.isEmpty() ? 0 : -1);
}

void TWallpaperForm::SearchHistory()
{
    m_history.clear();
    // Number and path pairs sort numerically, so 0000010 follows 0000009 whatever order the folder
    // lists them in.
    QList<QPair<qint64, QString>> found;
    std::vector<FileSystem::TFolderEntry> entries;
    FileSystem::FolderEntries(HistoryFolder(), entries);
    for (const FileSystem::TFolderEntry &entry : entries)
        if (entry.Regular && HistoryName().match(entry.Name).hasMatch())
            found.append({HistoryNumber(entry.Name), Paths::Join(HistoryFolder(), entry.Name)});
    std::sort(found.begin(), found.end());
    for (const auto &entry : found) m_history << entry.second;
}

void TWallpaperForm::GoToPosition(int position)
{
    m_position = position;
    QString caption, path;
    if (position == -1) {
        caption = QStringLiteral("New");
        path = m_newSource;
    } else if (position == 0) {
        caption = QStringLiteral("Current");
        path = CurrFileNameLabel->text();
    } else {
        caption = QStringLiteral("%1 step%2 back in history").arg(position).arg(TqxUtils::PluralSuffix(position));
        // The history is oldest first, so positions count back from its end: with five pictures,
        // position 1 reads index 3 and position 4 reads index 0; an index out of range gives an
        // empty path.
        const qsizetype index = m_history.size() - position - 1;
        path = index >= 0 && index < m_history.size() ? m_history[index] : QString();
    }
    ShowPath(path);
    // The new display is hidden only for the new choice "No wallpaper", where there is nothing to
    // show.
    if (NewDisplay) NewDisplay->setVisible(!(position == -1 && ComboBox1->currentIndex() == ciNone));
    qxFlexGroupBox2->setTitle(caption);
    UpdateButtons();
}

void TWallpaperForm::ShowPath(const QString &path)
{
    // The display is rebuilt for each path: the old one is deleted and a fresh one is added to
    // Panel2, and an empty path leaves it blank.
    delete NewDisplay;
    NewDisplay = MakeDisplay(Panel2, QStringLiteral("NewDisplay"));
    if (!path.isEmpty()) {
        TGfxMachine &gfx = GetGfxMachine();
        gfx.LoadImage(path);
        NewDisplay->SetImage(*gfx.WorkBitmap(), true);
    }
    NewDisplay->Activate();
    NewImageFileNameLabel->setText(path);
}

void TWallpaperForm::UpdateButtons()
{
    // Forward reaches -1 only when a new source exists, otherwise it stops at 0; Revert stops at
    // size - 1, so with three pictures the position goes up to 2.
    ForwardButton->setEnabled(m_position > (m_newSource.isEmpty() ? 0 : -1));
    RevertButton->setEnabled(m_position < m_history.size() - 1);
    BrowseButton->setEnabled(ComboBox1->currentIndex() == ciBrowse);
    ViewNewAction->setEnabled(NewDisplay && !NewDisplay->isHidden() && !NewImageFileNameLabel->text().isEmpty());
    ViewCurrentAction->setEnabled(!CurrFileNameLabel->text().isEmpty());
}

void TWallpaperForm::ComboBox1Change()
{
    switch (ComboBox1->currentIndex()) {
    case ciThumbnail:
        if (m_hasGraphics) {
            m_newSource = TempPicturePath();
            GoToPosition(-1);
        } else {
            GetPrjMsgViewer().ShowMessage(
                QStringLiteral("No thumbnail containing graphics selected. To set the wallpaper image to show a thumbnail's "
                               "graphics, please cancel this dialog, select a thumbnail, and then try again."));
            // Returns to the blank item so the chooser does not show a source that has no picture.
            ComboBox1->setCurrentIndex(ciBlank);
        }
        break;
    case ciNone:
        GoToPosition(-1);
        break;
    default:  // blank, or browse (the user presses Browse next)
        GoToPosition(0);
        break;
    }
    UpdateButtons();
}

void TWallpaperForm::BrowseButtonClick()
{
    QString chosen;
    TQVUtils::BrowseForPicture(QString(), chosen);
    // A cancelled browse leaves the earlier choice and position as they were.
    if (chosen.isEmpty()) return;
    m_newSource = chosen;
    GoToPosition(-1);
}

void TWallpaperForm::ViewFile(const QString &path)
{
    if (path.isEmpty()) return;
    TGfxMachine &gfx = GetGfxMachine();
    gfx.LoadImage(path);
    // Loading replaces the shared machine's work bitmap, which the viewer then shows.
    BitmapViewer::View(*gfx.WorkBitmap());
}

bool TWallpaperForm::CopyIntoHistory(const QString &source, const QString &target)
{
    try {
        // The image service reads only real bitmaps back: another format is
        // converted, a bitmap copied as it is.
        // The user's file by its name's bytes: the framework's own calls
        // reach a look-alike of a name that is no text.
        bool isBmp = false;
        try {
            QFile file;
            FileSystem::OpenForReading(file, source);
            // The first two bytes are tested for the bitmap signature "BM"; a file that cannot be
            // opened stays a non-bitmap and goes to LoadImage.
            isBmp = file.read(2) == "BM";
        } catch (const Exception &) {
            // Not readable as a file: the image service says why below.
        }
        if (isBmp) {
            FileSystem::CopyFile(source, target);
            return true;
        }
        TGfxMachine &gfx = GetGfxMachine();
        gfx.LoadImage(source);
        // An empty SourceFileName after loading is taken as a failed read.
        if (gfx.SourceFileName.isEmpty())
            throw EFOpenError(QStringLiteral("The picture \"%1\" cannot be read.").arg(source));
        gfx.SaveWorkBitmapAs(target, true, -1, TNameOwner::Program);
        return true;
    } catch (const Exception &e) {
        // Removes any partial copy, so a failed copy leaves no numbered file for SearchHistory to
        // count.
        FileSystem::Remove(target);
        GetPrjMsgViewer().ShowError(e.Message());
        return false;
    }
}

void TWallpaperForm::OKButtonClick()
{
    // The next number is one above the largest in the history, padded to seven digits: with
    // 0000003 and 0000010 present, the copy becomes 0000011.bmp; an empty history gives
    // 0000000.bmp.
    qint64 next = 0;
    for (const QString &path : std::as_const(m_history)) next = std::max(next, HistoryNumber(path) + 1);
    QString target = HistoryFolder() + QString::number(next).rightJustified(7, u'0') + QStringLiteral(".bmp");
    const QString source = NewImageFileNameLabel->text();
    if (m_position == -1 && ComboBox1->currentIndex() == ciNone) {
        // An empty target asks the setter for no wallpaper.
        target.clear();
    } else {
        if (source.isEmpty()) {
            GetPrjMsgViewer().ShowError(QStringLiteral("There is no picture to make the wallpaper."));
            return;
        }
        if (!CopyIntoHistory(source, target)) return;
    }
    const Wallpaper::TSetResult result = m_setter->Set(target, RadioGroup1->ItemIndex());
    if (!result.Ok) {
        // Nothing changes: the copy goes again, the history stays as it was.
        if (!target.isEmpty()) FileSystem::Remove(target);
        GetPrjMsgViewer().ShowError(result.Text);
        return;
    }
    // A history picture moves to the newest place.
    if (!target.isEmpty() && m_position >= 1) FileSystem::Remove(source);
    if (!result.Text.isEmpty()) GetPrjMsgViewer().ShowMessage(result.Text);
    // The dialog closes with OK only here; every failure above returns with it still open.
    done(mrOk);
}
