#pragma once
// The run-time designer: a tree of live widgets becomes a design surface. The
// user selects a control with the mouse, drags it inside its parent, resizes
// it with eight grab handles and places new controls by clicking. The
// designer knows nothing of what the controls are; it swaps their four
// mouse and click handlers for its own while attached (through an adapter
// that knows where a control class keeps them) and gives the saved ones back
// when detached, and it reports what happened through its events.
//
// Usual order for an owner:
//
//     TqxHandlerAdapter<TMyControl> adapter;
//     TqxControlsDesigner designer(adapter);
//     designer.OnMoved = ...;
//     designer.AttachTo(root);    // root and every widget inside it hooked
//     ...                         // the user designs
//     designer.AttachTo(nullptr); // before the controls change parents or go
//
// The pressed control receives the mouse moves until the release (Qt's
// implicit grab), so a move is followed from the control's own handlers. Only
// the left button moves, resizes and inserts; the right button only selects,
// so that a context menu opened by it leaves no move under way. The screen
// cursor is the application's override cursor. No grid snapping is done.
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QMouseEvent;
class TqxControlsDesigner;

// The designer's handlers for one control.
struct TqxMouseHandlers {
    std::function<void(QWidget *sender, QMouseEvent *event)> MouseDown;
    std::function<void(QWidget *sender, QMouseEvent *event)> MouseUp;
    std::function<void(QWidget *sender, QMouseEvent *event)> MouseMove;
    std::function<void(QWidget *sender)> Click;
};

// The handlers a control carried before it was hooked; what they are is the
// adapter's business.
class TOldHandlers {
public:
    virtual ~TOldHandlers() = default;
};

// How the designer reaches the four handlers of the controls it works on.
class IqxHandlerAdapter {
public:
    virtual ~IqxHandlerAdapter() = default;
    // Whether control carries the four handlers. Widgets that do not (and
    // what lies inside them) are left alone by the designer.
    virtual bool Hookable(const QWidget *control) const = 0;
    // Gives control the designer's handlers and returns the ones it had.
    virtual std::unique_ptr<TOldHandlers> Swap(QWidget *control, const TqxMouseHandlers &handlers) = 0;
    // Gives control back what Swap returned for it.
    virtual void Restore(QWidget *control, TOldHandlers &old) = 0;
};

// The adapter for a widget class T with the public members OnMouseDown,
// OnMouseUp, OnMouseMove (std::function<void(T *, QMouseEvent *)>) and
// OnClick (std::function<void(T *)>).
template <class T>
class TqxHandlerAdapter final : public IqxHandlerAdapter {
public:
    bool Hookable(const QWidget *control) const override { return dynamic_cast<const T *>(control) != nullptr; }

    std::unique_ptr<TOldHandlers> Swap(QWidget *control, const TqxMouseHandlers &handlers) override
    {
        T *t = dynamic_cast<T *>(control);
        auto saved = std::make_unique<Saved>();
        saved->Click = std::move(t->OnClick);
        saved->Down = std::move(t->OnMouseDown);
        saved->Up = std::move(t->OnMouseUp);
        saved->Move = std::move(t->OnMouseMove);
        // A handler may detach the designer, which replaces the very handler
        // that runs: the shared copy keeps the designer's function alive
        // until it returns.
        auto h = std::make_shared<const TqxMouseHandlers>(handlers);
        t->OnClick = [h](T *sender) {
            auto keep = h;
            if (keep->Click) keep->Click(sender);
        };
        t->OnMouseDown = [h](T *sender, QMouseEvent *event) {
            auto keep = h;
            if (keep->MouseDown) keep->MouseDown(sender, event);
        };
        t->OnMouseUp = [h](T *sender, QMouseEvent *event) {
            auto keep = h;
            if (keep->MouseUp) keep->MouseUp(sender, event);
        };
        t->OnMouseMove = [h](T *sender, QMouseEvent *event) {
            auto keep = h;
            if (keep->MouseMove) keep->MouseMove(sender, event);
        };
        return saved;
    }

    void Restore(QWidget *control, TOldHandlers &old) override
    {
        T *t = dynamic_cast<T *>(control);
        auto &saved = static_cast<Saved &>(old);
        t->OnClick = std::move(saved.Click);
        t->OnMouseDown = std::move(saved.Down);
        t->OnMouseUp = std::move(saved.Up);
        t->OnMouseMove = std::move(saved.Move);
    }

private:
    struct Saved final : TOldHandlers {
        decltype(T::OnClick) Click;
        decltype(T::OnMouseDown) Down;
        decltype(T::OnMouseUp) Up;
        decltype(T::OnMouseMove) Move;
    };
};

// A grab handle: 9 x 9, white with a black outline, its cursor telling the
// direction it resizes in.
class TCornerThing : public QWidget {
public:
    enum TPosition { TopLeft, TopMiddle, TopRight, MiddleLeft, MiddleRight, BottomLeft, BottomMiddle, BottomRight };
    static constexpr int kSize = 9;

    explicit TCornerThing(TPosition position);
    TPosition Position() const { return m_position; }

