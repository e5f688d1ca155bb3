/*
 * Adds the editor's own commands to the test script runner. OwnCommand recognises each command by
 * name, logs its result lines and returns Done, or Again to run the same line once more. It may
 * also return the result of Awaiting, which becomes Done once the wait gives up. Unknown commands
 * return nullopt and are left to the base runner. Some commands keep state across their retries:
 * m_scansBefore holds the finished-scan count at the last "folder", m_focusFile the file a "focus"
 * has already asked for, and m_clicked the list whose focus is still awaited. Busy reports the
 * editor's background work, and StartIfAsked starts a script named by an environment variable.
 */
#include "Src/Editor/UI/TestScript_QV.h"

#include "Src/Editor/Components/ArrowControl_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/Components/quorixObjectListView.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/FilesScan_QV.h"
#include "Src/Editor/UI/FilesView_Prj.h"
#include "Src/Editor/UI/FrameEditor/EditFrameF_QV.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/NodeClipboard_QV.h"
#include "Src/Pool/FastIniFile.h"
#include "Src/Editor/UI/Prefs_Prj.h"
#include "Src/Editor/UI/PrjViewThumbnails_QV.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "Src/Editor/UI/Viewer/ViewControllerF_QV.h"
#include "Src/Editor/UI/Viewer/ViewFrameF_QV.h"
#include "Src/Editor/UI/Viewer/ViewImageF_QV.h"
#include "Src/Editor/UI/Viewer/ViewerActions_QV.h"
#include "Src/Pool/quorixPalette.h"
#include "kits/controls/MRUFList.h"
#include "platform/base/NativeNames.h"
#include "platform/base/Paths.h"
#include "platform/system/DesktopOpen.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Screen.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QMouseEvent>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <algorithm>

namespace {

// The tile list a script names: Files, Templates, Repository or Strip.
TQV_ListViewScrollBox *ScriptList(TMainForm &form, const QString &name)
{
    // Any other name gives null, which the callers report as no such view.
    if (name == QLatin1String("Files")) return form.FilesView();
    const char *object = name == QLatin1String("Templates")    ? "Templates"
                         : name == QLatin1String("Repository") ? "Repository"
                         : name == QLatin1String("Strip")      ? "PrjListView"
                                                                : nullptr;
    return object ? form.findChild<TQV_ListViewScrollBox *>(QString::fromLatin1(object)) : nullptr;
}

// INDEX<TAB>PAINTED CAPTION<TAB>FLAGS<TAB>X Y W H (on the screen).
QString TileLine(TQV_ListViewScrollBox &list, int i)
{
    TQVNodeIconView *tile = list.GetTile(i);
    QString flags;
    // Letters in fixed order: S selected, F focused, U used, K has a shortcut, R recursed, 1 full
    // size, T thumbnail; a selected, focused, full-size tile with a picture reads "SF1T".
    if (tile->Selected()) flags += u'S';
    if (tile->Focused()) flags += u'F';
    if (tile->Used) flags += u'U';
    if (tile->Node() && tile->Node()->GetShortCut()) flags += u'K';
    if (tile->Recursed()) flags += u'R';
    if (!tile->Reduced) flags += u'1';
    if (tile->Thumbnail()) flags += u'T';
    const QPoint at = tile->mapToGlobal(QPoint(0, 0));
    // Joined, not formatted: a caption may hold "%1".
    return QString::number(i) + u'\t' + tile->PaintedCaption() + u'\t' + flags + u'\t' +
           QStringLiteral("%1 %2 %3 %4").arg(at.x()).arg(at.y()).arg(tile->width()).arg(tile->height());
}

// The open complex-slide editor: "state=S selected=I", then one line per
// object, INDEX<TAB>CLASS<TAB>PARENT<TAB>L T W H (in its parent)<TAB>X Y (its
// top-left on the screen).
QStringList DesignerLines(TEditFrameForm &form)
{
    TFrameNodeData *node = form.Node();
    TqxControlsDesigner *designer = form.Designer();
    // -1 when there is no node, no designer or no selected object.
    const int selected = node && designer ? node->Objects().IndexOf(form.SelectedObject()) : -1;
    QStringList lines{QStringLiteral("state=%1 selected=%2").arg(designer ? int(designer->State()) : 0).arg(selected)};
    if (!node) return lines;
    // Indexed by the object's type; a type outside 0 to 4 is written as "?".
    static const char *const classOfType[] = {"TQVObject", "TQVBorderObject", "TQVMediaObject", "TQVImageObject",
                                              "TQVTextObject"};
    for (int i = 0; i < node->GetObjectCount(); ++i) {
        TQVObject *o = node->GetObject(i);
        const int type = o->GetObjectType();
        const QPoint at = o->mapToGlobal(QPoint(0, 0));
        lines << QStringLiteral("%1\t%2\t%3\t%4 %5 %6 %7\t%8 %9")
                     .arg(i)
                     .arg(QLatin1String(type >= 0 && type <= 4 ? classOfType[type] : "?"))
                     .arg(node->Objects().IndexOf(o->GetParentObject()))
                     .arg(o->x())
                     .arg(o->y())
                     .arg(o->width())
                     .arg(o->height())
                     .arg(at.x())
                     .arg(at.y());
    }
    return lines;
}

// A click on the tile's picture as the user makes it.
void ClickTile(TQVNodeIconView &tile, Qt::KeyboardModifiers mods)
{
    // Scrolled into view first, so the tile is where the click is aimed.
    if (TQV_ListViewScrollBox *list = tile.List()) list->ScrollIntoView(tile);
    // Aimed at the tile's horizontal centre, a third of the way down.
    const QPointF local(tile.width() / 2, tile.height() / 3);
    const QPointF global = tile.mapToGlobal(local);
    // The press and release are sent straight to the tile, not through the window system.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, mods);
    QApplication::sendEvent(&tile, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, mods);
    QApplication::sendEvent(&tile, &release);
}

}

