/*
 * Keeps an ordered list of layers drawn over an image control and routes its mouse input and
 * change notices. Layers join and leave a collection themselves through SetCollection, and the
 * collection only stores their pointers. Each layer brackets a change with Changing and Changed;
 * visible layers forward these to the collection, and its BeginUpdate/EndUpdate counter fires
 * OnChanging and OnChange only on the outermost pair. Mouse events go to the layer that owns the
 * mouse, or else to the topmost hit layer. A rubber band copies every area it stores into its
 * target and watches the target so it learns when the target is freed.
 */
#include "kits/bitmap32/Bmp32_Layers.h"

#include "kits/bitmap32/Transfers.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Unit name passed to the assertion in EndUpdate.
const char *const kBmp32LayersUnit = "kits\\bitmap32\\Bmp32_Layers";

// Gives the TLayerButton bit for a Qt button; any other button gives 0, so it neither sets nor
// clears a bit in a layer's mouse state.
uint8_t ButtonBit(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return lbLeft;
    case Qt::RightButton:
        return lbRight;
    case Qt::MiddleButton:
        return lbMiddle;
    default:
        return 0;
    }
}

}

// --- TLayerCollection ---

TLayerCollection::TLayerCollection(TCustomImage32 *owner) : m_owner(owner) {}

TLayerCollection::~TLayerCollection()
{
    // Nobody hears of the layers going.
    m_updateCount = 1;
    // With the count already at 1, Clear's BeginUpdate does not call Changing and its EndUpdate
    // only brings the count back to 1, so neither OnChanging nor OnChange fires.
    Clear();
}

void TLayerCollection::Clear()
{
    // Each delete runs the layer's destructor, which leaves the collection through RemoveItem and
    // pops it from m_items; that is what ends the loop. The nested updates this causes fire
    // nothing until the final EndUpdate.
    BeginUpdate();
    while (!m_items.empty()) delete m_items.back();
    EndUpdate();
}

// Assigning a collection to itself would clear it and leave nothing to copy, hence the guard. Each
// clone's constructor appends it, so the copies keep the source's order, and the outer update
// joins Clear and the clones into one OnChanging/OnChange pair.
void TLayerCollection::Assign(const TLayerCollection &source)
{
    if (&source == this) return;
    BeginUpdate();
    Clear();
    for (const TCustomLayer *layer : source.m_items) layer->CloneInto(this);
    EndUpdate();
}

// Linear search; -1 when the layer is not in this collection.
int TLayerCollection::IndexOf(const TCustomLayer *layer) const
{
    const auto it = std::find(m_items.begin(), m_items.end(), layer);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

// Nesting counter: for Begin, Begin, End, End, OnChanging fires on the first call and OnChange on
// the last.
void TLayerCollection::BeginUpdate()
{
    if (m_updateCount == 0) Changing();
    ++m_updateCount;
}

void TLayerCollection::EndUpdate()
{
    PV_ASSERT_MSG(m_updateCount > 0, QStringLiteral("Unpaired EndUpdate"), kBmp32LayersUnit, __LINE__);
    if (--m_updateCount == 0) Changed();
}

// Does not look at the update count, so a layer calling this directly fires OnChange even inside
// an update.
void TLayerCollection::Changed()
{
    if (OnChange) OnChange();
}

void TLayerCollection::Changing()
{
    if (OnChanging) OnChanging();
}

// Appending puts a new layer on top, since the last item is the topmost.
void TLayerCollection::InsertItem(TCustomLayer *layer)
{
    BeginUpdate();
    m_items.push_back(layer);
    EndUpdate();
}

// Dropping the mouse owner here keeps m_mouseOwner from pointing at a layer that is no longer
// listed; a layer not in the list is ignored.
void TLayerCollection::RemoveItem(TCustomLayer *layer)
{
    BeginUpdate();
    if (m_mouseOwner == layer) m_mouseOwner = nullptr;
    const auto it = std::find(m_items.begin(), m_items.end(), layer);
    if (it != m_items.end()) m_items.erase(it);
    EndUpdate();
}

// Does no bounds checks and no update bracketing; SetIndex clamps both indices and brackets the
// move. `to` is the position after the erase.
void TLayerCollection::MoveItem(int from, int to)
{
    TCustomLayer *layer = m_items[size_t(from)];
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, layer);
}

