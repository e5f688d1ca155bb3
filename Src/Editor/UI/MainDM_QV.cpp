/*
 * Builds the editor's main data module: launchers for the replayer, for associated documents and
 * for test runs; a document handler whose callbacks create, open, save, restore and close
 * projects; the preference styles, help routing and tips; and the hooks the project model calls
 * back into. The one instance is registered in g_mainDM for MainDM() and installs its hooks over
 * the previous ones, putting those back when it is destroyed. State notices to the main window are
 * merged through m_stateNotice, and an idle step advances a folder scan while Scanning is set.
 */
#include "Src/Editor/UI/MainDM_QV.h"

#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/UndoHandler_Prj.h"
#include "Src/Editor/Entities/Config_QV.h"
#include "Src/Editor/Globals_Prj.h"
#include "Src/Editor/JobLog_Prj.h"
#include "Src/Editor/Registry_Prj.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "Src/Editor/System/ExtraObjects/EditorHooks.h"
#include "Src/Editor/System/ExtraObjects/ExtCollection_Prj.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/Components/BrowseListView_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/UI/FilesScan_QV.h"
#include "Src/Editor/UI/FolderCommands_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/Prefs_Prj.h"
#include "Src/Editor/UI/NodeClipboard_QV.h"
#include "Src/Editor/UI/PrjListView_QV.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "Src/Editor/UI/Viewer/ViewControllerF_QV.h"
#include "Src/Pool/quorixBusy.h"
#include "Src/Pool/quorixEssentials.h"
#include "kits/controls/HelpRouter.h"
#include "kits/controls/MRUFList.h"
#include "kits/controls/MidiPlayer_QV.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"
#include "platform/base/Paths.h"
#include "platform/ui/AppHelp.h"
#include "platform/ui/Application.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Prompts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <csignal>
#include <cstring>

const QString ProjectFileFilter = QStringLiteral("Pictavio project (*.QVP)");

namespace {

// Set by the constructor and cleared by the destructor, so MainDM() returns null outside that
// span.
TMainDM *g_mainDM = nullptr;

// What the project model asks of the editor's windows.
class TMainEditorHooks : public IEditorHooks {
public:
    explicit TMainEditorHooks(TMainDM &dm) : m_dm(dm) {}

