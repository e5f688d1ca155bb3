/*
 * Checks the mapping from a snapshot of editor state to per-action updates. Each test fills a
 * TUiState with only the flags its situation needs and calls ComputeActionUpdates. It then
 * compares the Enabled, Visible, Caption or Hint of named entries in the returned map. Expect and
 * Check keep the cases short: Check compares only what a case gives. FocusedImage builds a
 * baseline with a focused browser tile, which tests then change one field at a time. No widgets
 * are made; the rules are exercised as a function of state alone.
 */
#include "Src/Editor/UI/ActionRules_QV.h"

#include <gtest/gtest.h>

namespace {

// One expectation per action, where an empty optional means that property is not checked: {"X",
// false} tests only Enabled, while {"X", false, false} tests Enabled and Visible.
struct Expect {
    Expect(const char *a, std::optional<bool> e = std::nullopt, std::optional<bool> v = std::nullopt)
        : action(a), enabled(e), visible(v)
    {
    }
    const char *action;
    std::optional<bool> enabled, visible;
};

// The updates are computed once per call and each listed action is looked up by its Latin-1 name;
// the label goes into every failure message so a failing check names its scenario.
void Check(const TUiState &state, std::initializer_list<Expect> expected, const char *label)
{
    const auto updates = ComputeActionUpdates(state);
    for (const Expect &e : expected) {
        const auto it = updates.find(QString::fromLatin1(e.action));
        // ASSERT_NE ends this Check at the first action missing from the map, so the end iterator
        // is never dereferenced below; expectations later in the list are not reached.
        ASSERT_NE(it, updates.end()) << label << ": " << e.action;
        if (e.enabled) {
            EXPECT_EQ(it->second.Enabled, e.enabled) << label << ": " << e.action << " enabled";
        }
        if (e.visible) {
            EXPECT_EQ(it->second.Visible, e.visible) << label << ": " << e.action << " visible";
        }
    }
}

// Baseline used by several tests: an open project, focus on a browser tile that is exactly an
// image node with the given extension, and five tiles in the Files view; ScanDone is left at its
// default, which the scanning test sets to false.
TUiState FocusedImage(const QString &ext)
{
    TUiState s;
    s.ProjectOpen = true;
    s.FocusedTile = true;
    s.BrowserFocused = true;
    s.NodeKind = 6;
    s.NodeExactlyImage = true;
    s.NodeMediaExtension = ext;
    s.FilesViewTiles = 5;
    return s;
}

}

TEST(ActionRules, WithoutAProjectItsCommandsAreOff)
{
    // A default-constructed state has no project: the project commands are off,
    // ClearImageCacheAction stays on, and the Exif and delete commands are hidden as well as
    // disabled.
    TUiState none;
    Check(none,
          {{"PrjSaveAction", false}, {"PrjSaveAsAction", false}, {"PrjCloseAction", false}, {"RunPrjAction", false},
           {"OutputPrjAction", false}, {"InheritTransitionsAction", false}, {"InheritTimeOutAction", false},
           {"ViewProjectWindowAction", false}, {"AddAllThumbsAction", false}, {"UndoAction", false},
           {"CopyAction", false}, {"PasteAction", false}, {"ClearImageCacheAction", true},
           {"ExifAction", false, false}, {"DelSlideAction", false, false}, {"DelFileAction", false, false}},
          "no project");
    // With nothing to undo, the caption is the prefix plus a trailing space; the undo test below
    // shows the same prefix followed by UndoCaption.
    EXPECT_EQ(ComputeActionUpdates(none).at("UndoAction").Caption, "&Undo ");

    // The Repository's tiles can be added even so.
    TUiState repository;
    // With the Repository tab active and two tiles in it, AddAllThumbsAction is enabled without an
    // open project, while project settings stay off.
    repository.FilesTabActive = false;
    repository.RepositoryTabActive = true;
    repository.RepositoryTiles = 2;
    Check(repository, {{"AddAllThumbsAction", true}, {"EditPrjSettingsAction", false}}, "repository");

    // An open project enables saving, running, output and the project window, but
    // AddAllThumbsAction stays off because no tile count is set in this state.
    TUiState open;
    open.ProjectOpen = true;
    Check(open, {{"PrjSaveAction", true}, {"RunPrjAction", true}, {"OutputPrjAction", true},
                 {"ViewProjectWindowAction", true}, {"AddAllThumbsAction", false}},
          "empty project");
}