// Walks from the last item to the first, so the topmost match wins; HitTest is only called on
// layers whose options share a bit with mask.
TCustomLayer *TLayerCollection::LayerAt(int x, int y, uint32_t mask) const
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if (((*it)->Options() & mask) && (*it)->HitTest(x, y)) return *it;
    return nullptr;
}

TCustomLayer *TLayerCollection::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    TCustomLayer *layer = m_mouseOwner ? m_mouseOwner : LayerAt(x, y, LOB_MOUSE_EVENTS);
    // This branch can only run when no layer owns the mouse, because otherwise layer is the owner.
    // A left press on a hit layer without LOB_NO_CAPTURE then makes it the owner; a right press
    // with no owner reaches the hit layer but sets no bit and captures nothing.
    if (button == Qt::LeftButton && layer != m_mouseOwner && (!layer || !(layer->Options() & LOB_NO_CAPTURE))) {
        if (m_mouseOwner) m_mouseOwner->m_mouseState = 0;
        m_mouseOwner = layer;
    }
    if (m_mouseOwner) {
        // The owner records each button held on it, so MouseUp knows when every button has been
        // released.
        m_mouseOwner->m_mouseState |= ButtonBit(button);
        m_mouseOwner->LayerMouseDown(button, shift, x, y);
    } else if (layer) {
        // A layer that does not take the mouse (no-capture, or a press of
        // another button) still hears of the press.
        layer->LayerMouseDown(button, shift, x, y);
    }
    return layer;
}

TCustomLayer *TLayerCollection::MouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    // Moves also go to the owner while it holds the mouse, even outside its area; with no layer
    // the cursor falls back to the control's own cursor, or the arrow without an owner.
    TCustomLayer *layer = m_mouseOwner ? m_mouseOwner : LayerAt(x, y, LOB_MOUSE_EVENTS);
    if (layer)
        layer->LayerMouseMove(shift, x, y);
    else
        SetScreenCursor(m_owner ? m_owner->ControlCursor : Qt::ArrowCursor);
    return layer;
}

TCustomLayer *TLayerCollection::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    TCustomLayer *layer = m_mouseOwner ? m_mouseOwner : LayerAt(x, y, LOB_MOUSE_EVENTS);
    if (layer) {
        // Example: left down gives state 1, right down 3, left up 2 (still the owner), right up 0,
        // and only then is ownership released below.
        layer->m_mouseState &= uint8_t(~ButtonBit(button));
        layer->LayerMouseUp(button, shift, x, y);
    }
    if (m_mouseOwner && m_mouseOwner->m_mouseState == 0) m_mouseOwner = nullptr;
    return layer;
}

// Null when there is no owner control, which AdjustedArea takes as no transform.
const TPictureTransform *TLayerCollection::Transform() const { return m_owner ? &m_owner->Transform() : nullptr; }

// Records the shape even without an owner, and applies it to the owner control when there is one.
void TLayerCollection::SetScreenCursor(Qt::CursorShape shape)
{
    m_screenCursor = shape;
    if (m_owner) m_owner->setCursor(shape);
}

// --- TCustomLayer ---

TCustomLayer::TCustomLayer(TLayerCollection *collection) { SetCollection(collection); }

TCustomLayer::~TCustomLayer()
{
    // The handler runs while the layer is still in its collection and its watchers are still
    // registered.
    if (OnDestroy) OnDestroy(*this);
    if (m_watchers) {
        // A watcher may stop watching while it hears of it.
        const std::vector<TCustomLayer *> watchers = *m_watchers;
        // Watchers hear in the reverse order of registration, from a copy of the list.
        for (auto it = watchers.rbegin(); it != watchers.rend(); ++it) (*it)->LayerFreed(this);
    }
    // Leaving the collection last also clears its mouse owner when that was this layer.
    SetCollection(nullptr);
}

