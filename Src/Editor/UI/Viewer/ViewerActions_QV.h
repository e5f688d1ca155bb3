#pragma once
// TViewerActions: the preview window's commands (zoom, fit, tile, menu,
// navigation, close, delete) and the entry points through which the rest of
// the editor opens the preview window (ViewControllerF_QV): a focused tile, a
// complex slide, a bitmap. It remembers which tile list is browsed and which
// of its tiles is shown, so that Next and Previous step through the slides,
// complex slides and pictures of the list (menus and sounds are skipped).
//
// One object for the program's run: the command set makes it
// (ViewerActions()); GetViewerActions() makes one where the command set is
// not there (a dialog shown on its own).
//
// Keys: the preview window hands a key to the first of its commands in its
// menu's order whose key it is (Right Next, Left Previous, Escape Close
// Preview, the keypad's + and - zoom, Ctrl+R, Ctrl+N, Ctrl+E, Ctrl+S,
// Ctrl+M); in the main window the command set's dispatcher reaches them
// through the Thumbnail menu's "Zoom" and "Switches".
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <map>

class QAction;
class QMenuBar;
class TBitmap32;
class TFrameNodeData;
class TQV_ListViewScrollBox;

class TViewerActions : public QObject {
    Q_OBJECT
public:
    explicit TViewerActions(QObject *parent = nullptr);
    ~TViewerActions() override;

    QAction *Action(const QString &name) const;
    // Every command, in table order.
    QStringList Names() const { return m_names; }
    bool Checked(const char *name) const;
    void SetChecked(const char *name, bool on);

    // The index of the tile shown in BrowsedList, -1 for none.
    int CurrentIndex = -1;
    // The tile list the viewer was opened from, or none.
    QPointer<TQV_ListViewScrollBox> BrowsedList;
    // Slides (5), pictures (6) and complex slides (10).
    static const uint16_t ViewableKinds;

    // The main window's focused tile in the viewer: docked when allowed and
    // "Full Screen" is not checked, else full screen or floating.
    void ViewFocusedTile(bool dockingAllowed);
    // A complex slide (a template's preview): docked unless "Full Screen" is
    // checked.
    void ViewFrame(TFrameNodeData *node);
    // A copy of bitmap, full screen (or floating when "Floating Window" is
    // checked).
    void ViewBitmap(const TBitmap32 &bitmap);
    // CurrentIndex := index; the viewer's node follows (none for -1).
    void SetCurrentIndex(int index);
    // The viewer exists and has a page.
    bool HasPage() const;
    void UpdateActions();
    // "You have just changed a setting ..." with a box against showing it
    // again.
    void WarnSettingReverts();
    // Unchecks the fits (each through its command) before a manual zoom.
    void UncheckFits();
    // A key in the preview window: the first command of menuOrder whose key
    // it is runs when enabled; false when no command has the key.
    bool DispatchKey(const QKeySequence &key, const QMenuBar *menu);
    // The preferences' check box a switch is copied from / to.
    static QString PreferenceBoxOf(const QString &actionName);

private:
    QAction *Make(const char *name, const QString &caption, const QKeySequence &key, const QString &hint,
                  bool checkable = false, bool checked = false);
    void Handle(const char *name, void (TViewerActions::*handler)());
    void ViewPrevNode();
    void ViewNextNode();
    void Step(bool forward);
    void ZoomIn();
    void ZoomOut();
    void ZoomRect();
    void ZoomRevertToNormal();
    void Enhance();
    void FloatingWindow();
    void FitChanged();
    void Center();
    void Tile();
    void Prefs();
    void ShowMenuToggled();
    void Close();
    void FullScreen();
    void CloseDocked();
    void DeleteFile();
    void DeleteSlideInPrj();
    void AfterDelete();
    // Whether a command of the command set may run: its rules on the
    // windows as they stand (apply: applied to the command set first).
    static bool CommandEnabled(const char *name, bool apply);
    // Runs a command of the command set (Preferences, Delete, ...) when its
    // rules enable it; false when they do not.
    static bool RunCommand(const char *name);
    // The command set's command that "Delete File" runs: the browser's or
    // the strip's, by the main window's focus; none without either.
    static const char *DeleteFileCommand();
    // The strip's index of the slide shown, -1 when the viewer shows none
    // of the project's slides.
    static int StripIndexOfShownSlide();

    std::map<QString, QAction *> m_actions;
    QStringList m_names;
};

// The viewer commands while they exist, else none.
TViewerActions *ViewerActions();
// The viewer commands, made when there are none.
TViewerActions &GetViewerActions();
