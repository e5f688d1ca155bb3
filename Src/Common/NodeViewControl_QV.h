#pragma once
// The control a complex slide is shown on. It holds one frame node at a time:
// the node's root object (the background) becomes its child widget, so the
// slide's objects are child widgets that paint themselves. Showing prepares
// every object once over a picture of the control's size and then lets the
// objects appear one after the other, each through the wipe chosen for it.
//
// Usual order for a caller (editor windows, previews, the replayer):
//
//     TNodeViewControl view(parent);
//     view.setGeometry(...); view.show();   // ShowNode needs a visible control
//     view.SetNodeData(node);               // attaches the node
//     view.ShowNode(0, false);              // prepares on first use, then the wipes
//     ...
//     view.ShowNode(0, true);               // again, reusing the prepared pictures, no wipes
//     view.HideNode();                      // or ReleaseNode(): frees the pictures
//     view.SetNodeData(nullptr);            // before the node goes away
//
// A viewer may abort an object's wipe (Escape, or a click on it): the objects
// still to come in that showing then appear at once.
//
// The control does not own the node. A node still attached when the control
// goes is detached first, so its objects are never freed with the control's
// children. User-interface thread only; the wipes run synchronously inside
// ShowNode.
#include <QWidget>

#include <memory>

class TBitmap;
class TCanvas;
class TFrameNodeData;

class TNodeViewControl : public QWidget {
public:
    // The checkerboard's squares and tile.
    static constexpr int kSquare = 27;
    static constexpr int kTile = 2 * kSquare;

    explicit TNodeViewControl(QWidget *parent = nullptr);
    ~TNodeViewControl() override;
    TNodeViewControl(const TNodeViewControl &) = delete;
    TNodeViewControl &operator=(const TNodeViewControl &) = delete;

    // The attached node, or nullptr.
    TFrameNodeData *Node() const { return m_node; }
    // The node's objects are prepared on this control (until ReleaseNode).
    bool Prepared() const { return m_prepared; }
    // True while ShowNode runs (a wipe may be on the screen).
    bool Showing() const { return m_showing; }
    // Whether the checkerboard is painted where no object covers the
    // control; off for a new control.
    bool ShowBackground() const { return m_showBackground; }
    void SetShowBackground(bool on);
    const TBitmap &Checkerboard() const { return *m_checkerboard; }

    // Attaches node (its root object becomes this control's child, and this
    // control the one objects invalidate on). A node attached before is
    // released and detached first. nullptr detaches the attached node (if
    // any) and clears the current view control and the highlighted object.
    void SetNodeData(TFrameNodeData *node);

    // Draws the checkerboard tile over the control's whole area.
    virtual void PaintBackground(TCanvas &canvas);
    // Detaches the node and frees its prepared pictures; Prepared := false.
    virtual void ReleaseNode();
    // Prepares every object of the node over bitmap (each composed over the
    // ones before it) and attaches the node; Prepared := true.
    virtual void PrepareNode(TBitmap *bitmap);
    // Shows the node's objects in list order: plain objects just appear,
    // pictures and texts come in through their own wipes (all at once with
    // immediate). Prepares first on a bitmap of the control's size unless
    // still prepared. The control must be visible and hold a node
    // (assertions). reserved is not used.
    virtual void ShowNode(int reserved, bool immediate);
    // Hides the control, then ReleaseNode.
    virtual void HideNode();

    // What the control paints itself (its objects paint themselves): the
    // checkerboard when ShowBackground is on, else nothing.
    void Paint(TCanvas &canvas);

    // A 54 x 54 tile of 4 bits per pixel: white squares top left and bottom
    // right, 0xC0C0C0 squares top right and bottom left.
    static std::unique_ptr<TBitmap> MakeCheckerboard();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Detach();

    TFrameNodeData *m_node = nullptr;
    std::unique_ptr<TBitmap> m_checkerboard;
    bool m_prepared = false;
    bool m_showBackground = false;
    bool m_showing = false;
};
