/*
 * Keeps a one-step undo as two owned snapshot items, current and previous. Each Store call copies
 * the project and then shifts the pair along. Undo runs the current item and then forgets both,
 * and DropLast drops only the current one, so a cancelled command leaves the earlier snapshot
 * undoable again.
 */
#include "Src/Common/UndoHandler_Prj.h"

#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/System/ExtraObjects/EditorHooks.h"
#include "Src/Pool/quorixUtils.h"
#include "platform/base/Exceptions.h"

// ---- items -----------------------------------------------------------------

TUndoItem::~TUndoItem() = default;

QString TUndoItem::GetCaption() const { return m_caption; }

void TUndoItem::SetCaption(const QString &text) { m_caption = text; }

TProjectChangeUndoItem::TProjectChangeUndoItem(const TPrjDataSaved &project, int selectedIndex)
    : m_projectCopy(std::make_unique<TPrjDataSaved>()), m_selectedIndex(selectedIndex)
{
    // Undo gives the project back as it was, down to the values it never
    // set: its next save writes what the last one did.
    m_projectCopy->Assign(project, TCopyValues::Stored);
}

TProjectChangeUndoItem::~TProjectChangeUndoItem() = default;

void TProjectChangeUndoItem::Execute()
{
    // The copy is passed on by move rather than copied again; Undo forgets this item right after
    // the call.
    EditorHooks::Instance().RestoreProject(std::move(m_projectCopy), m_selectedIndex);
}

// ---- handler ---------------------------------------------------------------

TUndoHandler &TUndoHandler::Instance()
{
    // A function-local static: it is built once, on the first call, even when several threads call
    // at once.
    static TUndoHandler handler;
    return handler;
}

TUndoHandler::TUndoHandler() = default;
TUndoHandler::~TUndoHandler() = default;

void TUndoHandler::StoreProjectChange(const QString &text, const TPrjDataSaved &project, int selectedIndex)
{
    StoreState(QStringLiteral("Project -> ") + text, project, selectedIndex);
}

void TUndoHandler::StoreThumbnailChange(const QString &text, const TPrjDataSaved &project, int selectedIndex)
{
    StoreState(QStringLiteral("Thumbnail -> ") + text, project, selectedIndex);
}

void TUndoHandler::StoreState(const QString &caption, const TPrjDataSaved &project, int selectedIndex)
{
    auto item = std::make_unique<TProjectChangeUndoItem>(project, selectedIndex);
    item->SetCaption(TqxUtils::CleanCaption(caption));
    // Overwriting m_previous frees the oldest snapshot, and the snapshot stored before this one
    // becomes the one DropLast brings back.
    m_previous = std::move(m_current);
    m_current = std::move(item);
}

QString TUndoHandler::GetUndoCaption() const
{
    if (!m_current || m_current->GetCaption().isEmpty()) return QString();
    return u'\'' + m_current->GetCaption() + u'\'';
}

void TUndoHandler::Undo()
{
    PV_ASSERT(m_current, "Src\\Common\\UndoHandler_Prj", __LINE__);
    // Execute runs before Clear destroys the item, so the copy is still alive when RestoreProject
    // receives it.
    m_current->Execute();
    Clear();
}

void TUndoHandler::DropLast()
{
    m_current = std::move(m_previous);
}

void TUndoHandler::Clear()
{
    // Two calls empty both slots: the first moves previous into current and leaves previous null,
    // and the second moves that null into current.
    DropLast();
    DropLast();
}
