/*
 * Turns a TUiState snapshot into a map from action name to the enabled flag, visibility, caption
 * and hint to give it, reading no windows, through numbered rule groups applied in order. Each
 * rule writes through u[name], so a later rule that names the same action overwrites the earlier
 * value for that field, and any field no rule touches stays empty. ProjectActionNames supplies the
 * list that rule 1 enables together.
 */
#include "Src/Editor/UI/ActionRules_QV.h"

#include <QStringList>

const QStringList &ProjectActionNames()
{
    // Built once on the first call and returned by reference, so every caller shares the same
    // list.
    static const QStringList names{
        "EditPrjSettingsAction", "AddAllThumbsAction",  "InsertThumbnailsAction", "AddThumbnailsAction",
        "EditStylesAction",      "InsertMenuAction",    "InsertComplexAction",    "InsertTemplateAction",
        "InsertTestImageAction", "OutputPrjQizAction",  "RunPrjAction",           "OutputPrjAction",
        "InheritTransitionsAction", "InheritTimeOutAction"};
    return names;
}

std::map<QString, TActionUpdate> ComputeActionUpdates(const TUiState &s)
{
    std::map<QString, TActionUpdate> u;
    // operator[] creates the entry on first use, so every action named here appears in the map
    // even when it is set to false.
    auto enable = [&](const char *name, bool on) { u[QString::fromLatin1(name)].Enabled = on; };
    auto enableAndShow = [&](const char *name, bool on) {
        TActionUpdate &a = u[QString::fromLatin1(name)];
        a.Enabled = on;
        a.Visible = on;
    };
    const bool P = s.ProjectOpen, T = s.FocusedTile, B = s.BrowserFocused, S = s.StripFocused, D = s.ScanDone;

    // 1. The project's commands need a project.
    for (const QString &name : ProjectActionNames()) u[name].Enabled = P;
    for (const char *name : {"PrjSaveAction", "PrjSaveAsAction", "PrjCloseAction", "InheritTransitionsAction",
                             "InheritTimeOutAction"})
        enable(name, P);

    // 2. Transform: only strip selections of image slides with a file, or menus.
    enableAndShow("TransformThumbnailToComplexAction", S && s.StripHasCurrent && s.StripSelectionTransformable);

    // 3. Picture commands by the focused node's class.
    enableAndShow("ExifAction", T && s.NodeExactlyImage && !s.NodeShortCut);
    enableAndShow("SaveThumbnailAsImageAction", T && s.NodeExactlyFrame);
    enableAndShow("AdjustAction", T && s.NodeExactlyImage);
    enableAndShow("CropAction", T && s.NodeExactlyImage);
    enableAndShow("SaveImageAsConvertedAction", T && s.NodeExactlyImage);
    // A ".gif" or ".GIF" image turns the converted save off but leaves it visible, because
    // enableAndShow above already set Visible to true.
    if (T && s.NodeExactlyImage && s.NodeMediaExtension.toUpper() == QLatin1String(".GIF"))
        enable("SaveImageAsConvertedAction", false);

    // 4.-6. Viewing and editing the focused tile.
    const bool viewable = T && !s.NodeExactlyMenu;
    enable("ViewThumbnailAction", viewable);
    enable("ViewFullscreenAction", viewable);
    enable("EditThumbnailContentsAction", T && !s.TileExactlyMenuTile);
    enable("EditThumbnailPropertiesAction", T && (s.NodeShortCut || s.NodeIsMenu || s.NodeIsSlide || s.NodeIsFrame));

    // 7. Deleting: files from the browser once the scan is done, slides from the strip.
    u["DelFileAction"].Enabled = T && B && D;
    u["DelFileAction"].Visible = B;
    // A menu slide has no file to delete.
    enableAndShow("DelFileInProjectAction", S && !s.NodeIsMenu);
    // A held selection overrides only the enabled flag, so the command stays visible but greyed.
    if (s.StripSelectionHeld) enable("DelFileInProjectAction", false);
    u["DelSlideAction"].Enabled = T && S && !s.StripSelectionHeld;
    u["DelSlideAction"].Visible = S;
    enable("AddToRepositoryAction", T);

    // 8. The sub-folder of the focused file.
    const bool gotoSub = T && s.TileInSubFolder;
    u["GotoSubFolderAction"].Enabled = gotoSub;
    u["GotoSubFolderAction"].Visible = s.IncludeSubFoldersChecked;
    // The hint is cleared whenever the command is not usable, so no stale folder is shown.
    u["GotoSubFolderAction"].Hint = gotoSub ? s.FocusedFileFolder : QString();

    // 9.-10. Adding browser tiles to the project.
    enable("AddAllThumbsAction", (P && s.FilesTabActive && s.FilesViewTiles > 0) ||
                                     (s.RepositoryTabActive && s.RepositoryTiles > 0));
    // Adding needs a project, browser focus, a focused tile of one of the four listed kinds, a
    // finished scan, and either the Files tab or the Repository tab active.
    const bool addable = P && B && T && (s.NodeKind == 6 || s.NodeKind == 8 || s.NodeKind == 9 || s.NodeKind == 13) &&
                         D && (s.FilesTabActive || s.RepositoryTabActive);
    enable("AddThumbnailsAction", addable);
    enable("InsertThumbnailsAction", addable);

    // 11. Cache, undo, project window.
    enable("ClearImageCacheAction", D);
    u["UndoAction"].Enabled = s.CanUndo;
    // The caption is always set. For example, with CanUndo and UndoCaption "'Delete'" it reads
    // "&Undo 'Delete'"; without CanUndo it reads "&Undo " followed by nothing.
    u["UndoAction"].Caption = QStringLiteral("&Undo %1").arg(s.CanUndo ? s.UndoCaption : QString());
    enable("ViewProjectWindowAction", P);

    // 12. Clipboard.
    enable("PasteAction", s.ClipboardHasNodes || s.ClipboardHasBitmap);
    enable("CutAction", T && S && !s.StripSelectionHeld);
    enable("CopyAction", T);

    // 13. The docked preview.
    enable("ViewPreviewWindowAction", s.PreviewDocked);
    return u;
}
