#pragma once
// The editor's command set: one QAction per command (object name = the
// command's name) with its caption, shortcut, hint and state, placed in the
// main window's menus and tool bars; the update that applies the enabling
// rules (ActionRules_QV.h); the key dispatcher; and the commands' handlers.
// One class, its parts in files of their own: the table (ActionTable_QV.cpp),
// the menus and tool bars (ActionMenus_QV.cpp), the key dispatcher
// (KeyDispatch_QV.cpp), the state, update and file commands (Actions_QV.cpp),
// Run and Run Folder (RunCommands_QV.cpp), the view toggles
// (ViewToggles_QV.cpp), View/Play and Fullscreen (PreviewCommands_QV.cpp),
// the slide commands (SlideCommands_QV.cpp); the
// settings commands are an object of their own (SettingsCommands_QV.h).
//
// Several commands share a key. Qt would fire neither of two actions with
// the same shortcut, so the actions' own shortcuts never fire (they only show
// in the menus): the dispatcher hands a key to the first command in menu
// order (menus left to right, items top to bottom, a submenu's items at its
// place) whose shortcut it is, and when that command is disabled the key
// does nothing.
#include "Src/Editor/UI/ActionRules_QV.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

class TMainForm;
class TMainDM;
class TPrjDataSaved;
class TQVNodeData;
class TPrjView;
class TSettingsCommands;
class TViewerActions;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QWidget;

class TActionsDM : public QObject {
    Q_OBJECT
public:
    // Makes the actions and places them in the main window's menus and tool bars.
    explicit TActionsDM(TMainForm &form);
    ~TActionsDM() override;

    QAction *Action(const QString &name) const;
    // The caption of an action as dialogs, progress texts and undo steps
    // name it: no "&", no "...", trimmed.
    QString CleanedCaption(const QString &name) const;
    // The names of one action list ("FileActionList", ...), in table order.
    QStringList ListNames(const QString &listName) const;

    // The state of the windows the rules look at.
    TUiState GatherState() const;
    // Applies the rules to the actions.
    void UpdateActions();
    void Apply(const std::map<QString, TActionUpdate> &updates);

    // Every action of the menus in menu order.
    static QList<QAction *> MenuOrder(const QMenuBar *bar);
    // The command a key reaches: the first in menuOrder whose shortcut it is
    // (enabled or not), or none.
    static QAction *KeyTarget(const QList<QAction *> &menuOrder, const QKeySequence &key);
    // Hands a key to its command; true when some command has that key.
    bool DispatchKey(const QKeySequence &key);
    // Whether the command may run. Qt disables every hidden action; a
    // command hidden from the menus ("Create New Project (Wizard)...") still
    // runs by its key when the rules leave it enabled.
    static bool IsCommandEnabled(const QAction *action);
    // A control the user types text into (an edit, a spin box, an editable
    // combo box) that is not read-only.
    static bool IsEditableText(const QWidget *control);
    // A key such a control uses itself: typing, moving and deleting in the
    // text (Del and Ins included), and the clipboard, select-all and undo
    // keys. The function keys and the other control keys are the commands'.
    static bool IsTextEditingKey(const QKeyEvent &key);

    bool HasProject() const;
    TPrjView &GetPrjView() const;
    TPrjDataSaved &GetProject() const;
    // The node of the focused tile: the strip's current slide (the browser
    // views hold no tiles yet), or none.
    TQVNodeData *FocusedNode() const;

    // The Run commands' folders inside the private temp folder are named
    // after this, with a unique ending; each lives while its show plays.
    static const QString RunFolderName;
    // Starts the replayer on a published show and waits for it.
    bool StartReplayer(const QString &projectFile);
    // The Run commands' step: publishes show for the replayer into a run
    // folder of its own (pictures in fileFormat, captions of image slides
    // only unless noText; with a range only those nodes) and plays it when
    // that succeeded. The progress is titled after the command actionName. A
    // failed run has told the user why and ends the command (EAbort).
    void PlayInReplayer(TPrjDataSaved &show, const QString &actionName, int fileFormat, bool noText,
                        std::pair<int, int> range = {-1, -1});
    // The first and last index of the strip's selection when it is one
    // unbroken run of at least two slides, else {-1, -1} (the whole project).
    static std::pair<int, int> RunRange(const QList<int> &selected);