std::optional<TTestScript::Step> TEditorScript::OwnCommand(const QString &command, const QStringList &args,
                                                          const QString &line)
{
    // Null when the main window is of another class; the commands that need it test it.
    auto *main = qobject_cast<TMainForm *>(&MainWindow());
    if (command == QLatin1String("message")) {
        // "message N" posts WM_USER+N to the main window.
        Messages::PostMessage(&MainWindow(), WM_USER + static_cast<uint32_t>(args.value(0).toInt()));
    } else if (command == QLatin1String("status")) {
        // What a command reports once it is done (a drag ends inside its own
        // event loop, after the drop reached its target): waited for, not
        // guessed at with a fixed time.
        const QString text = line.section(u' ', 1).trimmed();
        const QStringList panels = StatusPanels();
        // The text must equal a whole panel's text: "status Ready" passes once any panel reads
        // exactly "Ready".
        if (!panels.contains(text)) return Awaiting(QStringLiteral("no panel of the status bar read that"));
        Log({line, QStringLiteral("status=") + panels.join(u'|')});
        return Step::Done;
    } else if (command == QLatin1String("state")) {
        QStringList menus;
        if (main)
            for (QAction *a : main->menuBar()->actions())
                if (a->isVisible()) menus << a->text();
        QStringList recent;
        // Looked for where menus stand first: a walk of the whole window
        // visits every tile of a large strip.
        QMenu *reopen = main ? main->menuBar()->findChild<QMenu *>(QStringLiteral("MRUSubmenu")) : nullptr;
        if (!reopen) reopen = MainWindow().findChild<QMenu *>(QStringLiteral("MRUSubmenu"));
        if (reopen)
            for (QAction *a : reopen->actions()) {
                // A project's full name: the menu shortens a long one to fit.
                auto *entry = qobject_cast<TMRUMenuItem *>(a);
                // Entries with an item number give their full text; the submenu's other actions
                // give their shown text.
                recent << (entry && entry->ItemNumber() > 0 ? entry->EntryText : a->text());
            }
        Log({QStringLiteral("title=") + MainWindow().windowTitle(), QStringLiteral("menus=") + menus.join(u'|'),
             QStringLiteral("status=") + StatusPanels().join(u'|'),
             QStringLiteral("display=%1 palette=%2").arg(Screen::BitsPerPixel()).arg(MergedPalette().Count()),
             QStringLiteral("recent=") + recent.join(u'|')});
        return Step::Done;
    } else if (command == QLatin1String("open")) {
        const QString file = line.section(u' ', 1).trimmed();
        Log(line);
        // Posted, as the user's command is: a load that fails is shown as
        // any failed command is, and the script goes on.
        return Posted(&MainWindow(), [file] {
            // Through the document handler, as the menu command opens a project.
            if (TMainDM *dm = MainDM()) dm->DocHandler().OpenFile(file);
            if (TMainForm *form = MainForm()) form->UpdateUI();
        });
    } else if (command == QLatin1String("folder") && main) {
        const QString path = line.section(u' ', 1).trimmed();
        if (path.isEmpty()) {
            Log(QStringLiteral("folder=") + main->FolderPath());
            return Step::Done;
        }
        Log(line);
        // Noted before the folder changes, so "scanned" can wait for the count to pass it.
        m_scansBefore = main->Scan().FinishedScans();
        const QString before = main->FolderPath();
        main->SetFolder(path);
        // The tree left on the folder it shows starts no scan; the script's
        // "folder" always does, so that "scanned" has one to wait for.
        if (main->FolderPath() == before) main->Scan().Rescan();
        return Step::Done;
    } else if (command == QLatin1String("scanned") && main) {
        // Waits for the scan the last "folder" started (or any running one).
        const qint64 limit = args.isEmpty() ? kHangMs : args[0].toLongLong();
        TFilesScan &scan = main->Scan();
        // Waits while a scan runs, and while none has finished since the last "folder".
        if (scan.Scanning() || scan.FinishedScans() <= m_scansBefore)
            return Awaiting(QStringLiteral("the scan did not end within %1 ms").arg(limit), limit);
        // Moved on, so the next "scanned" needs a new scan.
        m_scansBefore = scan.FinishedScans();
        Log(QStringLiteral("scanned %1 tiles in %2 ms").arg(scan.TileCount()).arg(scan.LastScanMs()));
        return Step::Done;
    } else if ((command == QLatin1String("tiles") || command == QLatin1String("select")) && main) {
        TQV_ListViewScrollBox *list = ScriptList(*main, args.value(0));
        if (!list) {
            Fail(QStringLiteral("no such view"));
            return Step::Done;
        }
        if (command == QLatin1String("tiles")) {
            // Tried again until the list is on the screen, up to kHangMs after the line began;
            // then reported anyway.
            if (!OnScreen(list) && LineAge() <= kHangMs) return Step::Again;
            QStringList report{line};
            for (int i = 0; i < list->GetTileCount(); ++i) report << TileLine(*list, i);
            // The strip's drop zones follow: ARROW<TAB>TAG<TAB>X Y W H (on the screen).
            if (list->IsStrip()) {
                QList<TArrowControl *> zones;
                if (auto *start = list->findChild<TStartArrowControl *>()) zones << start;
                for (TArrowControl *arrow : list->findChildren<TArrowControl *>())
                    if (!qobject_cast<TStartArrowControl *>(arrow)) zones << arrow;
                // Sorting starts after the first entry, which is the start control when the strip
                // has one; the others go by Tag.
                std::sort(zones.begin() + (zones.isEmpty() ? 0 : 1), zones.end(),
                          [](const TArrowControl *a, const TArrowControl *b) { return a->Tag < b->Tag; });
                for (TArrowControl *zone : zones) {
                    const QPoint at = zone->mapToGlobal(QPoint(0, 0));
                    report << QStringLiteral("ARROW\t%1\t%2 %3 %4 %5")
                                  .arg(zone->Tag)
                                  .arg(at.x())
                                  .arg(at.y())
                                  .arg(zone->width())
                                  .arg(zone->height());
                }
            }
            Log(report);
            return Step::Done;
        }
        // The clicks are made on the first try only; when the line runs again for the same list,
        // it only waits for the focus.
        if (m_clicked != list) {
            const QStringList indexes = args.value(1).split(u',', Qt::SkipEmptyParts);
            for (int n = 0; n < indexes.size(); ++n) {
                bool ok = false;
                const int i = indexes[n].toInt(&ok);
                // A bad index fails the line; the clicks made for earlier indexes remain.
                if (!ok || i < 0 || i >= list->GetTileCount()) {
                    Fail(QStringLiteral("no tile ") + indexes[n]);
                    return Step::Done;
                }
                // "select Strip 0,2,5" clicks tile 0 plainly, then tiles 2 and 5 with Ctrl held.
                ClickTile(*list->GetTile(i), n == 0 ? Qt::NoModifier : Qt::ControlModifier);
            }
        }
        if (FocusClickedList(*list) == Step::Again) return Step::Again;
    } else if (command == QLatin1String("focus") && main) {
        // A focus still awaited from an earlier line is finished first.
        if (m_clicked) {
            if (FocusClickedList(*m_clicked) == Step::Again) return Step::Again;
            Log(line);
            return Step::Done;
        }
        const QString path = Paths::Absolute(line.section(u' ', 1).trimmed());
        // First try: the file's folder is shown and the line runs again; later tries look for its
        // tile.
        if (m_focusFile != path) {
            m_focusFile = path;
            main->SetFolder(Paths::FolderPart(path));
            return Step::Again;
        }
        TQV_ListViewScrollBox *list = main->FilesView();
        TQVNodeIconView *found = nullptr;
        // No tile is searched while a scan runs, so the wait goes on.
        if (!main->Scan().Scanning())
            for (int i = 0; list && i < list->GetTileCount() && !found; ++i)
                if (Paths::Absolute(list->GetTile(i)->GetFileName()) == path) found = list->GetTile(i);
        if (!found) {
            const Step step = Awaiting(QStringLiteral("no tile of that file"));
            // On giving up, the file is forgotten, so a later "focus" starts again by setting the
            // folder.
            if (step == Step::Done) m_focusFile.clear();
            return step;
        }
        m_focusFile.clear();
        ClickTile(*found, Qt::NoModifier);
        if (FocusClickedList(*list) == Step::Again) return Step::Again;
    } else if (command == QLatin1String("clipboard")) {
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        QStringList report{line, QStringLiteral("formats=") + (mime ? mime->formats().join(u'|') : QString())};
        if (NodeClipboard::ClipboardHasNodes()) {
            const QByteArray text = NodeClipboard::TextPart(NodeClipboard::ClipboardBytes());
            // The clipboard's section names and the Count entry of its "Nodes" section, 0 when
            // missing.
            report << QStringLiteral("sections=") + NodeClipboard::SectionNames(text).join(u'|')
                   << QStringLiteral("count=%1").arg(TFastMemIniFile(QString(), text).ReadInteger(
                          QStringLiteral("Nodes"), QStringLiteral("Count"), 0));
        }
        Log(report);
        return Step::Done;
    } else if (command == QLatin1String("viewer")) {
        TViewControllerForm *viewer = ViewControllerForm();
        // A visible viewer is waited for until it is on the screen, up to kHangMs; a hidden or
        // missing one is reported at once.
        if (viewer && viewer->isVisible() && !OnScreen(viewer) && LineAge() <= kHangMs) return Step::Again;
        Log({line, ViewerLine()});
        return Step::Done;
    } else if (command == QLatin1String("pref")) {
        // A control of the preferences store, set without showing the dialog.
        QWidget *control = GetOptionsForm().findChild<QWidget *>(args.value(0));
        bool ok = false;
        const int value = args.value(1).toInt(&ok);
        if (auto *box = qobject_cast<QCheckBox *>(control); box && ok) {
            box->setChecked(value != 0);
        } else if (auto *combo = qobject_cast<QComboBox *>(control); combo && ok && value >= 0 && value < combo->count()) {
            combo->setCurrentIndex(value);
        } else {
            Fail(QStringLiteral("no such preference or value"));
            return Step::Done;
        }
    } else if (command == QLatin1String("designer")) {
        auto *form = qobject_cast<TEditFrameForm *>(TargetWindow());
        if (!form) {
            Fail(QStringLiteral("no complex-slide editor"));
            return Step::Done;
        }
        // Tried again until the editor is on the screen, up to kHangMs; then reported anyway.
        if (!OnScreen(form) && LineAge() <= kHangMs) return Step::Again;
        Log(QStringList{line} + DesignerLines(*form));
        return Step::Done;
    } else if (command == QLatin1String("close")) {
        // The close box: while a modal window (a Run's progress) holds the
        // main window, the system refuses the user's click, who waits for it
        // to go; a close let through would end the window under the work.
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != &MainWindow()) {
            if (LineAge() <= kHangMs) return Step::Again;
            Fail(QStringLiteral("a modal window never let the main window close"));
            return Step::Done;
        }
        Log(line);
        // Logged before the close, which is posted as the user's click would be.
        return Posted(&MainWindow(), [w = &MainWindow()] { w->close(); });
    } else {
        return std::nullopt;
    }
    // The commands that fall through here (message, select, focus after its click, pref) log their
    // line and end.
    Log(line);
    return Step::Done;
}

