#pragma once
// Frame objects: the rectangles a complex slide is made of, nested inside each
// other. Each is a custom-drawn child widget that carries its geometry, its
// anchors and its settings in a property list. The plain object and the
// border object show nothing in a show; they hold other objects and place
// them. Objects that show pictures and text derive from TQVObject.
//
// Properties of every frame object (no parent list):
//   ObjectType  "Type"    integer, no default, always saved
//   Left, Top             integer, default 0
//   Width, Height         integer, no default, always saved
//   ParentIdx             integer, default -1
//   AnchorLeftObjectIdx, AnchorRightObjectIdx (key "AnchorRigthObjectIdx"),
//   AnchorTopObjectIdx, AnchorBottomObjectIdx   integer, default -1
//   AnchorLeftToRightSide, AnchorRightToLeftSide, AnchorTopToBottomSide,
//   AnchorBottomToTopSide                       boolean, default false
// A border object adds LeftSize, RightSize, TopSize, BottomSize (integer,
// default 0): the margins its anchored children keep from its edges.
//
// Geometry lives twice: in the widget, which the getters read, and in the
// properties, which the setters write along with it. The place in the tree
// and the anchors are widget and object references at run time and object
// indexes in the properties; SaveToIni writes the references as indexes, the
// frame node's linking turns indexes back into references.
//
// Anchors: each side may be anchored to the same or the opposite side of
// another object (a sibling, or the parent for the same side). A layout calls
// ClearResolvedSides on every object, marks the root's sides resolved, then
// runs passes of ResolveLeft/Right/Top/Bottom over all objects in list order.
// Anchor references are guarded: an anchor object that goes frees the side.
//
// Content cache: level 0 nothing loaded, 1 content loaded, 2 prepared for
// display; SetPrepareLevel moves one step at a time.
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "platform/base/LazyFunction.h"
#include "platform/graphics/WidgetBuffer.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class QMouseEvent;
class TBitmap;
class TCanvas;
class TFastMemIniFile;
class TPrjData;
class TQVNodeData;
class TQVObjectList;

// Type codes, stored as the property ObjectType ("Type").
enum TObjectType : int { otSimple = 0, otBorder = 1, otMedia = 2, otImage = 3, otText = 4 };

// What a frame object needs of the node holding it: the node's object list.
// The frame node implements it; a node without it is no frame node.
class IFrameObjectHost {
public:
    virtual TQVObjectList &FrameObjects() = 0;

protected:
    ~IFrameObjectHost() = default;
};

class TQVObject : public QWidget {
public:
    enum TSide { sdLeft, sdRight, sdTop, sdBottom };

    // The only way to make an object from a type code. frameNode, when given,
    // must be a frame node (assertion, Src\Common\QVObject_QV line 330); its
    // list is the parent list handed to the class. Codes without a class
    // (QVObjectTypes_QV) are the program error "Unknown type" at "45693". The
    // object is bound to frameNode, has no parent and is in no list.
    static std::unique_ptr<TQVObject> CreateMediaObjectType(int typeCode, TQVNodeData *frameNode);
    // A plain object at (0, 0), 100 x 70. allowed false is the assertion "This
    // must not be called directly. Use CreateMediaObjectType" (line 531).
    // Plain and border objects take no parent list.
    static std::unique_ptr<TQVObject> CreateObject(bool allowed, TPropValueList *parentList);
    // Built on first use, shared by all plain objects.
    static TPropDescrList &ObjectDescriptors();

    ~TQVObject() override;

    // Set by the transitions preview on objects it does not want to see.
    bool NoShow = false;
    // The objects the sides are anchored to (the anchors dialog sets them
    // directly; the setters below check them). Null = the side is free.
    QPointer<TQVObject> AnchorLeft;
    QPointer<TQVObject> AnchorRight;
    QPointer<TQVObject> AnchorTop;
    QPointer<TQVObject> AnchorBottom;

    TPropValueList &Props() const { return *m_props; }
    // Puts list (of this object's descriptors) in place of the object's
    // property list and hands the old one back: a dialog keeps a copy while
    // the user tries settings out on the object, and one of the two lists
    // stays with the object in the end.
    std::unique_ptr<TPropValueList> ReplaceProps(std::unique_ptr<TPropValueList> list);
    int PrepareLevel() const { return m_prepareLevel; }

    // ---- binding and identity ----
    // Notification of changes is on exactly when node belongs to a project
    // that notifies.
    void BindToFrameNode(TQVNodeData *node);
    TQVNodeData *FrameNode() const { return m_frameNode; }
    TPrjData *GetProject() const;
    // Index in the frame node's object list; -1 for null, for an object not
    // in it, and without a frame node.
    int IndexOfObject(const TQVObject *object) const;
    // Null for the background object (which must be object 0: assertion
    // "3465546", line 933) and for an object whose parent is no frame object;
    // else the parent object.
    TQVObject *GetParentObject() const;
    // Makes parent the object's parent widget (null: none), keeping whether
    // it is shown. A parent that is the object itself or lies inside it would
    // close a loop: it is refused (false) and nothing changes.
    bool SetParentControl(QWidget *parent);
    // True when making parent the parent of child would close a loop.
    static bool WouldLoop(const QWidget *child, const QWidget *parent);
    // The object's own visibility; it shows only while it has a parent (a
    // frame object never becomes a window of its own).
    void setVisible(bool visible) override;
    bool GetVisible() const { return m_visible; }