TCustomLayer *TCustomLayer::CloneInto(TLayerCollection *collection) const
{
    // MakeEmpty is virtual, so the clone has the source's class, and its constructor already adds
    // it to collection; the virtual AssignFrom then copies the settings.
    TCustomLayer *layer = MakeEmpty(collection);
    layer->AssignFrom(*this);
    return layer;
}

void TCustomLayer::AssignFrom(const TCustomLayer &source)
{
    Cursor = source.Cursor;
    Tag = source.Tag;
    // Event handlers are not copied; options go through SetOptions so the change is notified.
    SetOptions(source.m_options);
}

void TCustomLayer::SetCollection(TLayerCollection *collection)
{
    // Re-setting the same collection is a no-op; otherwise the held buttons are forgotten, because
    // the new collection has no capture for this layer.
    if (collection == m_collection) return;
    if (m_collection) m_collection->RemoveItem(this);
    m_collection = collection;
    m_mouseState = 0;
    if (m_collection) m_collection->InsertItem(this);
}

int TCustomLayer::Index() const { return m_collection ? m_collection->IndexOf(this) : -1; }

void TCustomLayer::SetIndex(int index)
{
    if (!m_collection) return;
    // Example: with 3 layers, an index of 7 becomes 2 and -1 becomes 0; BringToFront relies on
    // this by passing Count().
    index = std::clamp(index, 0, m_collection->Count() - 1);
    const int current = Index();
    if (index == current) return;
    // Reordering a hidden layer changes no picture, so only a visible one brackets the move with
    // an update.
    const bool visible = Visible();
    if (visible) m_collection->BeginUpdate();
    m_collection->MoveItem(current, index);
    if (visible) m_collection->EndUpdate();
}

void TCustomLayer::BringToFront()
{
    if (m_collection) SetIndex(m_collection->Count());
}

void TCustomLayer::SetOptions(uint32_t v)
{
    // Changing sees the old options and Changed the new ones, so a layer that becomes visible
    // fires only Changed.
    Changing();
    const bool wasVisible = Visible();
    m_options = v;
    // A layer that was just hidden must still leave the picture.
    m_forceUpdate = wasVisible && !Visible();
    Changed();
    // The flag only lives during this one Changed call.
    m_forceUpdate = false;
}

// Each setter changes only its own bit and keeps the other options.
void TCustomLayer::SetVisible(bool v) { SetOptions(v ? m_options | LOB_VISIBLE : m_options & ~LOB_VISIBLE); }
void TCustomLayer::SetMouseEvents(bool v) { SetOptions(v ? m_options | LOB_MOUSE_EVENTS : m_options & ~LOB_MOUSE_EVENTS); }

void TCustomLayer::Changing()
{
    // Hidden layers and layers with LOB_NO_UPDATE send no Changing to the collection.
    if (m_collection && Visible() && !(m_options & LOB_NO_UPDATE)) m_collection->Changing();
}

void TCustomLayer::Changed()
{
    if (!m_collection || (m_options & LOB_NO_UPDATE)) return;
    if (Visible() || m_forceUpdate)
        m_collection->Changed();
    else if ((m_options & LOB_GDI_OVERLAY) && m_collection->UpdateCount() == 0 && m_collection->OnOverlayUpdate)
        m_collection->OnOverlayUpdate();
}

bool TCustomLayer::HitTest(int x, int y)
{
    bool passed = HitCheck(x, y);
    // The handler receives HitCheck's verdict by reference and may overturn it either way.
    if (OnHitCheck) OnHitCheck(*this, x, y, passed);
    return passed;
}

void TCustomLayer::PaintTo(TBitmap32 &buffer)
{
    Paint(buffer);
    // The handler draws after the layer's own painting, so its drawing lies on top.
    if (OnPaint) OnPaint(*this, buffer);
}

void TCustomLayer::AddWatcher(TCustomLayer *watcher)
{
    // The list is created on first use and keeps each watcher once.
    if (!m_watchers) m_watchers = std::make_unique<std::vector<TCustomLayer *>>();
    if (std::find(m_watchers->begin(), m_watchers->end(), watcher) == m_watchers->end()) m_watchers->push_back(watcher);
}

