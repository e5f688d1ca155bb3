#pragma once
// The project model's calls into the editor that need more than a plain hook,
// and small conversions the model and the editor's dialogs share.
class TQVUtils {
public:
    // Tells the editor's main window that the open project was modified
    // (IEditorHooks::ShowModified). While one notice is under way, a further
    // call -- from the window's handler, or from whatever it sets off --
    // does nothing, so a notice never sets off another.
    static void NotifyModified();
    // True while a modified notice is under way.
    static bool ModifiedNoticeSending();

    // A transparency percentage as an alpha scale: Percent * 256 div 100, so
    // 0..100 gives 0..256. Outside 0..100 is an assertion failure.
    static int PercentToAlpha(int percent);
};