    virtual int GetObjectType() const;
    virtual QString GetKindName() const;
    virtual QString GetDisplayText() const;
    // "<kind>: <name + blank when named><display text> at L,T size W,H".
    QString GetDescription() const;

    // ---- geometry (setters write the property and the widget) ----
    int GetLeft() const;
    int GetTop() const;
    int GetWidth() const;
    int GetHeight() const;
    void SetLeft(int value);
    void SetTop(int value);
    void SetWidth(int value);
    void SetHeight(int value);
    int GetRight() const { return GetLeft() + GetWidth(); }
    int GetBottom() const { return GetTop() + GetHeight(); }
    // Writes the widget's bounds into the properties.
    void StoreBounds();
    // With the left (top) side anchored the size follows, else the object moves.
    void SetRightEdge(int x);
    void SetBottomEdge(int y);
    // Left (Top) summed over the object and its parents up to, not including,
    // the root view control (or the top).
    int GetViewLeft() const;
    int GetViewTop() const;
    // Sets the widget's bounds; when the object lies on the current view
    // control, first invalidates the view where it will be.
    void SetBounds(int left, int top, int width, int height);

    // ---- anchors ----
    // Anchor a side (null frees it) and set its opposite-side flag. Anchoring
    // to an object whose anchors lead back here, or to the opposite side of
    // the parent, is the assertion "must not anchor to opposite site on
    // parent" (lines 894, 903, 912, 921).
    void SetAnchorLeft(TQVObject *object, bool toOppositeSide);
    void SetAnchorRight(TQVObject *object, bool toOppositeSide);
    void SetAnchorTop(TQVObject *object, bool toOppositeSide);
    void SetAnchorBottom(TQVObject *object, bool toOppositeSide);
    bool GetAnchorLeftToRightSide() const;
    bool GetAnchorRightToLeftSide() const;
    bool GetAnchorTopToBottomSide() const;
    bool GetAnchorBottomToTopSide() const;
    void SetAnchorLeftToRightSide(bool value);
    void SetAnchorRightToLeftSide(bool value);
    void SetAnchorTopToBottomSide(bool value);
    void SetAnchorBottomToTopSide(bool value);
    // True when other's anchors, followed from anchor to anchor, reach this
    // object. Anchors read from files may loop; each object is followed once.
    bool DependsOn(const TQVObject *other) const;

    // ---- layout rules ----
    void ClearResolvedSides();
    // The root's sides: resolved before the passes start.
    void MarkSidesResolved();
    bool IsSideResolved(TSide side) const { return m_resolved[side]; }
    // Each places its side from its anchor once the anchor's same side is
    // resolved; a side anchored to the opposite side of the parent is an
    // assertion failure (lines 696, 733, 770, 807).
    void ResolveLeft();
    void ResolveRight();
    void ResolveTop();
    void ResolveBottom();
    // How many times a side rule above ran, over the process: the work of
    // the layouts, which tests hold against the number of objects.
    static qint64 SideRulesRun();

    // ---- content cache and drawing ----
    // Steps towards level; going up to 2 with a bitmap also draws the object
    // onto it at its Left, Top. An object at 2 is not drawn again.
    void SetPrepareLevel(int level, TBitmap *bitmap);
    // Level 0 for the object and every frame object inside it.
    void ResetPrepareLevels();
    virtual void LoadContent(TBitmap *background);
    virtual void PrepareContent(TBitmap *background);
    // Level 2 required (assertion, line 1252).
    virtual void UnprepareContent();
    // Level 1 required (assertion, line 1246).
    virtual void UnloadContent();
    virtual void DrawTo(int x, int y, TCanvas &canvas);
    virtual void ApplyAutoSize();
    // The object's own entry transition over target; the base has none.
    virtual bool CreateTransition(QWidget *target, int reserved, bool immediate);
    // With resetBounds the bounds are set again (invalidating the view); then
    // the object is shown.
    virtual void ShowObject(bool resetBounds, bool animate);

    // ---- persistence and copying ----
    // The "Type" of object objIdx of node nodeIdx; a missing key is the
    // assertion "No type found in section <section>" (line 956).
    static int ReadObjectType(TFastMemIniFile &ini, int nodeIdx, int objIdx);
    // The properties, then the widget's bounds from them. Parent and anchors
    // are linked by the frame node once all objects are read.
    virtual void LoadFromIni(TFastMemIniFile &ini, int nodeIdx, int objIdx);
    // The properties with what StoreForSave gives them: type and bounds from
    // the object, parent and anchors as indexes. The object is not changed.
    void SaveToIni(TFastMemIniFile &ini, int nodeIdx, int objIdx);
    // Properties (taken as how says), bounds, mouse handlers, visibility,
    // enabled state and parent of source; anchors are left to the frame node.
    virtual void AssignObject(TQVObject &source, TCopyValues how = TCopyValues::Effective);
    bool IsModified() const;
    // Only false; true is an assertion failure (line 1283).
    void SetModified(bool value);
    void DropUnassigned();