void TCustomLayer::RemoveWatcher(TCustomLayer *watcher)
{
    if (!m_watchers) return;
    m_watchers->erase(std::remove(m_watchers->begin(), m_watchers->end(), watcher), m_watchers->end());
    // The list is freed when the last watcher leaves, so a layer with no watchers holds none.
    if (m_watchers->empty()) m_watchers.reset();
}

void TCustomLayer::SetScreenCursor(Qt::CursorShape shape)
{
    if (m_collection) m_collection->SetScreenCursor(shape);
}

void TCustomLayer::LayerMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (OnMouseDown) OnMouseDown(*this, button, shift, x, y);
}

void TCustomLayer::LayerMouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    // Hovering shows the layer's Cursor; LayerMouseUp below resets it to the arrow.
    SetScreenCursor(Cursor);
    if (OnMouseMove) OnMouseMove(*this, shift, x, y);
}

void TCustomLayer::LayerMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    SetScreenCursor(Qt::ArrowCursor);
    if (OnMouseUp) OnMouseUp(*this, button, shift, x, y);
}

// --- TPositionedLayer ---

TPositionedLayer::TPositionedLayer(TLayerCollection *collection) : TCustomLayer(collection)
{
    // Unlike the base layer, positioned layers take part in hit testing by default.
    m_options = LOB_VISIBLE | LOB_MOUSE_EVENTS;
}

void TPositionedLayer::AssignFrom(const TCustomLayer &source)
{
    TCustomLayer::AssignFrom(source);
    // Area and follow flag are only copied from another positioned layer; SetArea goes through the
    // virtual StoreArea.
    if (const auto *p = dynamic_cast<const TPositionedLayer *>(&source)) {
        SetFollowsPicture(p->m_followsPicture);
        SetArea(p->m_area);
    }
}

// Notifies even when the rectangle is unchanged.
void TPositionedLayer::SetArea(const TFloatRect &r)
{
    Changing();
    StoreArea(r);
    Changed();
}

void TPositionedLayer::SetFollowsPicture(bool v)
{
    if (v == m_followsPicture) return;
    Changing();
    m_followsPicture = v;
    Changed();
}

TFloatRect TPositionedLayer::AdjustedArea() const
{
    if (!m_followsPicture || !Collection()) return m_area;
    const TPictureTransform *t = Collection()->Transform();
    if (!t) return m_area;
    // Scales are fixed point with 65536 as 1.0: ScaleX 131072 and ShiftX 10 map a Left of 5 to 5 *
    // 2 + 10 = 20.
    auto x = [t](float v) { return float(double(v) * t->ScaleX / 65536.0 + t->ShiftX); };
    auto y = [t](float v) { return float(double(v) * t->ScaleY / 65536.0 + t->ShiftY); };
    return {x(m_area.Left), y(m_area.Top), x(m_area.Right), y(m_area.Bottom)};
}

bool TPositionedLayer::HitCheck(int x, int y)
{
    const TFloatRect a = AdjustedArea();
    // Half-open rectangle: the left and top edges hit, the right and bottom do not.
    return x >= a.Left && x < a.Right && y >= a.Top && y < a.Bottom;
}

// --- TBitmapLayer ---

TBitmapLayer::TBitmapLayer(TLayerCollection *collection) : TPositionedLayer(collection)
{
    // Any change to the bitmap becomes a change of the layer, so the control repaints.
    m_bitmap.OnChange = [this](TThreadPersistent &) { Changed(); };
}

void TBitmapLayer::AssignFrom(const TCustomLayer &source)
{
    TPositionedLayer::AssignFrom(source);
    if (const auto *b = dynamic_cast<const TBitmapLayer *>(&source)) {
        HitByAlpha = b->HitByAlpha;
        ClipToPicture = b->ClipToPicture;
        m_bitmap.Assign(&b->m_bitmap);
    }
}