    std::function<void(TCornerThing *, QMouseEvent *)> OnMouseDown;
    std::function<void(TCornerThing *, QMouseEvent *)> OnMouseUp;
    std::function<void(TCornerThing *, QMouseEvent *)> OnMouseMove;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    TPosition m_position;
};

class TqxControlsDesigner : public QObject {
public:
    enum TState { dsIdle = 0, dsMoving = 1, dsResizing = 2, dsInserting = 3 };
    // SavedCursor: nothing saved; the screen cursor: no override cursor.
    static constexpr int kNothingSaved = -1;
    static constexpr int kNoOverride = -2;

    // adapter must outlive the designer.
    explicit TqxControlsDesigner(IqxHandlerAdapter &adapter, QObject *owner = nullptr);
    // Restores the saved cursor and detaches.
    ~TqxControlsDesigner() override;
    TqxControlsDesigner(const TqxControlsDesigner &) = delete;
    TqxControlsDesigner &operator=(const TqxControlsDesigner &) = delete;

    // Detaches from the current root when root differs (every control gets
    // its own handlers back), then hooks root and every widget inside it.
    // nullptr only detaches.
    void AttachTo(QWidget *root);
    QWidget *RootControl() const { return m_root; }

    // Selects control (nullptr: none): the handles show around it, in its
    // parent, or hide; OnSelect.
    void Select(QWidget *control);
    QWidget *SelectedControl() const { return m_selected; }
    // The next left-button release over the root or a control inside it
    // makes a new control there (OnCreateControl); the cursor is a cross
    // until then.
    void StartInsert();
    // Puts the handles around the selection (nothing without one).
    void PlaceHandles();

    TState State() const { return m_state; }
    int SavedCursor() const { return m_savedCursor; }
    TCornerThing *Handle(TCornerThing::TPosition position);
    TCornerThing *DraggedHandle() const { return m_draggedHandle; }

    int GridOffsetX() const { return m_gridOffsetX; }
    int GridOffsetY() const { return m_gridOffsetY; }
    int GridStepX() const { return m_gridStepX; }
    int GridStepY() const { return m_gridStepY; }
    void SetGridOffsetX(int value);
    void SetGridOffsetY(int value);
    void SetGridStepX(int value);
    void SetGridStepY(int value);

    // The screen cursor: the override cursor's shape, or kNoOverride.
    static int ScreenCursor();

    // Asked for the new control of an insertion: sender is the control
    // released over, (x, y) the point in it. May give none.
    std::function<QWidget *(QWidget *sender, int x, int y)> OnCreateControl;
    std::function<void(TqxControlsDesigner &)> OnSelect;
    std::function<void(TqxControlsDesigner &)> OnRootMouseDown;
    std::function<void(TqxControlsDesigner &)> OnResized;
    std::function<void(TqxControlsDesigner &)> OnResizing;
    std::function<void(TqxControlsDesigner &)> OnMoving;
    std::function<void(TqxControlsDesigner &)> OnMoved;

private:
    struct Hooked {
        QPointer<QWidget> Control;
        std::unique_ptr<TOldHandlers> Old;
    };

    void Hook(QWidget *root);
    void HookChildren(QWidget *control);
    void Unhook();
    TqxMouseHandlers ObjectHandlers();
    TqxMouseHandlers RootHandlers();

    void ObjectMouseDown(QWidget *sender, QMouseEvent *event);
    void ObjectMouseUp(QWidget *sender, QMouseEvent *event);
    void ObjectMouseMove(QWidget *sender, QMouseEvent *event);
    void RootMouseDown(QWidget *sender, QMouseEvent *event);
    void RootMouseMove(QWidget *sender, int x, int y);
    void HandleMouseDown(TCornerThing *handle, QMouseEvent *event);
    void HandleMouseMove(TCornerThing *handle, QMouseEvent *event);
    void HandleMouseUp(TCornerThing *handle, QMouseEvent *event);
    void Insert(QWidget *sender, int x, int y);

    void ShowHandles();
    void HideHandles();
    bool IsDragged(std::initializer_list<TCornerThing::TPosition> positions) const;
    int LeftX() const;
    int RightX() const;
    int TopY() const;
    int BottomY() const;

    void SetScreenCursor(int cursor);
    void GridChanged() {}

    IqxHandlerAdapter &m_adapter;
    QPointer<QWidget> m_selected;
    QPointer<QWidget> m_root;
    TCornerThing *m_draggedHandle = nullptr;
    std::array<QPointer<TCornerThing>, 8> m_handles;
    TState m_state = dsIdle;
    int m_savedCursor = kNothingSaved;
    // The override cursor this designer set and has not taken back.
    bool m_ownsOverride = false;
    std::unique_ptr<TOldHandlers> m_rootOld;
    QPoint m_handleGrab;
    QPoint m_moveGrab;
    std::vector<Hooked> m_savedHandlers;
    int m_gridOffsetX = 0, m_gridOffsetY = 0, m_gridStepX = 0, m_gridStepY = 0;
};