    // Both states go through PostStateNotice, so a burst of changes posts a single message.
    void ShowModified() override { m_dm.PostStateNotice(WM_USER + 9); }
    void ShowNotModified() override { m_dm.PostStateNotice(WM_USER + 10); }
    QString AskForMediaFile(const QString &path, const QString &description) override
    {
        if (!GetPrjMsgViewer().ConfirmNoToAll(
                QStringLiteral("The media file \"%1\" associated with %2 was not found in the original location nor "
                               "in the folder where the project file is located. \n\nDo you want to specify a new "
                               "location/file name?")
                    .arg(path, description)))
            return QString();
        // The open dialog starts in the stored path's folder. For "/home/u/a.jpg" the last slash
        // is at 7, giving "/home/u"; a path with no slash, or with only a leading one, gives no
        // start folder.
        const QString stored = Paths::ToSlashes(path);
        const qsizetype slash = stored.lastIndexOf(u'/');
        QString file = Paths::FileName(path);
        // Any kind of media file can be missing: a slide's picture, a sound.
        if (!Prompts::OpenFile(file, TExtCollection::ToQtFilter(TExtCollection::Instance().GetFilter(false, true)),
                               slash > 0 ? stored.left(slash) : QString()))
            return QString();
        return file;
    }
    TPrjDataSaved *CurrentProject() override
    {
        TPrjView *view = m_dm.GetPrjView();
        return view ? &view->Project() : nullptr;
    }
    void RepaintTile(int index) override
    {
        TPrjView *view = m_dm.GetPrjView();
        // A tile not made yet is painted right when it is.
        if (view && index >= 0 && index < view->TileCount())
            if (TQVNodeIconView *tile = view->ListView()->PeekTile(index)) tile->update();
    }
    void RestoreProject(std::unique_ptr<TPrjDataSaved> &&project, int selectedIndex) override
    {
        TPrjView *view = m_dm.GetPrjView();
        if (!view) return;
        // The view takes ownership of the restored project, and the selection is restored only if
        // its index still falls within the tiles.
        view->SetProject(std::move(project));
        if (selectedIndex >= 0 && selectedIndex < view->TileCount())
            view->ListView()->FocusItem(selectedIndex, true, Qt::NoModifier, true);
    }
    int NextPictureNumber() override { return m_dm.NextPictureNumber(); }
    QSize ThumbnailSize() override
    {
        const QSize s = GetOptionsForm().GetThumbnailSize();
        // A size of 0 x 0 in the options falls back to 160 x 120; any other size, even one with a
        // single zero side, is used as given.
        return s.width() == 0 && s.height() == 0 ? QSize(160, 120) : s;
    }
    TElementStyles *PreferenceStyles() override { return &m_dm.PreferenceStyles().UserStyles(); }
    QString BrowserFolder() override
    {
        TMainForm *form = MainForm();
        // Without a main form, the startup folder from the options stands in for the browser's
        // folder.
        return form ? form->FolderPath() : GetOptionsForm().StartupFolder();
    }
    void SetTestCommand(const QString &program, const QStringList &arguments) override
    {
        m_dm.SetTestCommand(program, arguments);
    }

private:
    TMainDM &m_dm;
};

void ExternalProgramFailed(TExecFile &)
{
    GetPrjMsgViewer().ShowError(QStringLiteral("Failed to run external program"));
}

// A show whose replayer crashed or was killed ended before its end: the user
// learns why it is gone. One asked to end (a logout, another program's
// kill) ended its show as its Exit does.
void ReplayerKilled(TExecFile &launcher)
{
    const int signal = launcher.EndSignal();
    // These three signals count as a requested end and pass silently. Any other signal, such as
    // SIGSEGV or SIGKILL, is reported with strsignal's text.
    if (signal == SIGTERM || signal == SIGHUP || signal == SIGINT) return;
    GetPrjMsgViewer().ShowError(QStringLiteral("The replayer ended unexpectedly (%1).")
                                    .arg(QString::fromLocal8Bit(::strsignal(signal))));
}

void AssociatedProgramFailed(TExecFile &)
{
    Prompts::MessageDlg(QStringLiteral("Failed to start associated program."), mtError, Btn(mbOK));
}

}

TMainDM *MainDM() { return g_mainDM; }

TMainDM::TMainDM()
{
    setObjectName(QStringLiteral("MainDM"));
    // Registered before the module is built, so that the creation steps can already reach
    // MainDM().
    g_mainDM = this;
    // A step that fails is shown and the ones after it are skipped, as
    // for any failure while the module is made; start-up goes on.
    try {
        MainDataModuleCreate();
    } catch (const std::exception &e) {
        TopLevel::ShowException(e);
    }
    // The callback's return value tells whether another idle step is wanted; the id is kept so the
    // destructor can remove it.
    m_idleId = Idle::Add([this] { return IdleStep(); });
}

TMainDM::~TMainDM()
{
    // Teardown runs roughly in reverse of creation: the idle step is removed first, then the open
    // document is closed while the module is still whole.
    if (m_idleId >= 0) Idle::Remove(m_idleId);
    if (m_docHandler) m_docHandler->CloseDocument();
    ClearInMemoryPictures();
    // The previous hooks are reinstated only if this module installed its own, and the options
    // form drops its pointer to the styles before m_preferenceStyles is destroyed.
    if (m_hooks) EditorHooks::Install(m_previousHooks);
    if (OptionsFormExists()) GetOptionsForm().SetPreferenceStyles(nullptr);
    // Releasing the global project defaults writes them back.
    TGlobalPrjProperties::ReleaseInstance();
    FreePrjConfig();
    g_mainDM = nullptr;
}