// Maps the point into bitmap pixels by the area's size; w and h are at least 1 so a collapsed area
// cannot divide by zero. Example: area width 200, bitmap width 100, x 50 right of Left gives px
// 25.
bool TBitmapLayer::HitCheck(int x, int y)
{
    if (!TPositionedLayer::HitCheck(x, y)) return false;
    if (!HitByAlpha) return true;
    const TFloatRect a = AdjustedArea();
    const int w = std::max<int>(1, int(Numbers::Round(a.Right - a.Left)));
    const int h = std::max<int>(1, int(Numbers::Round(a.Bottom - a.Top)));
    const int px = int(Numbers::Round(double(x - a.Left) * m_bitmap.Width() / w));
    const int py = int(Numbers::Round(double(y - a.Top) * m_bitmap.Height() / h));
    // Passes only when a bit above the low 24 is set, that is when the pixel's top byte is
    // nonzero.
    return uint32_t(m_bitmap.GetPixelSafe(px, py)) > 0xFFFFFFu;
}

void TBitmapLayer::Paint(TBitmap32 &buffer)
{
    if (m_bitmap.Empty()) return;
    const TFloatRect a = AdjustedArea();
    // An area under half a pixel wide or high draws nothing.
    if (a.Right - a.Left < 0.5f || a.Bottom - a.Top < 0.5f) return;
    const TRect dest = RoundFloatRect(a, rrRound);
    TRect clip = buffer.GetBoundsRect();
    if (ClipToPicture && Collection() && Collection()->Owner()) {
        const QRect p = Collection()->Owner()->CachedArea();
        // QRect width and height are turned into an exclusive right and bottom for TRect.
        IntersectRects(clip, clip, TRect(p.x(), p.y(), p.x() + p.width(), p.y() + p.height()));
    }
    StretchTransfer(&buffer, dest, clip, &m_bitmap, m_bitmap.GetBoundsRect(), m_bitmap.StretchFilter(), m_bitmap.DrawMode(),
                    m_bitmap.OnPixelCombine);
}

void MakeVeil(TBitmapLayer &layer, TColor32 colour, int masterAlpha)
{
    TBitmap32 &b = layer.Bitmap();
    // The colour is stretched over the layer's whole area when painted, and the master alpha sets
    // how strongly it covers.
    b.SetSize(3, 3);
    b.ClearWithColor(colour);
    b.SetDrawMode(dmBlend);
    b.SetStretchFilter(sfLinear);
    b.SetMasterAlpha(masterAlpha);
}

// --- TRubberbandLayer ---

TRubberbandLayer::TRubberbandLayer(TLayerCollection *collection) : TPositionedLayer(collection)
{
    m_options = LOB_VISIBLE | LOB_MOUSE_EVENTS;
}

TRubberbandLayer::~TRubberbandLayer()
{
    // Stops the target from calling back into a band that no longer exists.
    if (m_target) m_target->RemoveWatcher(this);
}

// The target is not copied; a cloned band starts detached.
void TRubberbandLayer::AssignFrom(const TCustomLayer &source)
{
    TPositionedLayer::AssignFrom(source);
    if (const auto *r = dynamic_cast<const TRubberbandLayer *>(&source)) {
        GripFrameColour = r->GripFrameColour;
        GripFillColour = r->GripFillColour;
        GripKinds = r->GripKinds;
        GripSize = r->GripSize;
        MinimumWidth = r->MinimumWidth;
        MaximumHeight = r->MaximumHeight;
        MinimumHeight = r->MinimumHeight;
        MaximumWidth = r->MaximumWidth;
    }
}

void TRubberbandLayer::SetTarget(TPositionedLayer *target)
{
    if (target == m_target) return;
    if (m_target) m_target->RemoveWatcher(this);
    m_target = target;
    if (m_target) {
        // The fields are written directly rather than through SetArea, so nothing is written back
        // into the target.
        m_area = m_target->Area();
        m_followsPicture = m_target->FollowsPicture();
        m_target->AddWatcher(this);
        // The band's own changes repaint nothing: its target's do.
        m_options |= LOB_NO_UPDATE;
    } else {
        m_options &= ~LOB_NO_UPDATE;
    }
    // The band shows at its new place at once.
    if (Collection() && Visible()) Collection()->Changed();
}

// The target is being destroyed, so no RemoveWatcher call is made; clearing LOB_NO_UPDATE lets the
// band repaint on its own again.
void TRubberbandLayer::LayerFreed(TCustomLayer *layer)
{
    if (layer != m_target) return;
    m_target = nullptr;
    m_options &= ~LOB_NO_UPDATE;
}

