/*
 * Builds the main window's four popup menus from named actions of the command set and from the
 * items of the form's Thumbnail menu. Fill clears and rebuilds all four. The two tile menus are
 * also rebuilt on every aboutToShow, after the form's UpdateUI, so their items follow the current
 * project view. The menus belong to the form, while their QAction objects are shared with the
 * command set and the main menu.
 */
#include "Src/Editor/UI/MainPopups_QV.h"

#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/MainF_QV.h"

#include <QMenu>

namespace {

// Each popup is a child of the form, so the form deletes it; the object name lets it be found by
// name.
QMenu *Popup(TMainForm &form, const char *name)
{
    auto *menu = new QMenu(&form);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

// The actions by name, "-" a separator.
void AddActions(QMenu *menu, std::initializer_list<const char *> names)
{
    TActionsDM *actions = ActionsDM();
    for (const char *name : names) {
        // Any name starting with '-' adds a separator. A name with no matching action, or a
        // missing command set, adds nothing and raises no error.
        if (name[0] == '-') menu->addSeparator();
        else if (QAction *a = actions ? actions->Action(QString::fromLatin1(name)) : nullptr) menu->addAction(a);
    }
}

// The items of one of the main menu's menus, separators included.
void AddMenuItems(QMenu *menu, QMenu *from)
{
    if (!from) return;
    // The menu's own QAction objects are added, so the popup shows them in whatever enabled or
    // checked state the main menu's actions have.
    for (QAction *a : from->actions()) menu->addAction(a);
}

}

TMainPopups::TMainPopups(TMainForm &form)
    : QObject(&form), m_form(form), m_filesWindow(Popup(form, "FilesWindowPopupMenu")),
      m_project(Popup(form, "ProjectPopupMenu")), m_sourceThumbnail(Popup(form, "SourceThumbnailPopupMenu")),
      m_prjThumbnail(Popup(form, "PrjThumbnailPopupMenu"))
{
    setObjectName(QStringLiteral("MainPopups"));
    // The tile menus refill themselves each time they open, so the Add and Insert items appear or
    // vanish as a project view opens or closes.
    connect(m_sourceThumbnail, &QMenu::aboutToShow, this, [this] { FillSourceThumbnail(); });
    connect(m_prjThumbnail, &QMenu::aboutToShow, this, [this] { FillPrjThumbnail(); });
}

void TMainPopups::Fill()
{
    // Clearing first keeps repeated Fill calls from duplicating items.
    m_filesWindow->clear();
    AddActions(m_filesWindow, {"AddAllThumbsAction", "-", "AddThumbnailsAction", "InsertThumbnailsAction"});
    m_project->clear();
    AddActions(m_project, {"RunPrjAction", "OutputPrjAction", "EditPrjSettingsAction", "-", "InsertMenuAction",
                           "InsertComplexAction"});
    FillSourceThumbnail();
    FillPrjThumbnail();
}

void TMainPopups::FillSourceThumbnail()
{
    // The form's update runs before the items are added, so the shared commands' state is current
    // when the menu appears.
    m_form.UpdateUI();
    m_sourceThumbnail->clear();
    // The project-only commands, and the separator after them, are added only while a project view
    // exists.
    if (MainDM() && MainDM()->GetPrjView()) {
        AddActions(m_sourceThumbnail, {"AddThumbnailsAction", "InsertThumbnailsAction"});
        m_sourceThumbnail->addSeparator();
    }
    AddMenuItems(m_sourceThumbnail, m_form.Menu(QStringLiteral("SelectedThumbnailsMenuItem")));
}

void TMainPopups::FillPrjThumbnail()
{
    m_form.UpdateUI();
    m_prjThumbnail->clear();
    AddMenuItems(m_prjThumbnail, m_form.Menu(QStringLiteral("SelectedThumbnailsMenuItem")));
}