void TMainDM::MainDataModuleCreate()
{
    m_replayerLauncher = std::make_unique<TExecFile>();
    m_replayerLauncher->Wait = true;
    m_replayerLauncher->WaitStyle = wSuspend;
    m_replayerLauncher->OnFail = ExternalProgramFailed;
    m_replayerLauncher->OnKilled = ReplayerKilled;
    // The Run's replayer plays a show made for the editor's own run: it goes
    // with the editor; a document's program and a published show's test are
    // the user's, and play on.
    m_replayerLauncher->EndWithCaller = true;
    // The document launcher, marked Associate, reports failures through AssociatedProgramFailed's
    // dialog and sets no OnKilled, so an ended document program is never reported.
    m_documentLauncher = std::make_unique<TExecFile>();
    m_documentLauncher->Associate = true;
    m_documentLauncher->Wait = true;
    m_documentLauncher->WaitStyle = wSuspend;
    m_documentLauncher->OnFail = AssociatedProgramFailed;
    m_testLauncher = std::make_unique<TExecFile>();
    m_testLauncher->Wait = true;
    m_testLauncher->WaitStyle = wSuspend;
    m_testLauncher->OnFail = ExternalProgramFailed;
    m_testLauncher->OnKilled = ReplayerKilled;

    m_docHandler = std::make_unique<TqxEditorDocHandler>();
    m_docHandler->SetPrjTypeText(QStringLiteral("project"));
    m_docHandler->OnPrjClose = [this] { HandlePrjClose(); };
    m_docHandler->OnPrjNew = [this] { HandlePrjNew(); };
    m_docHandler->OnPrjSave = [this] { HandlePrjSave(); };
    m_docHandler->OnPrjRestore = [this] { HandlePrjRestore(); };
    // A project set aside while another opens keeps its strip, out of sight.
    m_docHandler->BeforeDocumentFreed = [this] {
        // The preview may show one of the leaving project's slides.
        FreeViewControllerForm();
        if (TPrjView *view = GetPrjView())
            if (QWidget *strip = view->ListView()) strip->hide();
    };

    m_versionInfo = std::make_unique<TVersionInfo>();
    m_tips = std::make_unique<TTipOfTheDay>();
    m_preferenceStyles = std::make_unique<TPreferenceStyles>();
    GetOptionsForm().SetPreferenceStyles(m_preferenceStyles.get());
    m_hooks = std::make_unique<TMainEditorHooks>(*this);
    // Install returns the hooks it replaces; they are kept so the destructor can put them back.
    m_previousHooks = EditorHooks::Install(m_hooks.get());

    StartPrjJobLog();
    m_helpRouter = std::make_unique<THTMLhelpRouter>(this);
    m_helpRouter->SetHelpType(htAuto);
    AppHelp::InstallF1();
    // The in-memory picture folder is cleared here at start and again in the destructor.
    ClearInMemoryPictures();
    // The replayer's command line is fixed from the program folder here, while the test launcher's
    // comes later through SetTestCommand.
    m_replayerLauncher->CommandLine = ReplayerPath();

    m_docHandler->OnPrjOpen = [this] { HandlePrjOpen(); };
    m_docHandler->OnQueryOpen = [](QString &fileName) {
        return Prompts::OpenFile(fileName, ProjectFileFilter, QString());
    };
    m_docHandler->OnQuerySave = [](QString &fileName) {
        // The document handler asks before it replaces a file.
        return Prompts::SaveFile(fileName, ProjectFileFilter, QString(), QStringLiteral("QVP"), QString(), false);
    };
    // The handler treats the document as dirty only when an open view reports changes.
    m_docHandler->OnTestDirty = [this] {
        TPrjView *view = GetPrjView();
        return view && view->IsModified();
    };
    AppHelp::SetHelpFile(GetPrjConfig().HelpFileName());
    LoadTips();
}

