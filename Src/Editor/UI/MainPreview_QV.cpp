// The main window's side of the preview: the docked preview panel and the
// questions the preview window's commands ask about the window's focus.
#include "Src/Editor/UI/MainF_QV.h"

#include "Src/Editor/Components/quorixObjectListView.h"
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/PrjView_QV.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QTabWidget>

void TMainForm::DockPreview(QWidget *control)
{
    auto *caption = m_previewPanel->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    if (control) {
        if (TActionsDM *actions = ActionsDM()) actions->Action(QStringLiteral("ViewPreviewWindowAction"))->setChecked(true);
        m_folderTreePanel->show();
        if (m_dockedPreview && m_dockedPreview != control) DockPreview(nullptr);
        control->setParent(m_previewPanel);
        m_previewPanel->layout()->addWidget(control);
        m_dockedPreview = control;
        if (caption) caption->hide();
        control->show();
        m_previewPanel->show();
    } else if (m_dockedPreview) {
        m_previewPanel->layout()->removeWidget(m_dockedPreview);
        m_dockedPreview->hide();
        m_dockedPreview->setParent(nullptr);
        m_dockedPreview = nullptr;
        if (caption) caption->show();
        // The panel goes with the preview it held: left alone it would only
        // say that there is none, and its toggle, enabled only while a
        // preview is docked, could not take it away.
        m_previewPanel->hide();
        if (TActionsDM *actions = ActionsDM()) actions->Action(QStringLiteral("ViewPreviewWindowAction"))->setChecked(false);
    }
    UpdateUI();
}

bool TMainForm::IsBrowserFocused() const
{
    if (m_closing) return false;
    QWidget *focus = focusWidget();
    QWidget *view = m_browsers->currentWidget();
    return focus && view && view->isAncestorOf(focus);
}

bool TMainForm::IsStripFocused() const
{
    TPrjView *view = MainDM() ? MainDM()->GetPrjView() : nullptr;
    QWidget *focus = focusWidget();
    return view && focus && view->ListView() && view->ListView()->isAncestorOf(focus);
}

TQV_ListViewScrollBox *TMainForm::GetActiveListView() const
{
    QWidget *focus = focusWidget();
    if (!focus) return nullptr;
    if (IsBrowserFocused()) {
        for (QWidget *w = focus; w; w = w->parentWidget())
            if (auto *list = qobject_cast<TQV_ListViewScrollBox *>(w)) return list;
    }
    if (IsStripFocused()) {
        TPrjView *view = MainDM()->GetPrjView();
        return qobject_cast<TQV_ListViewScrollBox *>(view->ListView());
    }
    return nullptr;
}