    // Set by the preview window's delete commands while they run the delete
    // commands, which then leave the preview window open.
    bool DeletingFromViewer = false;

    // The settings, output and preferences commands (SettingsCommands_QV).
    TSettingsCommands &Settings() const { return *m_settings; }

    // The slide commands (SlideCommands_QV.cpp).
    // The save dialog of a picture: the suggested name, the writable picture
    // types, the folder chosen last; a name without extension gets the chosen
    // type's, an existing file is replaced only when the user agrees (else
    // the dialog comes again). The name, or empty when cancelled.
    QString AskSaveAsFileName(const QString &suggested);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *Make(const char *list, const char *name, const QString &caption, const QKeySequence &key = {},
                  const QString &hint = QString());
    void Handle(const char *name, void (TActionsDM::*handler)());
    // A handler of another unit; available, when given, keeps the command
    // disabled (its hint unchanged) while it answers false, whatever the
    // rules say: a command whose dialog is not registered.
    void Handle(const char *name, std::function<void()> handler, std::function<bool()> available = {});
    void BuildMenus();
    // The preview's "Zoom" and "Switches" in the Thumbnail menu while it is
    // docked in the main window (their keys then reach it).
    void ShowPreviewMenus(bool docked);

    void PrjNew();
    void PrjOpen();
    void PrjSave();
    void PrjSaveAs();
    void PrjClose();
    void Exit();
    void RunPrj();
    void RunFolder();
    void ClearImageCache();
    void About();
    void Undo();
    void ViewToolbar();
    void ViewStatusbar();
    void ViewPathPanel();
    void ViewProjectWindow();
    void ViewPreviewWindow();
    void ViewFolderTree();
    void ViewExplorerFolder();
    void ViewBrowser();
    void IncludeSubFolders();
    void SaveThumbnailAsImage();
    void SaveImageAsConverted();
    void TransformThumbnailToComplex();
    void CropPicture();
    // The editing commands (EditCommands_QV.cpp).
    void CopyNodes();
    void CutNodes();
    void Paste();
    void PasteNodesFromClipboard();
    void PasteBitmapAsImageNode();
    // The selected tiles of the active browser view as slides from position
    // on, the browser keeping the focus.
    void InsertBrowserTiles(int position);
    void AddThumbnails();
    void InsertThumbnails();
    void AddAllThumbs();
    void InsertNodeOfKind(int kind);
    void DelFile();
    void DelSlide();
    void DelFileInProject();
    // Resets the named values of every image, complex, template and menu
    // slide to inherited, as one undo step captioned after the command.
    void ClearSlideSettings(const char *actionName, const QStringList &names);
    void NewFolder();
    void SelectAll();
    void InvertSelection();
    // The tool commands (ToolCommands_QV.cpp).
    void ShowFormByName(const char *actionName, const QString &formClass);
    void Exif();
    // The EXIF dialog is there, or the focused file is refused without it.
    bool ExifAvailable() const;
    // The file may hold EXIF and IPTC data: a JPEG or TIFF by its extension.
    static bool HasExifInformation(const QString &fileName);
    void HelpContents();
    void MailToMaker();
    // View/Play and Fullscreen: the focused tile in the preview window.
    void ViewThumbnail();
    void ViewFullscreen();
    QString m_lastPictureFolder;

    TMainForm &m_form;
    std::map<QString, QAction *> m_actions;
    std::map<QString, QStringList> m_lists;
    QStringList m_handled;
    int m_explorerWidth = 0;
    int m_stripHeight = 0;
    std::unique_ptr<TSettingsCommands> m_settings;
    TViewerActions *m_viewerActions = nullptr;
    QMenu *m_previewZoomMenu = nullptr;
    QMenu *m_previewSwitchesMenu = nullptr;
    std::map<QString, std::function<bool()>> m_available;
};

// The command set while it exists, else none.
TActionsDM *ActionsDM();