TTestScript::Step TEditorScript::FocusClickedList(QWidget &list)
{
    if (m_clicked != &list) {
        // Only on the first try for this list is the focus set and the window activated; retries
        // only check.
        m_clicked = &list;
        // The tile takes no focus of its own: the list does, so that the
        // commands on the focused tile reach it.
        list.setFocus(Qt::MouseFocusReason);
        list.window()->activateWindow();
    }
    if (!list.hasFocus()) {
        const Step step = Awaiting(QStringLiteral("the list did not get the keyboard focus"));
        // On giving up, the list is forgotten, so the next command starts afresh.
        if (step == Step::Done) m_clicked.clear();
        return step;
    }
    m_clicked.clear();
    // Updated so the commands' enabled state follows the new focus.
    if (auto *main = qobject_cast<TMainForm *>(&MainWindow())) main->UpdateUI();
    return Step::Done;
}

QStringList TEditorScript::StatusPanels()
{
    QStringList panels;
    // In the status bar, when there is one: a walk of the whole window
    // visits every tile of a large strip.
    QWidget *bar = MainWindow().findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly);
    // Panels StatusPanel0 to StatusPanel3; a missing one is skipped, so the list may hold fewer
    // than four.
    for (int i = 0; i < 4; ++i) {
        const QString name = QStringLiteral("StatusPanel%1").arg(i);
        QLabel *panel = bar ? bar->findChild<QLabel *>(name) : nullptr;
        // Fallback: a walk of the whole window.
        if (!panel) panel = MainWindow().findChild<QLabel *>(name);
        if (panel) panels << panel->text();
    }
    return panels;
}

