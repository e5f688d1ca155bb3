#pragma once
// TViewFrameForm: the preview window's page for a complex slide (also an
// image-based slide or a menu): the node's frame drawn by a node view
// control in a scroll box, its objects coming in with their wipes, or all at
// once while the viewer is docked. A click closes the viewer (not while it
// switches); a double click on the docked view makes it full screen.
#include "Src/Common/NodeViewControl_QV.h"
#include "Src/Editor/UI/Viewer/GenericViewF_QV.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QScrollArea;
class TFrameNodeData;

class TViewFrameForm : public QObject, public TGenericViewForm {
public:
    static std::unique_ptr<TViewFrameForm> Create(TFrameNodeData *node);
    ~TViewFrameForm() override;

    void SetParentControl(QWidget *control) override;
    void ReleasePage() override;
    QWidget *GetControl() const override;

    TNodeViewControl *View() const { return m_view.data(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TViewFrameForm(TFrameNodeData *node);
    TFrameNodeData *Frame() const;

    QPointer<QScrollArea> m_box;
    QPointer<TNodeViewControl> m_view;
};
