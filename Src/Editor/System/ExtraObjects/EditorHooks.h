#pragma once
// The only way the project model reaches the editor's windows. The editor
// installs its implementation at start-up; the replayer installs none and
// gets the null implementation; tests install a recording fake
// (tests/support/RecordingEditorHooks.h).
//
// The model never talks to a window itself: it calls these operations, and the
// editor's implementation sends its window messages, shows its questions and
// dialogs, and answers from its documents and preferences.
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

class TPrjDataSaved;
class TElementStyles;

class IEditorHooks {
public:
    virtual ~IEditorHooks() = default;

    // The open project became modified: the editor sends WM_USER+9 (1033, both
    // parameters 0) synchronously to its main window, which shows "Modified".
    // Reached through TQVUtils::NotifyModified, which keeps a further notice
    // from starting while one is under way. Must not fail.
    virtual void ShowModified() = 0;
    // The open project (or one of its nodes) was marked not modified, as after
    // a save: the editor sends WM_USER+10 (1034, no parameters) synchronously
    // to its main window.
    virtual void ShowNotModified() = 0;

    // A media file was not found where its path points nor in any folder the
    // model searched. The editor asks the user "The media file "path"
    // associated with description was not found ..." and, on Yes, lets the
    // user pick a file in an open dialog starting in path's folder. Returns
    // the picked file name, or an empty string for No, No to all or a
    // cancelled dialog. The model checks that the file exists.
    virtual QString AskForMediaFile(const QString &path, const QString &description) = 0;

    // The project of the editor's current document, or nullptr when none is
    // open. The model reaches the open project and its element styles
    // through it.
    virtual TPrjDataSaved *CurrentProject() = 0;
    // Repaints the tile at index of the current document's project strip
    // (after a picture held in memory was written beside the project file).
    virtual void RepaintTile(int index) = 0;
    // Undo: the current document's strip takes project as its project (the
    // hook moves it out of the pointer; whatever is left there stays the
    // caller's), then focuses and selects the tile at selectedIndex alone,
    // with the automatic preview when that preference is on.
    virtual void RestoreProject(std::unique_ptr<TPrjDataSaved> &&project, int selectedIndex) = 0;

    // A number for a picture held only in memory: 0 on the first call of a
    // run, then one more on every call.
    virtual int NextPictureNumber() = 0;
    // The thumbnail tile size of the preferences (160 x 120 unless the user
    // chose 80 x 60 or 320 x 240).
    virtual QSize ThumbnailSize() = 0;
    // The preferences' element styles (the parent of every project's styles),
    // or nullptr where there are none (the replayer).
    virtual TElementStyles *PreferenceStyles() = 0;

    // The folder the browser shows (where a picture dialog without a folder
    // of its own starts); empty where there is none.
    virtual QString BrowserFolder() { return QString(); }

    // A publishing run tells the editor how to start what it wrote (the
    // output dialog's test of the result): a program and its arguments, kept
    // until the next run. Nothing happens where no editor listens.
    virtual void SetTestCommand(const QString &program, const QStringList &arguments)
    {
        Q_UNUSED(program);
        Q_UNUSED(arguments);
    }
};

// What the replayer has: no main window, no questions, no documents.
class TNullEditorHooks : public IEditorHooks {
public:
    void ShowModified() override {}
    void ShowNotModified() override {}
    QString AskForMediaFile(const QString &, const QString &) override { return QString(); }
    TPrjDataSaved *CurrentProject() override { return nullptr; }
    void RepaintTile(int) override {}
    void RestoreProject(std::unique_ptr<TPrjDataSaved> &&, int) override {}
    int NextPictureNumber() override { return m_pictureNumber++; }
    QSize ThumbnailSize() override { return QSize(160, 120); }
    TElementStyles *PreferenceStyles() override { return nullptr; }

private:
    int m_pictureNumber = 0;
};

namespace EditorHooks {
// The installed hooks, or the null implementation when none is installed.
IEditorHooks &Instance();
// Installs hooks (not owned; they must outlive their installation) and
// returns the ones installed before (nullptr for the null implementation).
// nullptr goes back to the null implementation.
IEditorHooks *Install(IEditorHooks *hooks);
}