void TRubberbandLayer::StoreArea(const TFloatRect &r)
{
    TPositionedLayer::StoreArea(r);
    // The target's SetArea notifies its own change, which repaints even while the band has
    // LOB_NO_UPDATE.
    if (m_target) m_target->SetArea(r);
}

TDragKind TRubberbandLayer::DragKindAt(int x, int y)
{
    // Example: GripSize 3 gives a reach of 4; for a rounded area 10..50 the right edge becomes 49,
    // so x 47, y 12 lies near the right and top edges and gives dkTopRight.
    const int d = GripSize + 1;
    TRect r = RoundFloatRect(AdjustedArea(), rrRound);
    --r.Right;
    --r.Bottom;
    const bool nearLeft = std::abs(r.Left - x) <= d, nearRight = std::abs(r.Right - x) <= d;
    const bool nearCentreX = std::abs((r.Left + r.Right) / 2 - x) <= d;
    const bool nearTop = std::abs(r.Top - y) <= d, nearBottom = std::abs(r.Bottom - y) <= d;
    const bool nearCentreY = std::abs((r.Top + r.Bottom) / 2 - y) <= d;
    // Corners are tested before sides and sides before the inside, so where grips overlap a corner
    // wins.
    if (GripKinds & gkCorners) {
        if (nearBottom && nearRight) return dkBottomRight;
        if (nearBottom && nearLeft) return dkBottomLeft;
        if (nearTop && nearRight) return dkTopRight;
        if (nearTop && nearLeft) return dkTopLeft;
    }
    if (GripKinds & gkSides) {
        if (nearRight && nearCentreY) return dkRight;
        if (nearBottom && nearCentreX) return dkBottom;
        if (nearLeft && nearCentreY) return dkLeft;
        if (nearTop && nearCentreX) return dkTop;
    }
    if ((GripKinds & gkCentre) && x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return dkMove;
    return dkNone;
}

Qt::CursorShape TRubberbandLayer::CursorOf(TDragKind kind, Qt::CursorShape moveCursor)
{
    switch (kind) {
    case dkMove:
        return moveCursor;
    case dkLeft:
    case dkRight:
        return Qt::SizeHorCursor;
    case dkTop:
    case dkBottom:
        return Qt::SizeVerCursor;
    case dkTopLeft:
    case dkBottomRight:
        return Qt::SizeFDiagCursor;
    case dkTopRight:
    case dkBottomLeft:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// With gkFrame alone the band is never hit, since DragKindAt then always gives dkNone.
bool TRubberbandLayer::HitCheck(int x, int y) { return DragKindAt(x, y) != dkNone; }

void TRubberbandLayer::LayerMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    // A second button pressed during a drag does not restart it.
    if (m_dragging) return;
    m_dragKind = DragKindAt(x, y);
    m_dragging = m_dragKind != dkNone;
    if (m_dragging) {
        m_startArea = m_area;
        const TFloatRect a = AdjustedArea();
        // Only a move keeps the grab offset; for resizing the pointer itself becomes the moved
        // edge.
        m_grabOffset = m_dragKind == dkMove ? TFloatPoint{x - a.Left, y - a.Top} : TFloatPoint{};
    }
    TPositionedLayer::LayerMouseDown(button, shift, x, y);
}

void TRubberbandLayer::LayerMouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    // Hovering only updates the cursor; OnMouseMove is not called in either branch of this method.
    if (!m_dragging) {
        m_dragKind = DragKindAt(x, y);
        SetScreenCursor(CursorOf(m_dragKind, Cursor));
        return;
    }
    float mx = x - m_grabOffset.X, my = y - m_grabOffset.Y;
    if (m_followsPicture) {
        const TFloatRect a = AdjustedArea();
        if (FloatRectIsEmpty(a)) return;
        // Maps the control point back into picture co-ordinates: area 0..100 drawn at 10..210 maps
        // 110 to 50. An empty drawn area would divide by zero, hence the return above.
        mx = m_area.Left + (mx - a.Left) / (a.Right - a.Left) * (m_area.Right - m_area.Left);
        my = m_area.Top + (my - a.Top) / (a.Bottom - a.Top) * (m_area.Bottom - m_area.Top);
    }
    // Every move is computed from the area at the press, so steps do not build up errors.
    float l = m_startArea.Left, t = m_startArea.Top, r = m_startArea.Right, b = m_startArea.Bottom;
    TFloatRect area;
    if (m_dragKind == dkMove) {
        area = {mx, my, mx + (r - l), my + (b - t)};
    } else {
        const bool left = m_dragKind == dkLeft || m_dragKind == dkTopLeft || m_dragKind == dkBottomLeft;
        const bool right = m_dragKind == dkRight || m_dragKind == dkTopRight || m_dragKind == dkBottomRight;
        const bool top = m_dragKind == dkTop || m_dragKind == dkTopLeft || m_dragKind == dkTopRight;
        const bool bottom = m_dragKind == dkBottom || m_dragKind == dkBottomLeft || m_dragKind == dkBottomRight;
        // A maximum not above the minimum is no maximum.
        auto limitLow = [](float &low, float high, float minimum, float maximum) {
            // Example with minimum 10 and the maximum at 0: right edge 50 and pointer 45 give
            // width 5, so low becomes 40. With a maximum of 30 and low 10, low becomes 20.
            if (high - low < minimum) low = high - minimum;
            if (minimum < maximum && maximum < high - low) low = high - maximum;
        };
        auto limitHigh = [](float low, float &high, float minimum, float maximum) {
            if (high - low < minimum) high = low + minimum;
            if (minimum < maximum && maximum < high - low) high = low + maximum;
        };
        if (left) {
            l = mx;
            limitLow(l, r, MinimumWidth, MaximumWidth);
        }
        if (right) {
            r = mx;
            limitHigh(l, r, MinimumWidth, MaximumWidth);
        }
        if (top) {
            t = my;
            limitLow(t, b, MinimumHeight, MaximumHeight);
        }
        if (bottom) {
            b = my;
            limitHigh(t, b, MinimumHeight, MaximumHeight);
        }
        area = {l, t, r, b};
    }
    // OnSizing may change the new area; when it ends up equal to the current one, neither SetArea
    // nor OnUserMove runs.
    Sizing(m_startArea, area, m_dragKind, shift);
    if (area == m_area) return;
    SetArea(area);
    if (OnUserMove) OnUserMove(*this);
}

void TRubberbandLayer::LayerMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    // Any button release ends the drag; the base call resets the cursor and fires OnMouseUp.
    m_dragging = false;
    TPositionedLayer::LayerMouseUp(button, shift, x, y);
}

