#pragma once
// The objects drawn over the picture of an image control and receiving its
// mouse input. TLayerCollection is the ordered list the control owns (first =
// bottom); TCustomLayer the base; TPositionedLayer a layer with a rectangle;
// TBitmapLayer draws a TBitmap32 into its rectangle; TRubberbandLayer is a
// frame with grips that moves and sizes another positioned layer.
//
// Mouse input goes to the topmost layer that wants it; a left press makes
// that layer own the mouse until all its buttons are released.
#include "kits/bitmap32/Bitmap32.h"
#include "kits/bitmap32/Bmp32_Image.h"

#include <QPainter>
#include <functional>
#include <memory>
#include <vector>

// Layer option bits.
constexpr uint32_t LOB_VISIBLE = 0x80000000u;      // drawn by the default layers stage
constexpr uint32_t LOB_GDI_OVERLAY = 0x40000000u;  // painted on the control after the buffer copy
constexpr uint32_t LOB_MOUSE_EVENTS = 0x20000000u; // takes part in hit testing
constexpr uint32_t LOB_NO_UPDATE = 0x10000000u;    // its changes do not repaint the control
constexpr uint32_t LOB_NO_CAPTURE = 0x08000000u;   // a left press on it does not make it the mouse owner

// Buttons held on a layer.
enum TLayerButton : uint8_t { lbLeft = 1, lbRight = 2, lbMiddle = 4 };

class TCustomLayer;

class TLayerCollection {
public:
    using TNotify = std::function<void()>;

    // owner may be none (layers without a control have no transform).
    explicit TLayerCollection(TCustomImage32 *owner = nullptr);
    ~TLayerCollection();
    TLayerCollection(const TLayerCollection &) = delete;
    TLayerCollection &operator=(const TLayerCollection &) = delete;

    // A new layer of class L in this collection.
    template <class L> L *Add() { return new L(this); }
    // Frees the layers from the last to the first, inside an update.
    void Clear();
    // Copies of every layer of source (same classes and settings).
    void Assign(const TLayerCollection &source);
    int Count() const { return static_cast<int>(m_items.size()); }
    TCustomLayer *Items(int index) const { return m_items.at(size_t(index)); }
    int IndexOf(const TCustomLayer *layer) const;

    // The first BeginUpdate fires OnChanging, the last EndUpdate OnChange;
    // an unpaired one fails the assertion "Unpaired EndUpdate".
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }
    void Changed();
    void Changing();

    // The topmost layer whose options share a bit with mask and whose hit
    // test passes; none when there is none.
    TCustomLayer *LayerAt(int x, int y, uint32_t mask) const;
    // Mouse dispatch; each gives the layer that handled the event.
    TCustomLayer *MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    TCustomLayer *MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    TCustomLayer *MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    bool MouseEvents = true;
    TCustomLayer *MouseOwner() const { return m_mouseOwner; }
    TCustomImage32 *Owner() const { return m_owner; }
    // The owner's picture transform brought up to date; none without owner.
    const TPictureTransform *Transform() const;
    // The cursor the mouse shows over the owner control.
    void SetScreenCursor(Qt::CursorShape shape);
    Qt::CursorShape ScreenCursor() const { return m_screenCursor; }

    TNotify OnChanging, OnChange, OnOverlayUpdate;

private:
    friend class TCustomLayer;
    void InsertItem(TCustomLayer *layer);
    void RemoveItem(TCustomLayer *layer);
    void MoveItem(int from, int to);

    std::vector<TCustomLayer *> m_items;
    TCustomLayer *m_mouseOwner = nullptr;
    int m_updateCount = 0;
    TCustomImage32 *m_owner;
    Qt::CursorShape m_screenCursor = Qt::ArrowCursor;
};

class TCustomLayer {
public:
    using TLayerNotify = std::function<void(TCustomLayer &sender)>;
    using THitCheckEvent = std::function<void(TCustomLayer &sender, int x, int y, bool &passed)>;
    using TMouseEvent = std::function<void(TCustomLayer &sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                           int y)>;
    using TMouseMoveEvent = std::function<void(TCustomLayer &sender, Qt::KeyboardModifiers shift, int x, int y)>;
    using TPaintLayerEvent = std::function<void(TCustomLayer &sender, TBitmap32 &buffer)>;

    // Inserts itself into the collection, when given, as the last layer.
    explicit TCustomLayer(TLayerCollection *collection);
    virtual ~TCustomLayer();
    TCustomLayer(const TCustomLayer &) = delete;
    TCustomLayer &operator=(const TCustomLayer &) = delete;

    // A new layer of the same class in collection, with this one's settings.
    virtual TCustomLayer *CloneInto(TLayerCollection *collection) const;
    virtual void AssignFrom(const TCustomLayer &source);

    TLayerCollection *Collection() const { return m_collection; }
    // Moves the layer to another collection (or none); it stops owning the
    // old collection's mouse.
    void SetCollection(TLayerCollection *collection);
    int Index() const;
    virtual void SetIndex(int index);
    void BringToFront();
    void SendToBack() { SetIndex(0); }

    uint32_t Options() const { return m_options; }
    void SetOptions(uint32_t v);
    bool Visible() const { return m_options & LOB_VISIBLE; }
    void SetVisible(bool v);
    bool MouseEvents() const { return m_options & LOB_MOUSE_EVENTS; }
    void SetMouseEvents(bool v);
    uint8_t MouseState() const { return m_mouseState; }

    void Changing();
    virtual void Changed();

    bool HitTest(int x, int y);
    void PaintTo(TBitmap32 &buffer);
    void AddWatcher(TCustomLayer *watcher);
    void RemoveWatcher(TCustomLayer *watcher);

