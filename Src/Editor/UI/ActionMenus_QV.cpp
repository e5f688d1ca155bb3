// The command set in the main window: the menus in their order, the tool
// bars with named buttons, and the commands' icons.
#include "Src/Editor/UI/Actions_QV.h"

#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/Viewer/ViewerActions_QV.h"

#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStyle>
#include <QToolBar>

namespace {

// A command's icon from the style's, with a disabled look of its own: the
// style greys a picture by its lightness, which leaves the theme's dark line
// icons nearly black, so that a disabled tool button looked enabled. The
// disabled picture is grey and faint whatever the original's colours.
QIcon ToolIcon(const QIcon &source)
{
    QIcon icon;
    // Sizes the source cannot render give a null pixmap and are skipped, so the result holds only
    // the sizes among 16, 22, 24 and 32 that the source has, and is empty if it has none.
    for (const int size : {16, 22, 24, 32}) {
        const QPixmap normal = source.pixmap(size);
        if (normal.isNull()) continue;
        // ARGB32 stores each pixel as one 32-bit QRgb, which lets each scan line below be
        // rewritten in place as a QRgb array.
        QImage faded = normal.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < faded.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(faded.scanLine(y));
            for (int x = 0; x < faded.width(); ++x) {
                const int grey = qGray(row[x]);
                // Colour becomes its weighted grey and the alpha drops to 35 percent in integer
                // steps: a fully opaque pixel (alpha 255) ends at 255*35/100 = 89, and a
                // transparent one stays at 0.
                row[x] = qRgba(grey, grey, grey, qAlpha(row[x]) * 35 / 100);
            }
        }
        // The normal picture is kept as it is, and only the Disabled mode gets the faded copy, so
        // an enabled button looks like the style's icon.
        icon.addPixmap(normal, QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(faded), QIcon::Disabled);
    }
    return icon;
}

}

