#include "Src/Common/NodeViewControl_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/WidgetBuffer.h"

#include <QPaintEvent>

namespace {
constexpr const char *kNodeViewControlQVUnit = "Src\\Common\\NodeViewControl_QV";
}

TNodeViewControl::TNodeViewControl(QWidget *parent) : QWidget(parent), m_checkerboard(MakeCheckerboard())
{
    // What the control does not paint lets its parent show, as the objects
    // do where they draw nothing; there is no erasing of its own.
    setAutoFillBackground(false);
}

TNodeViewControl::~TNodeViewControl()
{
    // The node owns its objects: they must not go with this widget's children.
    if (m_node && m_node->GetObjectCount() > 0) m_node->AttachToView(nullptr);
    m_node = nullptr;
    if (TQVObject::CurrentViewControl() == this) TQVObject::SetCurrentViewControl(nullptr);
    if (TQVObject::RootViewControl() == this) TQVObject::SetRootViewControl(nullptr);
}

std::unique_ptr<TBitmap> TNodeViewControl::MakeCheckerboard()
{
    auto tile = std::make_unique<TBitmap>(kTile, kTile, pf4bit);
    TCanvas &c = tile->Canvas();
    c.Brush().SetColor(TColor(0xFFFFFF));
    c.FillRect(TRect(0, 0, kSquare, kSquare));
    c.FillRect(TRect(kSquare, kSquare, kTile, kTile));
    c.Brush().SetColor(TColor(0xC0C0C0));
    c.FillRect(TRect(kSquare, 0, kTile, kSquare));
    c.FillRect(TRect(0, kSquare, kSquare, kTile));
    return tile;
}

void TNodeViewControl::SetShowBackground(bool on)
{
    if (m_showBackground == on) return;
    m_showBackground = on;
    update();
}

void TNodeViewControl::SetNodeData(TFrameNodeData *node)
{
    // A node still prepared here would keep its pictures and its root on this
    // control, and the next node would be taken for prepared.
    if (m_node && m_node != node) {
        ReleaseNode();
        Detach();
    }
    if (!node) {
        TQVObject::SetCurrentViewControl(nullptr);
        TQVObject::SetHighlightedObject(nullptr);
        return;
    }
    m_node = node;
    m_node->AttachToView(this);
    TQVObject::SetCurrentViewControl(this);
}

void TNodeViewControl::Detach()
{
    if (!m_node) return;
    m_node->AttachToView(nullptr);
    m_node = nullptr;
}

void TNodeViewControl::Paint(TCanvas &canvas)
{
    if (m_showBackground) PaintBackground(canvas);
}

void TNodeViewControl::PaintBackground(TCanvas &canvas)
{
    for (int a = 0; a <= width() / kTile; ++a)
        for (int b = 0; b <= height() / kTile; ++b) canvas.Draw(kTile * a, kTile * b, *m_checkerboard);
}

void TNodeViewControl::paintEvent(QPaintEvent *event)
{
    const TRect area = FromQRect(event->rect());
    TWidgetBuffer buffer(true);
    buffer.SetArea(area);
    Paint(buffer.Canvas());
    buffer.Present(this, area);
}

void TNodeViewControl::PrepareNode(TBitmap *bitmap)
{
    PV_ASSERT(m_node != nullptr, kNodeViewControlQVUnit, 160);
    m_node->PrepareRender(bitmap, 2);
    m_node->AttachToView(this);
    m_prepared = true;
}

void TNodeViewControl::ReleaseNode()
{
    if (!m_node) return;
    m_node->AttachToView(nullptr);
    m_node->ReleaseRender();
    m_prepared = false;
}

void TNodeViewControl::ShowNode(int, bool immediate)
{
    m_showing = true;
    const ScopeGuard done([this] { m_showing = false; });
    PV_ASSERT(isVisible(), kNodeViewControlQVUnit, 184);
    PV_ASSERT(m_node != nullptr, kNodeViewControlQVUnit, 186);
    if (!m_prepared) {
        TBitmap picture(width(), height(), pf24bit);
        PrepareNode(&picture);
    } else {
        // Showing again replays the entrance: every object comes in anew
        // rather than wiping over itself.
        m_node->Objects().HideAll();
    }
    PV_ASSERT(m_prepared, kNodeViewControlQVUnit, 200);
    TQVMediaObject::SkipTransitions = false;
    TQVObjectList &objects = m_node->Objects();
    for (int i = 0; i < objects.Count(); ++i) objects.GetObject(i)->ShowObject(false, !immediate);
}

void TNodeViewControl::HideNode()
{
    setVisible(false);
    ReleaseNode();
}