TEST(ActionRules, PictureCommandsFollowTheFocusedNode)
{
    // JPEG case: convert-and-save, adjust, crop, Exif and file delete are enabled and shown,
    // SaveThumbnailAsImage is hidden, and Cut is off while Copy is on.
    Check(FocusedImage(".jpg"), {{"SaveImageAsConvertedAction", true, true}, {"AdjustAction", true, true},
                                 {"CropAction", true, true}, {"ExifAction", true, true},
                                 {"SaveThumbnailAsImageAction", false, false}, {"ViewThumbnailAction", true},
                                 {"CopyAction", true}, {"CutAction", false}, {"AddThumbnailsAction", true},
                                 {"InsertThumbnailsAction", true}, {"DelFileAction", true, true}},
          "jpeg");
    // The extension .Gif, with a capital letter, still keeps the convert command shown but
    // disables it.
    Check(FocusedImage(".Gif"), {{"SaveImageAsConvertedAction", false, true}}, "gif");

    TUiState shortcut = FocusedImage(".jpg");
    // A shortcut to the same image hides the Exif command but keeps its tile properties editable.
    shortcut.NodeShortCut = true;
    Check(shortcut, {{"ExifAction", false, false}, {"EditThumbnailPropertiesAction", true}}, "image slide");

    // Built from defaults rather than FocusedImage, so no project is open; only the menu flags and
    // the menu-tile flag are set. Viewing and content editing are off, while properties stay on.
    TUiState menu;
    menu.FocusedTile = true;
    menu.NodeKind = 4;
    menu.NodeExactlyMenu = menu.NodeIsMenu = true;
    menu.TileExactlyMenuTile = true;
    Check(menu, {{"ViewThumbnailAction", false}, {"ViewFullscreenAction", false},
                 {"EditThumbnailContentsAction", false}, {"EditThumbnailPropertiesAction", true}},
          "menu");

    TUiState frame;
    frame.FocusedTile = true;
    frame.NodeKind = 10;
    // Both frame flags set: SaveThumbnailAsImage is enabled and shown, while the picture
    // adjustments are off and hidden, the reverse of the JPEG case.
    frame.NodeExactlyFrame = frame.NodeIsFrame = true;
    Check(frame, {{"SaveThumbnailAsImageAction", true, true}, {"AdjustAction", false, false}}, "frame");
}

TEST(ActionRules, AScanInProgressHoldsBackDeletingAndAdding)
{
    TUiState scanning = FocusedImage(".jpg");
    // Only ScanDone differs from the JPEG baseline: DelFileAction stays visible but disabled, and
    // cache clearing and adding or inserting thumbnails wait for the scan to finish.
    scanning.ScanDone = false;
    Check(scanning, {{"DelFileAction", false, true}, {"ClearImageCacheAction", false},
                     {"AddThumbnailsAction", false}, {"InsertThumbnailsAction", false}},
          "scanning");
}

TEST(ActionRules, StripFocusDecidesSlideCommands)
{
    // Focus is in the slide strip, not the browser, with a current slide and a transformable
    // selection. The strip's delete commands apply and the browser's DelFileAction is hidden.
    TUiState strip;
    strip.ProjectOpen = true;
    strip.FocusedTile = true;
    strip.StripFocused = true;
    strip.StripHasCurrent = true;
    strip.StripSelectionTransformable = true;
    Check(strip, {{"TransformThumbnailToComplexAction", true, true}, {"DelSlideAction", true, true},
                  {"DelFileInProjectAction", true, true}, {"CutAction", true}, {"DelFileAction", false, false}},
          "strip");
    // Clearing only the transformable flag both hides and disables the transform command.
    strip.StripSelectionTransformable = false;
    Check(strip, {{"TransformThumbnailToComplexAction", false, false}}, "audio in selection");
    // A menu slide has no file: "Delete File" is not offered on it.
    TUiState menu = strip;
    menu.NodeKind = 4;
    menu.NodeIsMenu = menu.NodeExactlyMenu = true;
    Check(menu, {{"DelFileInProjectAction", false, false}, {"DelSlideAction", true, true}}, "menu slide");
    // A selected slide that an open editor works on goes by no command.
    strip.StripSelectionHeld = true;
    Check(strip, {{"DelSlideAction", false, true}, {"DelFileInProjectAction", false, true}, {"CutAction", false},
                  {"CopyAction", true}},
          "held by an editor");
}

TEST(ActionRules, UndoSubFolderAndClipboard)
{
    // Starts from defaults with no project, so undo, paste and go-to-subfolder are decided by
    // their own flags alone.
    TUiState s;
    s.CanUndo = true;
    s.UndoCaption = "'Project -> Paste'";
    s.ClipboardHasBitmap = true;
    s.IncludeSubFoldersChecked = true;
    s.FocusedTile = true;
    s.TileInSubFolder = true;
    s.FocusedFileFolder = "/photos/2003/";
    const auto u = ComputeActionUpdates(s);
    // The caption is the "&Undo " prefix joined directly to UndoCaption.
    EXPECT_EQ(u.at("UndoAction").Caption, "&Undo 'Project -> Paste'");
    EXPECT_EQ(u.at("UndoAction").Enabled, true);
    EXPECT_EQ(u.at("PasteAction").Enabled, true);
    EXPECT_EQ(u.at("GotoSubFolderAction").Enabled, true);
    EXPECT_EQ(u.at("GotoSubFolderAction").Visible, true);
    // While both subfolder flags are set, the focused file's folder becomes the hint verbatim.
    EXPECT_EQ(u.at("GotoSubFolderAction").Hint, "/photos/2003/");
    // Both flags are cleared together, so this checks only the case where neither holds (hidden,
    // disabled, empty hint), not which flag decides.
    s.TileInSubFolder = false;
    s.IncludeSubFoldersChecked = false;
    const auto v = ComputeActionUpdates(s);
    EXPECT_EQ(v.at("GotoSubFolderAction").Enabled, false);
    EXPECT_EQ(v.at("GotoSubFolderAction").Visible, false);
    EXPECT_EQ(v.at("GotoSubFolderAction").Hint, "");
}