void TActionsDM::BuildMenus()
{
    // A "-" item is a plain separator and "=Name" is a separator whose object name is the text
    // after "=", while any other item is a command looked up by name. A null "before" makes
    // insertAction append at the end of the menu.
    auto fill = [this](const QString &menuName, const QStringList &items, QAction *before = nullptr) {
        QMenu *menu = m_form.Menu(menuName);
        for (const QString &item : items) {
            if (item == QLatin1String("-")) {
                QAction *sep = new QAction(menu);
                sep->setSeparator(true);
                menu->insertAction(before, sep);
            } else if (item.startsWith(u'=')) {
                QAction *sep = new QAction(menu);
                sep->setSeparator(true);
                sep->setObjectName(item.mid(1));
                menu->insertAction(before, sep);
            } else {
                menu->insertAction(before, Action(item));
            }
        }
    };
    // "=N2" leaves a separator named "N2" just above Exit.
    fill("FileMenu", {"PrjNewAction", "PrjNewWizAction", "PrjOpenAction", "PrjSaveAction", "PrjSaveAsAction",
                      "PrjCloseAction", "=N2", "ExitAction"});
    fill("EditMenu", {"UndoAction", "-", "CutAction", "CopyAction", "PasteAction", "PasteShortcutAction", "-",
                      "SelectAllAction", "InvertAction"});
    QMenu *view = m_form.Menu("ViewMenu");
    // The View menu's first existing entry, or null if the menu is empty. The commands below are
    // inserted ahead of it, so they come above whatever the form already put in that menu.
    QAction *ordering = view->actions().value(0);
    fill("ViewMenu", {"ViewToolbarAction", "ViewStatusbarAction", "ViewFolderTreeAction", "ViewExplorerFolderAction",
                      "ViewPathPanelAction", "ViewBrowserAction", "ViewProjectWindowAction", "ViewPreviewWindowAction",
                      "-", "IncludeSubFoldersAction"},
         ordering);
    // With no "before" this appends, so Refresh lands after the menu's existing entries.
    fill("ViewMenu", {"-", "RefreshAction"});
    fill("SelectedThumbnailsMenuItem",
         {"ViewThumbnailAction", "ViewFullscreenAction", "EditThumbnailContentsAction", "EditThumbnailPropertiesAction",
          "EditCaptionAction"});
    // The docked preview's zoom and switches come after Settings... (whose
    // Ctrl+E comes first) and before the Project menu (Ctrl+R reaches Zoom
    // Rectangle): ShowPreviewMenus puts them in while the preview is docked.
    QMenu *thumbnail = m_form.Menu("SelectedThumbnailsMenuItem");
    // These commands come from the viewer's own command set, not from this one's Action lookup.
    const auto viewerItems = [this](QMenu *menu, std::initializer_list<const char *> names) {
        for (const char *name : names) menu->addAction(m_viewerActions->Action(QString::fromLatin1(name)));
    };
    // Both submenus are owned by the Thumbnail menu but are not inserted here. ShowPreviewMenus
    // adds and removes them, so removing one never deletes it.
    m_previewZoomMenu = new QMenu(QStringLiteral("Zoom"), thumbnail);
    m_previewZoomMenu->setObjectName(QStringLiteral("ThumbnailZoomMenuItem"));
    viewerItems(m_previewZoomMenu, {"ZoomRectAction", "ZoomRevertToNormalAction", "ZoomInAction", "ZoomOutAction"});
    m_previewSwitchesMenu = new QMenu(QStringLiteral("Switches"), thumbnail);
    m_previewSwitchesMenu->setObjectName(QStringLiteral("ThumbnailSwitchesMenuItem"));
    viewerItems(m_previewSwitchesMenu,
                {"EnlargeToFitAction", "ShrinkToFitAction", "CenterAction", "TileAction", "EnhanceAction"});
    // The first block has no separators, so the "-" that opens this list is the first separator in
    // the menu. ShowPreviewMenus places the preview submenus just before it.
    fill("SelectedThumbnailsMenuItem",
         {"-", "SaveThumbnailAsImageAction", "SaveImageAsConvertedAction",
          "TransformThumbnailToComplexAction", "-", "AdjustAction", "CropAction", "ExifAction",
          "SetWindowsWallpaperAction", "-", "GotoSubFolderAction", "AddToRepositoryAction", "-", "DelFileAction",
          "DelSlideAction", "DelFileInProjectAction"});
    fill("PrjMenu", {"AddThumbnailsAction", "InsertThumbnailsAction", "AddAllThumbsAction", "-", "InsertMenuAction",
                     "InsertComplexAction", "InsertTemplateAction", "InsertTestImageAction", "-",
                     "EditPrjSettingsAction", "EditStylesAction", "InheritTransitionsAction", "InheritTimeOutAction",
                     "-", "RunPrjAction", "OutputPrjAction", "OutputPrjQizAction"});
    fill("ToolsMenu", {"ViewBrowserSlideShowAction", "StopPlayMidiAction", "-", "PreferencesAction",
                       "EditGlobalDefaultsAction", "WipesAction", "TransitionSelectAction", "-",
                       "ClearImageCacheAction", "NewFolderAction"});
    fill("HelpMenu", {"HelpContentsAction", "-", "WWWPictavioAction", "WWWquorixAction", "MailAction", "-",
                      "AboutAction"});

    QStyle *st = m_form.style();
    const struct {
        const char *name;
        QStyle::StandardPixmap icon;
    } icons[] = {{"PrjNewAction", QStyle::SP_FileIcon},
                 {"PrjOpenAction", QStyle::SP_DialogOpenButton},
                 {"PrjSaveAction", QStyle::SP_DialogSaveButton},
                 {"IncludeSubFoldersAction", QStyle::SP_DirLinkIcon},
                 {"ViewBrowserSlideShowAction", QStyle::SP_MediaSeekForward},
                 {"EditPrjSettingsAction", QStyle::SP_FileDialogDetailedView},
                 {"RunPrjAction", QStyle::SP_MediaPlay},
                 {"OutputPrjAction", QStyle::SP_DriveCDIcon},
                 {"ViewThumbnailAction", QStyle::SP_FileDialogContentsView},
                 {"EditThumbnailContentsAction", QStyle::SP_FileDialogInfoView},
                 {"EditThumbnailPropertiesAction", QStyle::SP_FileDialogListView},
                 {"UndoAction", QStyle::SP_ArrowBack}};
    // The icon is set on the action itself, so the menu entry and the tool bar button both show
    // it.
    for (const auto &i : icons) Action(QString::fromLatin1(i.name))->setIcon(ToolIcon(st->standardIcon(i.icon)));
    // Each button is named after its command ("RunPrjToolButton"), so that
    // tests find it.
    const auto place = [this](QToolBar *bar, const char *name) {
        // chop drops the last six characters whatever they are. For example, "RunPrjAction"
        // becomes "RunPrj", and the button is named "RunPrjToolButton".
        QAction *a = Action(QString::fromLatin1(name));
        bar->addAction(a);
        QString buttonName = a->objectName();
        buttonName.chop(int(qstrlen("Action")));
        // widgetForAction returns the button that addAction just made for this action.
        bar->widgetForAction(a)->setObjectName(buttonName + QStringLiteral("ToolButton"));
    };
    for (const char *name : {"PrjNewAction", "PrjOpenAction", "PrjSaveAction", "-", "IncludeSubFoldersAction", "-",
                             "ViewBrowserSlideShowAction", "EditPrjSettingsAction", "RunPrjAction", "OutputPrjAction"}) {
        // A "-" entry becomes a tool bar separator and every other entry becomes a named button.
        if (name[0] == '-') m_form.ToolBar1()->addSeparator();
        else place(m_form.ToolBar1(), name);
    }
    for (const char *name : {"ViewThumbnailAction", "EditThumbnailContentsAction", "EditThumbnailPropertiesAction"})
        place(m_form.ToolBar3(), name);
    // The separator splits this bar's own commands from the viewer's commands that follow it.
    m_form.ToolBar3()->addSeparator();
    // The viewer's commands get the same button naming as place gives, but they are fetched from
    // the viewer's set.
    for (const char *name : {"ZoomInAction", "ZoomOutAction", "ZoomRectAction", "ZoomRevertToNormalAction",
                             "EnhanceAction", "EnlargeToFitAction", "ShrinkToFitAction"}) {
        QAction *a = m_viewerActions->Action(QString::fromLatin1(name));
        m_form.ToolBar3()->addAction(a);
        QString buttonName = a->objectName();
        buttonName.chop(int(qstrlen("Action")));
        m_form.ToolBar3()->widgetForAction(a)->setObjectName(buttonName + QStringLiteral("ToolButton"));
    }
}

