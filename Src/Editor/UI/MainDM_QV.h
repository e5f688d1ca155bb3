#pragma once
// The editor's main data module: the program-wide services that live for the
// whole run. The three program launchers (replayer, documents, test run of a
// published show), the document handler that owns the open project, the
// version strings, the tips, the job log's start, the counter of pasted
// in-memory pictures, the idle-driven scan flags and the hooks through which
// the project model reaches the editor's windows.
#include "Src/Editor/PreferenceStyles.h"
#include "Src/Pool/quorixEditorDocHandler.h"
#include "kits/controls/Execfile.h"
#include "kits/controls/VersionInfo.h"
#include "kits/controls/uTipOfTheDay.h"

#include <QObject>
#include <QStringList>
#include <cstdint>
#include <memory>

class TPrjView;
class IEditorHooks;
class THTMLhelpRouter;
class TqxMediaPlayer;

class TMainDM : public QObject {
    Q_OBJECT
public:
    TMainDM();
    ~TMainDM() override;

    TExecFile &ReplayerLauncher() { return *m_replayerLauncher; }
    TExecFile &DocumentLauncher() { return *m_documentLauncher; }
    TExecFile &TestLauncher() { return *m_testLauncher; }
    TqxEditorDocHandler &DocHandler() { return *m_docHandler; }
    const TVersionInfo &VersionInfo() const { return *m_versionInfo; }
    TTipOfTheDay &Tips() { return *m_tips; }
    TPreferenceStyles &PreferenceStyles() { return *m_preferenceStyles; }

    // The open project's document, or none.
    TPrjView *GetPrjView() const;
    // Plays a sound file as a preview at volume (percent), stopping the one
    // before; its end updates the main window. A file that cannot play raises EMCIDeviceError.
    void PlayMedia(const QString &fileName, int volume = 100);
    // Stops and closes a preview that is playing; nothing otherwise.
    void StopMedia();
    // The preview player, none before the first preview.
    TqxMediaPlayer *MediaPlayer() const { return m_mediaPlayer.get(); }
    THTMLhelpRouter *HtmlHelpRouter() const { return m_helpRouter.get(); }
    // 0 on the first call, then one more each call.
    int NextPictureNumber() { return PictureCounter++; }
    // Puts the nodes of the selected tiles of the active list (the focused
    // browser view, else the strip), in list order, on the clipboard. With
    // cut, slides copied from the strip then leave it; their files stay and
    // no undo step is stored.
    void CopyNodesToClipboard(bool cut);
    // The test run of a published show: its program and arguments.
    void SetTestCommand(const QString &program, const QStringList &parameters);
    bool RunTestCommand();
    // "Pictavio", with " - " and the project file's name in double quotes
    // when the open project has one, or " - (unnamed project)".
    QString MakeMainTitle() const;
    // Empties this process's folder of pasted in-memory pictures.
    static void ClearInMemoryPictures();
    // "Tips.txt" from the documentation folder; a missing file leaves no tips.
    void LoadTips();
    // The next tip to offer, counted on from the one shown last time (the
    // index lives in the user settings).
    QString NextTip();
    // The replayer's path: the "Elements" folder of the program folder.
    static QString ReplayerPath();

    int PictureCounter = 0;
    bool Scanning = false;
    int ScanState = 0;
    bool StripAutoScroll = false;

    // The open project's state notices (WM_USER+9 "modified", WM_USER+10
    // "not modified"): one load or command marks and clears thousands of
    // slides, each a notice. One posted message stands for all that come
    // before it is handled, and the last notice's kind is what it shows.
    void PostStateNotice(uint32_t msg);
    // The kind of notice a handled message stands for (msg itself when it
    // was posted by anyone else); the next notice posts again.
    uint32_t TakeStateNotice(uint32_t msg);

private:
    void MainDataModuleCreate();
    void HandlePrjNew();
    void HandlePrjOpen();
    void HandlePrjSave();
    void HandlePrjClose();
    // The project that was open before an open that failed is back.
    void HandlePrjRestore();
    bool IdleStep();

    std::unique_ptr<TExecFile> m_replayerLauncher, m_documentLauncher, m_testLauncher;
    std::unique_ptr<TqxEditorDocHandler> m_docHandler;
    std::unique_ptr<TVersionInfo> m_versionInfo;
    std::unique_ptr<TTipOfTheDay> m_tips;
    std::unique_ptr<TPreferenceStyles> m_preferenceStyles;
    std::unique_ptr<IEditorHooks> m_hooks;
    std::unique_ptr<THTMLhelpRouter> m_helpRouter;
    std::unique_ptr<TqxMediaPlayer> m_mediaPlayer;
    IEditorHooks *m_previousHooks = nullptr;
    int m_idleId = -1;
    // The notice a posted state message stands for, 0 when none waits.
    uint32_t m_stateNotice = 0;
};

// The running data module, or none before it is made and after it went.
TMainDM *MainDM();

// "Pictavio project (*.QVP)": the filter of the project file dialogs.
extern const QString ProjectFileFilter;
