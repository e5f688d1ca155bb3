#pragma once
// The project model's calls into the editor that need more than a plain hook,
// and small conversions the model and the editor's dialogs share.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;
class TDataSet;
class TPropValueList;
class TBitmap32;
class TInBitmap;
class TSkFolderBrowseDlg;
struct TWipeGroupEntry;

// The dialog half (binding, lookups, browsing, sample pictures) is defined in
// the library src_editor_system_dialogs (DialogBinding_QV.cpp,
// DialogHelpers_QV.cpp, SamplePictures_QV.cpp): the project model links only
// the rest.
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
    // project, a node or an image object loads. folders are the folders the
    // item's project looks in (TPrjData::MediaFolders: its own folder, none
    // for a project never saved), or std::nullopt for an item of no project:
    // then nothing is looked for. Returns true when path was replaced.
    //
    // A stored path may come from the original platform: a drive-letter or
    // network path points nowhere here, a relative one is taken in each of
    // the folders in turn (in the current folder when there are none). Where
    // the path points, a file found there ends the search (a relative path
    // then becomes the full path found). Otherwise the path's file name is
    // looked for, in any letter case, in each of the folders and then in the
    // folder of the file last picked through this question (before any pick,
    // the process's current folder); the first found replaces path. When none
    // has it, the editor asks the user (IEditorHooks::AskForMediaFile with
    // path and description, e.g. "Slide number 3"): a picked file that exists
    // replaces path and its folder becomes the folder picked last; No, a
    // cancelled dialog or a picked name that is no file leave path as it was.
    //
    // The replayer looks for nothing here (RunMode): it resolves paths itself.
    static bool RelocateMediaFile(QString &path, const std::optional<QStringList> &folders,
                                  const QString &description);

    // A transparency percentage as an alpha scale: Percent * 256 div 100, so
    // 0..100 gives 0..256. Outside 0..100 is an assertion failure.
    static int PercentToAlpha(int percent);

    // ---- dialog binding
    // A settings dialog keeps its values in a one-record dataset whose fields
    // are named like the properties: inherit flags and booleans in boolean
    // fields, strings in string fields, integers and colours in integer
    // fields. PropToField copies the property's effective value into the
    // field of the same name; FieldToProp writes the field back into the
    // property, which turns the property's inherit flag off. A property type
    // outside 0..4 is an assertion failure; a missing field or property is
    // reported by the dataset or the list.
    static void PropToField(TPropValueList &list, TDataSet &dataSet, const QString &name);
    static void FieldToProp(TPropValueList &list, TDataSet &dataSet, const QString &name);

    // Lookup lists, each opened first. Alignments (fields Idx, Text) read
    // 0 "Top", 1 "Middle", 2 "Bottom" and 0 "Left", 1 "Center", 2 "Right".
    static void FillVertAlignLookup(TDataSet &dataSet);
    static void FillHorzAlignLookup(TDataSet &dataSet);
    // One row per wipe group in catalogue order: WipeGroupIdx, WipeGroupIdxText.
    static void FillWipeGroupLookup(TDataSet &dataSet);
    // The rows of the list are replaced by one per entry of the group, in
    // order: WipeIdx (the entry's index), WipeIdxText (WipeEntryText).
    static void FillWipeLookup(int group, TDataSet &dataSet);
    // How an entry of a group reads in the lists: the wipe's name (with
    // " (backgrounds only)" or " (objects only)"), " * Select random",
    // " * Select next", or for an entry of another group
    // "--> Select random in group "NAME"" / "--> Select next in group "NAME"".
    // A group entry pointing at anything but a random or next entry is an
    // assertion failure.
    static QString WipeEntryText(int group, int entry);
    static QString WipeEntryText(const TWipeGroupEntry &entry);

    // ---- small dialog helpers
    // True when condition holds; else shows message, brings the control's tab
    // page forward, focuses the control and gives false.
    static bool CheckInput(bool condition, const QString &message, QWidget *control);
    // The main window's folder dialog, starting at startPath; result is the
    // chosen folder, or startPath when the dialog is cancelled. Without a
    // main window a dialog made for the call runs.
    static void BrowseForFolder(const QString &startPath, QString &result);
    // A folder dialog as the editor shows it: create and delete buttons and
    // icons, context menus, hidden folders shown.
    static std::unique_ptr<TSkFolderBrowseDlg> NewFolderDialog();
    // The main window hands over its folder dialog (kept so that its size
    // holds between runs); nullptr when the window goes.
    static void SetFolderDialog(TSkFolderBrowseDlg *dialog);
    // An open dialog for pictures (the catalogue's picture filter) with the
    // preset name; it starts in the preset's folder, else in the browser's
    // folder. result is the chosen file, or the preset (empty without one)
    // when the dialog is cancelled.
    static void BrowseForPicture(const QString &preset, QString &result);

    // ---- sample pictures (the caller owns the result)
    // The splash screen's picture as a 32-bit bitmap.
    static std::unique_ptr<TBitmap32> GetSplashBitmap();
    // A small landscape picture the program draws itself.
    static std::unique_ptr<TInBitmap> GetSamplePicture();
};