QAction *TEditorScript::CommandAction(const QString &name)
{
    TActionsDM *actions = ActionsDM();
    if (!actions) return TTestScript::CommandAction(name);
    // Refreshed first, so an action the script triggers has its current enabled state.
    actions->UpdateActions();
    // Besides the commands, the preview's and the window's own items (a
    // recent project's).
    if (QAction *action = actions->Action(name)) return action;
    if (TViewerActions *viewer = ViewerActions())
        if (QAction *action = viewer->Action(name)) return action;
    // Anything else goes to the base runner's lookup.
    return TTestScript::CommandAction(name);
}

QString TEditorScript::ViewerLine()
{
    TViewControllerForm *viewer = ViewControllerForm();
    TGenericViewForm *page = viewer ? viewer->Page() : nullptr;
    const char *kind = dynamic_cast<TViewImageForm *>(page) ? "image" : dynamic_cast<TViewFrameForm *>(page) ? "frame" : "none";
    auto *image = dynamic_cast<TViewImageForm *>(page);
    // 1.0 when the page is not an image page or has no display; printed with four decimals, as in
    // "1.0000".
    const double zoom = image && image->Display() ? image->Display()->Zoom() : 1.0;
    QStringList checked;
    if (TViewerActions *actions = ViewerActions())
        for (const QString &name : actions->Names())
            if (actions->Action(name)->isChecked()) checked << name;
    QRect shown;
    if (QWidget *control = page ? page->GetControl() : nullptr)
        if (control->isVisible()) shown = QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    return QStringLiteral("mode=%1 page=%2 zoom=%3 checked=%4 display=%5 %6 %7 %8")
        .arg(viewer ? viewer->Mode : 0)
        .arg(QLatin1String(kind))
        .arg(zoom, 0, 'f', 4)
        .arg(checked.join(u'|'))
        .arg(shown.x())
        .arg(shown.y())
        .arg(shown.width())
        .arg(shown.height());
}

