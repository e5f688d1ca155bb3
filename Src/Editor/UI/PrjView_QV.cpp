#include "Src/Editor/UI/PrjView_QV.h"

#include "Src/Common/PrjDataSaved_QV.h"

#include <QLayout>

TPrjListView::TPrjListView(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("PrjListView"));
    setBackgroundRole(QPalette::Base);
    setWidgetResizable(true);
}

TPrjView::TPrjView(QWidget *stripParent) : m_project(std::make_unique<TPrjDataSaved>())
{
    setObjectName(QStringLiteral("PrjView"));
    m_project->SetNotifyChanges(true);
    m_listView = new TPrjListView(stripParent);
    if (stripParent && stripParent->layout()) stripParent->layout()->addWidget(m_listView);
}

TPrjView::~TPrjView()
{
    delete m_listView.data();
    // The project goes quietly: it is no longer the open project.
    m_project->SetNotifyChanges(false);
}

bool TPrjView::IsModified() { return m_project->IsModified(); }

void TPrjView::SetModified(bool modified) { m_project->SetModified(modified); }

void TPrjView::LoadFromFile(const QString &path)
{
    m_project->LoadFromIniFile(path, true);
    m_project->SetFileName(path);
    TqxAbstractPrj::SetFileName(path);
}

void TPrjView::RebuildStrip()
{
    m_selected.clear();
    if (m_listView) m_listView->update();
}

void TPrjView::SetProject(std::unique_ptr<TPrjDataSaved> project)
{
    if (!project) return;
    m_project->SetNotifyChanges(false);
    m_project = std::move(project);
    m_project->SetNotifyChanges(true);
}