    // Mouse handlers (the editor's designer sets them).
    TLazyFunction<void(TQVObject *, QMouseEvent *)> OnMouseDown;
    TLazyFunction<void(TQVObject *, QMouseEvent *)> OnMouseUp;
    TLazyFunction<void(TQVObject *, QMouseEvent *)> OnMouseMove;
    TLazyFunction<void(TQVObject *)> OnClick;

    // ---- process-wide state ----
    // The node view control objects are placed on (null detaches): the end
    // of the view-coordinate and anchor walks.
    static void SetRootViewControl(QWidget *control);
    static QWidget *RootViewControl();
    // The view control that last took a node; SetBounds invalidates on it.
    static void SetCurrentViewControl(QWidget *control);
    static QWidget *CurrentViewControl();
    // The designer root: objects strictly inside it are outlined.
    static void SetHighlightedObject(TQVObject *object);
    static TQVObject *HighlightedObject();
    // 1 while the complex-slide editor shows the slide, 0 in the viewer.
    static void SetOutlineMode(int mode);
    static int OutlineMode();
    // The complex-slide editor's paint-test switch; off at start-up.
    static void SetPaintTestMode(bool on);
    static bool PaintTestMode();

    // ---- Qt's request to polish a new widget ----
    // Qt posts every new widget a request to polish it, which an object lets
    // pass unheeded: it is polished when it first shows, as every widget
    // shown is. A widget freed while its request still waits makes Qt search
    // every waiting event for its own, so a command that makes thousands of
    // objects and frees them again (a show read and freed, a copy of a
    // project) searched thousands of events for each.
    // True while the object's request waits.
    bool AwaitsPolishRequest() const;
    // Lets every waiting request pass at once, in one walk over the queue:
    // the objects made until now are then freed without a search each.
    static void PassPolishRequests();
    // How many objects were freed while their request waited, over the
    // process: the searches of the queue, which tests hold against the
    // objects a command frees.
    static qint64 FreedAwaitingPolish();

protected:
    // A plain object on descrs (the class's descriptor list): (0, 0),
    // 100 x 70, see-through where it paints nothing.
    explicit TQVObject(TPropDescrList &descrs);

    // Writes into props, a copy of the object's properties that SaveToIni
    // saves, the values the object holds elsewhere than in its properties.
    // Kinds add theirs after the base's.
    virtual void StoreForSave(TPropValueList &props) const;

    // Paints the object on Canvas(): its outline in the editor and the
    // paint-test pattern.
    virtual void Paint();
    // The widget's canvas during Paint, in widget coordinates (only then).
    TCanvas &Canvas();
    // How far below the designer root's outline this object draws its own:
    // -1 when it does not lie inside the designer root, else the height of
    // its subtree of frame objects.
    int GetOutlineDepth() const;
    // A typed property of this object's list.
    int IntProp(const QString &name) const;
    void SetIntProp(const QString &name, int value);
    bool BoolProp(const QString &name) const;
    void SetBoolProp(const QString &name, bool value);

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    friend class TQVObjectList;

    QPointer<TQVObject> &AnchorRef(TSide side);
    TQVObject *Anchor(TSide side) const;
    void SetAnchor(TSide side, TQVObject *object, bool toOppositeSide, int assertLine);
    // The sides' shared rule; the anchor's coordinate for the side is chosen
    // by the caller's functions.
    void ResolveSide(TSide side);

    std::unique_ptr<TPropValueList> m_props;
    int m_prepareLevel = 0;
    TQVNodeData *m_frameNode = nullptr;
    bool m_resolved[4] = {false, false, false, false};
    bool m_pressed = false;
    // Shown whenever it has a parent (the framework's Visible).
    bool m_visible = true;
    // The buffer of the paint under way.
    TWidgetBuffer *m_paintBuffer = nullptr;
    // The list that holds the object; it leaves it when it goes.
    TQVObjectList *m_list = nullptr;
    // Whether Qt's request to polish the object may still wait: until it
    // comes, or until every request waiting in the round the object was
    // made in has been let pass.
    bool m_polishAwaited = true;
    quint32 m_polishRound = 0;
};

class TQVBorderObject : public TQVObject {
public:
    // A border object with all sizes 0; no parent list.
    static std::unique_ptr<TQVObject> CreateObject(bool allowed, TPropValueList *parentList);
    // The plain descriptors and the four sizes.
    static TPropDescrList &BorderDescriptors();

    int GetObjectType() const override;
    QString GetKindName() const override;

    int GetLeftSize() const;
    int GetRightSize() const;
    int GetTopSize() const;
    int GetBottomSize() const;
    // In this argument order.
    void SetBorderSizes(int left, int right, int top, int bottom);

protected:
    explicit TQVBorderObject(TPropDescrList &descrs);
    // The outline, then in paint-test mode the four margins hatched grey.
    void Paint() override;
};