void TMainDM::PostStateNotice(uint32_t msg)
{
    // Only the first notice of a burst is posted; later ones overwrite m_stateNotice, and
    // TakeStateNotice hands the window the latest. For example, modified then unmodified posts
    // WM_USER + 9 once, and the window takes WM_USER + 10.
    const bool waiting = m_stateNotice != 0;
    m_stateNotice = msg;
    if (waiting) return;
    // Without a window to take it nothing waits: the next notice tries again.
    if (!Messages::PostMessage(MainFormHandle, msg)) m_stateNotice = 0;
}

uint32_t TMainDM::TakeStateNotice(uint32_t msg)
{
    // With no notice pending, the message's own value is kept. Taking the notice clears the slot,
    // so the next notice posts again.
    const uint32_t notice = m_stateNotice != 0 ? m_stateNotice : msg;
    m_stateNotice = 0;
    return notice;
}

TPrjView *TMainDM::GetPrjView() const
{
    // Null while no document is open or while the document is not a project view.
    return m_docHandler ? qobject_cast<TPrjView *>(m_docHandler->Document()) : nullptr;
}

void TMainDM::PlayMedia(const QString &fileName, int volume)
{
    // Any sound that is playing stops first. The player is created on first use, and its
    // notifications refresh the main form.
    StopMedia();
    if (!m_mediaPlayer) {
        m_mediaPlayer = std::make_unique<TqxMediaPlayer>(this);
        m_mediaPlayer->OnNotify = [](TqxMediaPlayer &) {
            if (TMainForm *form = MainForm()) form->UpdateUI();
        };
    }
    m_mediaPlayer->SetVolume(volume);
    m_mediaPlayer->FileName = fileName;
    m_mediaPlayer->Open();
    m_mediaPlayer->Play();
}

void TMainDM::StopMedia()
{
    // Only a player in the playing mode is stopped and closed; in any other mode it is left as it
    // is.
    if (!m_mediaPlayer || m_mediaPlayer->GetMode() != mpPlaying) return;
    m_mediaPlayer->Stop();
    m_mediaPlayer->Close();
}

void TMainDM::CopyNodesToClipboard(bool cut)
{
    TMainForm *form = MainForm();
    TPrjView *view = GetPrjView();
    // A focused browser list takes precedence; only without one does the project strip supply the
    // selection, and strip records which of the two it was.
    TQV_ListViewScrollBox *list = form ? FolderCommands::FocusedBrowserList(*form) : nullptr;
    const bool strip = !list;
    if (strip) list = view ? view->ListView() : nullptr;
    QList<TQVNodeData *> nodes;
    // Only tiles that already exist, are selected and have a node are copied; tiles not yet made
    // count as unselected.
    for (int i = 0; list && i < list->GetTileCount(); ++i) {
        const TQVNodeIconView *tile = list->PeekTile(i);
        if (tile && tile->Selected() && tile->Node()) nodes << tile->Node();
    }
    const QByteArray bytes = NodeClipboard::WriteNodes(nodes, ClipboardHelperFileName);
    // The clipboard takes the contents over.
    QGuiApplication::clipboard()->setMimeData(NodeClipboard::MakeMimeData(bytes).release());
    // Only the strip's own slides are cut: a browser's tiles stay.
    if (cut && strip && view) view->DeleteSlides(false);
}

void TMainDM::SetTestCommand(const QString &program, const QStringList &parameters)
{
    m_testLauncher->CommandLine = program;
    m_testLauncher->Parameters = parameters;
}

bool TMainDM::RunTestCommand() { return m_testLauncher->Execute(); }

QString TMainDM::MakeMainTitle() const
{
    QString title = Prompts::ApplicationTitle();
    if (TPrjView *view = GetPrjView()) {
        // An unsaved project shows "(unnamed project)", and a saved one shows its native file name
        // in quotes.
        if (view->FileName().isEmpty()) title += QStringLiteral(" - (unnamed project)");
        else title += QStringLiteral(" - \"") + Paths::NativeFileName(view->FileName()) + u'"';
    }
    return title;
}

