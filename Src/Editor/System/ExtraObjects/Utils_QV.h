#pragma once
// The project model's calls into the editor that need more than a plain hook,
// and small conversions the model and the editor's dialogs share.
#include <QString>
#include <optional>

class TQVUtils {
public:
    // Tells the editor's main window that the open project was modified
    // (IEditorHooks::ShowModified). While one notice is under way, a further
    // call -- from the window's handler, or from whatever it sets off --
    // does nothing, so a notice never sets off another.
    static void NotifyModified();
    // True while a modified notice is under way.
    static bool ModifiedNoticeSending();

    // Finds a media file that is not where its stored path points, while a
    // project, a node or an image object loads. projectFileName is the file
    // name of the project the item belongs to (empty for a project never
    // saved), or std::nullopt for an item of no project: then nothing is
    // looked for. Returns true when path was replaced.
    //
    // A stored path may come from the original platform: a drive-letter or
    // network path points nowhere here, a relative one is taken beside the
    // project. Where the path points, a file found there ends the search (a
    // relative path then becomes the full path found). Otherwise the path's
    // file name is looked for, in any letter case, in the project's folder
    // and then in the folder of the file last picked through this question
    // (before any pick, the process's current folder); the first found
    // replaces path. When neither has it, the editor asks the user
    // (IEditorHooks::AskForMediaFile with path and description, e.g. "Slide
    // number 3"): a picked file that exists replaces path and its folder
    // becomes the folder picked last; No, a cancelled dialog or a picked name
    // that is no file leave path as it was.
    //
    // The replayer looks for nothing here (RunMode): it resolves paths itself.
    static bool RelocateMediaFile(QString &path, const std::optional<QString> &projectFileName,
                                  const QString &description);

    // A transparency percentage as an alpha scale: Percent * 256 div 100, so
    // 0..100 gives 0..256. Outside 0..100 is an assertion failure.
    static int PercentToAlpha(int percent);
};