bool TEditorScript::Busy()
{
    TMainDM *dm = MainDM();
    if (!dm) return false;
    // The strip's pictures come from worker threads too, and so do the
    // desktop's verdicts on opening a page or a document; a change of the
    // folder shown is followed after it settles.
    TPrjView *strip = dm->GetPrjView();
    const TMainForm *main = MainForm();
    // Busy while any one of these is still pending.
    return dm->Scanning || (main && main->Scan().Following()) || (strip && strip->Thumbnails().Pending() > 0) ||
           Desktop::PendingVerdicts() > 0;
}

namespace TestScript {

void StartIfAsked(QWidget *mainWindow)
{
    // An unset or empty variable starts no script.
    const QString file = NativeNames::Decode(qgetenv("PICTAVIO_TEST_SCRIPT"));
    if (file.isEmpty()) return;
    const QByteArray child = qgetenv("PICTAVIO_CHILD_TEST_SCRIPT");
    // Programs this process starts inherit its environment: they get the child script when one is
    // named, and otherwise no script at all.
    if (child.isEmpty()) qunsetenv("PICTAVIO_TEST_SCRIPT");
    else qputenv("PICTAVIO_TEST_SCRIPT", child);
    auto *script = new TEditorScript(file, *mainWindow);
    script->Start();
}

}
