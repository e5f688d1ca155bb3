#pragma once
// The rules that enable, show and re-caption the editor's commands after each
// command and on focus changes, as a pure function of a gathered state of the
// windows, so that the table can be checked without them.
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

// What the rules look at. "Exactly" means the node's class itself, not a
// descendant.
struct TUiState {
    bool ProjectOpen = false;     // P
    bool FocusedTile = false;     // T
    bool BrowserFocused = false;  // B
    bool StripFocused = false;    // S
    bool ScanDone = true;         // D: the Files scan has finished
    // The focused tile's node (when FocusedTile).
    int NodeKind = 0;
    bool NodeExactlyImage = false, NodeExactlyFrame = false, NodeExactlyMenu = false;
    bool NodeIsMenu = false, NodeIsSlide = false, NodeIsFrame = false; // descendants included
    bool NodeShortCut = false;
    QString NodeMediaExtension; // with dot, any case
    bool TileExactlyMenuTile = false;
    bool TileInSubFolder = false;
    QString FocusedFileFolder; // of the Files view's focused tile, with trailing separator
    // The strip.
    bool StripHasCurrent = false;
    bool StripSelectionTransformable = false; // every selected node may become a complex slide
    bool StripSelectionHeld = false; // an open editor works on a selected slide: it must not go
    // The browser.
    bool IncludeSubFoldersChecked = false;
    bool FilesTabActive = true, RepositoryTabActive = false;
    int FilesViewTiles = 0, RepositoryTiles = 0;
    // Undo, clipboard, preview.
    bool CanUndo = false;
    QString UndoCaption; // in single quotes, or empty
    bool ClipboardHasNodes = false, ClipboardHasBitmap = false;
    bool PreviewDocked = false;
};

struct TActionUpdate {
    std::optional<bool> Enabled, Visible;
    std::optional<QString> Caption, Hint;
};

// Action name -> what the rules set on it; actions the rules do not touch
// are absent.
std::map<QString, TActionUpdate> ComputeActionUpdates(const TUiState &state);

// The project list (every one of them is enabled only with a project open).
const QStringList &ProjectActionNames();