// Whether the Zoom submenu is in the menu decides the current state. Returning when it already
// matches lets repeated calls neither insert twice nor remove twice. Both submenus always go in
// and out together.
void TActionsDM::ShowPreviewMenus(bool docked)
{
    QMenu *thumbnail = m_form.Menu("SelectedThumbnailsMenuItem");
    const bool shown = thumbnail->actions().contains(m_previewZoomMenu->menuAction());
    if (docked == shown) return;
    if (!docked) {
        // removeAction only takes the entries out. The submenus stay alive, owned by the Thumbnail
        // menu, for the next docking.
        thumbnail->removeAction(m_previewZoomMenu->menuAction());
        thumbnail->removeAction(m_previewSwitchesMenu->menuAction());
        return;
    }
    // After the first block of items (View/Play ... Edit Caption...).
    const QList<QAction *> items = thumbnail->actions();
    QAction *before = nullptr;
    // The first separator marks the end of the first block. With no separator, "before" stays null
    // and the submenus are appended at the end.
    for (QAction *a : items)
        if (a->isSeparator()) {
            before = a;
            break;
        }
    // Both are inserted before the same entry, so Zoom ends up above Switches.
    thumbnail->insertMenu(before, m_previewZoomMenu);
    thumbnail->insertMenu(before, m_previewSwitchesMenu);
}

// Flattens the menu bar depth-first in on-screen order: separators are skipped and each submenu is
// replaced by its contents. Submenus not inserted at the time, such as the preview ones while
// undocked, add nothing.
QList<QAction *> TActionsDM::MenuOrder(const QMenuBar *bar)
{
    QList<QAction *> order;
    // The walker is held in a std::function so that the lambda can call itself for nested
    // submenus.
    std::function<void(const QList<QAction *> &)> walk = [&](const QList<QAction *> &actions) {
        for (QAction *a : actions) {
            if (a->isSeparator()) continue;
            if (QMenu *sub = a->menu()) walk(sub->actions());
            else order << a;
        }
    };
    walk(bar->actions());
    return order;
}