    Qt::CursorShape Cursor = Qt::ArrowCursor;
    int Tag = 0;
    THitCheckEvent OnHitCheck;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TPaintLayerEvent OnPaint;
    TLayerNotify OnDestroy;

protected:
    friend class TLayerCollection;
    friend class TCustomImage32;
    virtual bool HitCheck(int x, int y) { (void)x, (void)y; return true; }
    virtual void LayerMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void LayerMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    virtual void LayerMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // A layer this one watches is being freed.
    virtual void LayerFreed(TCustomLayer *layer) { (void)layer; }
    virtual void Paint(TBitmap32 &buffer) { (void)buffer; }
    virtual void PaintOverlay(QPainter &painter) { (void)painter; }
    virtual TCustomLayer *MakeEmpty(TLayerCollection *collection) const { return new TCustomLayer(collection); }
    void SetScreenCursor(Qt::CursorShape shape);

    uint32_t m_options = LOB_VISIBLE;

private:
    bool m_forceUpdate = false;
    TLayerCollection *m_collection = nullptr;
    std::unique_ptr<std::vector<TCustomLayer *>> m_watchers;
    uint8_t m_mouseState = 0;
};

class TPositionedLayer : public TCustomLayer {
public:
    explicit TPositionedLayer(TLayerCollection *collection);

    const TFloatRect &Area() const { return m_area; }
    void SetArea(const TFloatRect &r);
    // Area is in picture co-ordinates, drawn through the control's transform.
    bool FollowsPicture() const { return m_followsPicture; }
    void SetFollowsPicture(bool v);
    // Area in control co-ordinates.
    TFloatRect AdjustedArea() const;

    void AssignFrom(const TCustomLayer &source) override;

protected:
    bool HitCheck(int x, int y) override;
    virtual void StoreArea(const TFloatRect &r) { m_area = r; }
    TCustomLayer *MakeEmpty(TLayerCollection *collection) const override { return new TPositionedLayer(collection); }

    TFloatRect m_area{0, 0, 64, 64};
    bool m_followsPicture = false;
};

class TBitmapLayer : public TPositionedLayer {
public:
    explicit TBitmapLayer(TLayerCollection *collection);

    TBitmap32 &Bitmap() { return m_bitmap; }
    // Hits only where the bitmap is not fully transparent.
    bool HitByAlpha = false;
    // Drawn only inside the control's picture.
    bool ClipToPicture = false;

    void AssignFrom(const TCustomLayer &source) override;

protected:
    bool HitCheck(int x, int y) override;
    void Paint(TBitmap32 &buffer) override;
    TCustomLayer *MakeEmpty(TLayerCollection *collection) const override { return new TBitmapLayer(collection); }

private:
    TBitmap32 m_bitmap;
};

// Makes the layer a veil over its area: a 3 x 3 bitmap of one colour,
// stretched linearly and blended at the master alpha (a white veil lightens
// what lies under it).
void MakeVeil(TBitmapLayer &layer, TColor32 colour, int masterAlpha);

// What a rubber-band drag changes.
enum TDragKind : uint8_t {
    dkNone = 0, dkMove = 1, dkLeft = 2, dkTop = 3, dkRight = 4, dkBottom = 5,
    dkTopLeft = 6, dkTopRight = 7, dkBottomLeft = 8, dkBottomRight = 9
};
enum TGripKind : uint8_t { gkCentre = 1, gkSides = 2, gkCorners = 4, gkFrame = 8 };

class TRubberbandLayer : public TPositionedLayer {
public:
    using TSizingEvent = std::function<void(TRubberbandLayer &sender, const TFloatRect &oldArea, TFloatRect &newArea,
                                            TDragKind dragKind, Qt::KeyboardModifiers shift)>;

    explicit TRubberbandLayer(TLayerCollection *collection);
    ~TRubberbandLayer() override;

    // The layer the band moves and sizes (not owned); none detaches it.
    TPositionedLayer *Target() const { return m_target; }
    void SetTarget(TPositionedLayer *target);

    TColor32 GripFrameColour = TColor32(0);
    TColor32 GripFillColour = TColor32(0xFFFFFF);
    uint8_t GripKinds = gkCentre | gkSides | gkCorners | gkFrame;
    int GripSize = 3;
    float MinimumWidth = 10, MaximumHeight = 0, MinimumHeight = 10, MaximumWidth = 0;
    TLayerNotify OnUserMove;
    TSizingEvent OnSizing;

    bool Dragging() const { return m_dragging; }
    TDragKind DragKind() const { return m_dragKind; }
    virtual TDragKind DragKindAt(int x, int y);
    static Qt::CursorShape CursorOf(TDragKind kind, Qt::CursorShape moveCursor);

    void AssignFrom(const TCustomLayer &source) override;

protected:
    bool HitCheck(int x, int y) override;
    void LayerMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void LayerMouseMove(Qt::KeyboardModifiers shift, int x, int y) override;
    void LayerMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void LayerFreed(TCustomLayer *layer) override;
    void Paint(TBitmap32 &buffer) override;
    void StoreArea(const TFloatRect &r) override;
    virtual void Sizing(const TFloatRect &oldArea, TFloatRect &newArea, TDragKind kind, Qt::KeyboardModifiers shift);
    TCustomLayer *MakeEmpty(TLayerCollection *collection) const override { return new TRubberbandLayer(collection); }

private:
    TPositionedLayer *m_target = nullptr;
    bool m_dragging = false;
    TDragKind m_dragKind = dkNone;
    TFloatRect m_startArea;
    TFloatPoint m_grabOffset;
};