void TRubberbandLayer::Sizing(const TFloatRect &oldArea, TFloatRect &newArea, TDragKind kind, Qt::KeyboardModifiers shift)
{
    if (OnSizing) OnSizing(*this, oldArea, newArea, kind, shift);
}

void TRubberbandLayer::Paint(TBitmap32 &buffer)
{
    const TRect r = RoundFloatRect(AdjustedArea(), rrRound);
    if (GripKinds & gkFrame) {
        // Two white then two black pixels; resetting the counter makes the pattern start at the
        // same place on every paint.
        buffer.SetStipple({clWhite32, clWhite32, clBlack32, clBlack32});
        buffer.StippleCounter = 0;
        buffer.StippleStep = 1;
        buffer.FrameRectStipple(r.Left, r.Top, r.Right, r.Bottom);
    }
    const int s = GripSize;
    // Each grip is a square of twice GripSize centred on the point, clipped to the buffer.
    auto grip = [&](int x, int y) {
        buffer.FillRectClipped(x - s, y - s, x + s, y + s, GripFillColour);
        buffer.FrameRectClipped(x - s, y - s, x + s, y + s, GripFrameColour);
    };
    if (GripKinds & gkCorners) {
        grip(r.Left, r.Top);
        grip(r.Right, r.Top);
        grip(r.Left, r.Bottom);
        grip(r.Right, r.Bottom);
    }
    if (GripKinds & gkSides) {
        const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
        grip(cx, r.Top);
        grip(cx, r.Bottom);
        grip(r.Left, cy);
        grip(r.Right, cy);
    }
}