void TMainDM::ClearInMemoryPictures()
{
    // Pictures pasted by this process live in a folder of its own.
    const QString folder = TImageNodeData::InMemoryFolder();
    std::vector<FileSystem::TFolderEntry> entries;
    FileSystem::FolderEntries(folder, entries);
    // Only regular files ending in .bmp, in any letter case, are removed; subfolders and other
    // files stay.
    for (const FileSystem::TFolderEntry &entry : entries)
        if (entry.Regular && entry.Name.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
            FileSystem::Remove(folder + u'/' + entry.Name);
}

void TMainDM::LoadTips()
{
    // The configured doc folder is resolved against the program folder.
    const QString folder = GetQxEssentials().ExpandRelativePath(Folders::ProgramDir(), GetPrjConfig().GetDocDir());
    const QString file = folder + QStringLiteral("/Tips.txt");
    // An installation without tips simply has none to offer.
    if (!FileSystem::IsFile(file)) return;
    m_tips->LoadTips(file);
}

QString TMainDM::NextTip()
{
    TPrjRegistry *registry = GetPrjRegistry();
    int next = 0;
    // The registry keeps the tip index, and TipAt reports the index to use for the next tip.
    const QString tip = m_tips->TipAt(registry->CurrTipIdx, &next);
    registry->CurrTipIdx = next;
    return tip;
}

QString TMainDM::ReplayerPath()
{
    return Folders::ProgramDir() + QStringLiteral("/Elements/Start");
}

void TMainDM::HandlePrjNew()
{
    TUndoHandler::Instance().Clear();
    TMainForm *form = MainForm();
    // The view is parented to the slide show panel when a main form exists.
    auto view = std::make_unique<TPrjView>(form ? form->SlideShowPanel() : nullptr);
    // A new project is in today's format from the start; left at the "no
    // version" of an old file, its texts would be drawn bold whatever their
    // style until the first save.
    view->Project().SetVersion(3);
    // The new project then starts with its modified state cleared, so an untouched new project
    // does not count as changed.
    view->Project().SetModified(false);
    m_docHandler->SetDocument(std::move(view));
    if (form) form->ProjectOpened();
}

void TMainDM::HandlePrjOpen()
{
    // The busy state is undone on both the success and the failure path, and the exception is
    // still passed on to the caller.
    MakeBusy();
    try {
        // Cleared before each load, so that an answer given while loading an earlier project is
        // not reused.
        NoToAllGiven = false;
        TPrjView *view = GetPrjView();
        view->LoadFromFile(view->FileName());
        if (TMainForm *form = MainForm()) {
            form->RecentFiles()->AddItem(view->FileName());
            form->ProjectLoaded();
        }
    } catch (...) {
        UndoBusy();
        throw;
    }
    UndoBusy();
}

void TMainDM::HandlePrjSave()
{
    TPrjView *view = GetPrjView();
    if (!view) return;
    view->Project().SaveToFile(view->FileName());
    if (TMainForm *form = MainForm()) form->RecentFiles()->AddItem(view->FileName());
}

void TMainDM::HandlePrjRestore()
{
    TPrjView *view = GetPrjView();
    if (!view) return;
    // Shows again the strip that BeforeDocumentFreed hid when this project was set aside.
    if (QWidget *strip = view->ListView()) strip->show();
    if (TMainForm *form = MainForm()) form->ProjectOpened();
}

void TMainDM::HandlePrjClose()
{
    TUndoHandler::Instance().Clear();
    if (TMainForm *form = MainForm()) form->ProjectClosed();
}

bool TMainDM::IdleStep()
{
    TMainForm *form = MainForm();
    if (!form) return false;
    bool again = false;
    // While Scanning is set, each idle pass runs one scan step and asks for another as long as
    // Step returns true; without a form, no further steps are asked for.
    if (Scanning) again = form->Scan().Step();
    return again;
}
