/*
 * Implements frame objects: widgets whose layout lives in a property list (position, size, parent
 * index, and per side an anchor object with an opposite-side flag), plus a border subclass with
 * four edge sizes. CreateMediaObjectType picks the class from the type table and binds the object
 * to its frame node, which then hears of its changes. Geometry setters write the property, then
 * the widget through SetBounds, which clamps and repaints the current view. ResolveSide applies a
 * side's anchor rule only once the anchor's same side is resolved, so callers repeat passes.
 * Saving writes a refreshed copy of the properties, with objects turned into list indexes.
 */
#include "Src/Common/QVObject_QV.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Common/QVObjectList_Prj.h"
#include "Src/Common/QVObjectTypes_QV.h"
#include "Src/Pool/FastIniFile.h"
#include "Src/Pool/quorixError.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/WidgetBuffer.h"
#include "platform/ui/PolishOnShow.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QSet>
#include <algorithm>
#include <atomic>

namespace {
constexpr const char *kQVObjectQVUnit = "Src\\Common\\QVObject_QV";
// The message of the assertion in SetAnchor, shown when an anchor would loop back or take the
// parent's opposite side.
const QString kAnchorAssert = QStringLiteral("must not anchor to opposite site on parent");

// Widget coordinates are kept within this bound, so that sums of a few of
// them cannot overflow whatever a file stores; sizes within Qt's own.
constexpr int kCoordLimit = 1 << 24;
// Results of the side rules, before they reach the properties.
constexpr qint64 kRuleLimit = qint64(1) << 30;

// Takes a 64-bit value so that a sum can be clamped before it is narrowed to int.
int ClampCoord(qint64 v) { return static_cast<int>(std::clamp<qint64>(v, -kCoordLimit, kCoordLimit)); }
// A negative size becomes 0; the upper bound is Qt's own widget size limit.
int ClampSize(int v) { return std::clamp(v, 0, QWIDGETSIZE_MAX); }
int ClampRule(qint64 v) { return static_cast<int>(std::clamp(v, -kRuleLimit, kRuleLimit)); }

// Counts every ResolveSide call, including those that return at once. Relaxed ordering is enough
// for a plain count read through SideRulesRun.
std::atomic<qint64> g_sideRulesRun{0};

// Counts objects freed while they still awaited their polish request; read through
// FreedAwaitingPolish.
std::atomic<qint64> g_freedAwaitingPolish{0};
// Counts PassPolishRequests: an object made in an earlier round no longer
// awaits its request, whether it came to the object or not.
quint32 g_polishRound = 0;

// A QPointer turns null when its widget is freed, so none of these globals is left pointing at a
// freed widget.
QPointer<QWidget> g_rootViewControl;
// The view that SetBounds repaints when an object inside it changes its bounds.
QPointer<QWidget> g_currentViewControl;
QPointer<TQVObject> g_highlightedObject;
// Only the value 1 draws outlines in Paint.
int g_outlineMode = 0;
bool g_paintTestMode = false;

std::unique_ptr<TPropDescrList> BuildObjectDescriptors()
{
    auto descrs = std::make_unique<TPropDescrList>();
    // The third argument is the key in the file: ObjectType is stored as "Type", the key that
    // ReadObjectType reads back.
    descrs->AddInt(QStringLiteral("ObjectType"), true, QStringLiteral("Type"))->AlwaysSave = true;
    descrs->AddInt(QStringLiteral("Left"), false);
    descrs->AddInt(QStringLiteral("Top"), false);
    descrs->AddInt(QStringLiteral("Width"), true)->AlwaysSave = true;
    descrs->AddInt(QStringLiteral("Height"), true)->AlwaysSave = true;
    // The index properties default to -1, the value IndexOfObject gives for no object, so an
    // object without a parent or an anchor saves -1.
    descrs->AddInt(QStringLiteral("ParentIdx"), false)->SetDefaultInt(-1);
    descrs->AddInt(QStringLiteral("AnchorLeftObjectIdx"), false)->SetDefaultInt(-1);
    descrs->AddBool(QStringLiteral("AnchorLeftToRightSide"), false);
    // The key's spelling is what every stored file has.
    descrs->AddInt(QStringLiteral("AnchorRightObjectIdx"), false, QStringLiteral("AnchorRigthObjectIdx"))
        ->SetDefaultInt(-1);
    descrs->AddBool(QStringLiteral("AnchorRightToLeftSide"), false);
    descrs->AddInt(QStringLiteral("AnchorTopObjectIdx"), false)->SetDefaultInt(-1);
    descrs->AddBool(QStringLiteral("AnchorTopToBottomSide"), false);
    descrs->AddInt(QStringLiteral("AnchorBottomObjectIdx"), false)->SetDefaultInt(-1);
    descrs->AddBool(QStringLiteral("AnchorBottomToTopSide"), false);
    return descrs;
}

std::unique_ptr<TPropDescrList> BuildBorderDescriptors()
{
    // Starts from the base descriptors, so a border object has every property of a simple object
    // plus the four edge sizes.
    auto descrs = std::make_unique<TPropDescrList>(&TQVObject::ObjectDescriptors());
    for (const char *name : {"LeftSize", "RightSize", "TopSize", "BottomSize"}) descrs->AddInt(QString::fromLatin1(name), false);
    return descrs;
}

// The opposite-side flag of each side, and the index property of its anchor.
const QString &FlagName(TQVObject::TSide side)
{
    static const QString names[] = {QStringLiteral("AnchorLeftToRightSide"), QStringLiteral("AnchorRightToLeftSide"),
                                    QStringLiteral("AnchorTopToBottomSide"), QStringLiteral("AnchorBottomToTopSide")};
    // Both tables are indexed by the side value, so their order must follow TSide: left, right,
    // top, bottom.
    return names[side];
}

const QString &AnchorIdxName(TQVObject::TSide side)
{
    static const QString names[] = {QStringLiteral("AnchorLeftObjectIdx"), QStringLiteral("AnchorRightObjectIdx"),
                                    QStringLiteral("AnchorTopObjectIdx"), QStringLiteral("AnchorBottomObjectIdx")};
    return names[side];
}

// The pen colours of the outlines by depth below the designer root.
TColor OutlineColor(int depth)
{
    // Depth 0 is the darkest grey, and every depth from 4 up shares one fixed colour.
    switch (depth) {
    case 0: return Colors::RGB(64, 64, 64);
    case 1: return Colors::RGB(128, 128, 128);
    case 2: return Colors::RGB(128, 196, 128);
    case 3: return Colors::RGB(128, 196, 196);
    default: return TColor(0xFF0000);
    }
}

// Qt gives a widget made without a parent the data of a window (about 400
// bytes more than a child's, kept for its life) as soon as the widget asks for
// its screen, which every new widget does. A show holds thousands of objects:
// each is made inside this hidden widget and taken out of it at once, so that
// it starts without a parent and without those bytes.
QWidget *Cradle()
{
    // Made once, with the first object, and freed by a post routine when the application shuts
    // down.
    static QWidget *cradle = nullptr;
    if (!cradle) {
        cradle = new QWidget;
        PolishOnShow(*cradle);
        qAddPostRoutine([] {
            delete cradle;
            cradle = nullptr;
        });
    }
    return cradle;
}

// The height of object's subtree of frame objects: 0 without child objects.
int SubtreeHeight(const QObject *object)
{
    // Counts only TQVObject children and skips other widgets and whatever lies inside them. For
    // example, an object whose child object has a child object of its own has height 2.
    int height = 0;
    for (const QObject *child : object->children())
        if (dynamic_cast<const TQVObject *>(child)) height = std::max(height, SubtreeHeight(child) + 1);
    return height;
}
}

// ---- creation ----------------------------------------------------------------

TPropDescrList &TQVObject::ObjectDescriptors()
{
    // Built on first use and shared by every simple object; the border descriptors are built on
    // top of it.
    static const std::unique_ptr<TPropDescrList> descrs = BuildObjectDescriptors();
    return *descrs;
}

// The widget is made inside the cradle so that it starts as a child, then is let go of at once
// below.
TQVObject::TQVObject(TPropDescrList &descrs)
    : QWidget(Cradle()), m_props(std::make_unique<TPropValueList>()), m_polishRound(g_polishRound)
{
    setParent(nullptr);
    m_props->SetDescrs(&descrs);
    // The default bounds go through the setters so that the properties and the widget both start
    // at 0, 0 with size 100 by 70.
    SetLeft(0);
    SetTop(0);
    SetWidth(100);
    SetHeight(70);
    // Nothing is painted behind the object: where it draws nothing, what lies
    // behind it shows. A new widget fills nothing, and saying so again would
    // cost it about 130 bytes of extra data.
}

TQVObject::~TQVObject()
{
    // An object freed before its polish request arrived is counted here.
    if (AwaitsPolishRequest()) g_freedAwaitingPolish.fetch_add(1, std::memory_order_relaxed);
    // Before the objects inside it go (the widget's destructor frees them):
    // each leaves the list in its own destructor.
    if (m_list) m_list->Forget(this);
}

// A direct call passes allowed as false and fails the assertion; CreateMediaObjectType passes
// true. The parent list is not used here.
std::unique_ptr<TQVObject> TQVObject::CreateObject(bool allowed, TPropValueList *)
{
    PV_ASSERT_MSG(allowed, QStringLiteral("This must not be called directly. Use CreateMediaObjectType"), kQVObjectQVUnit, 531);
    return std::unique_ptr<TQVObject>(new TQVObject(ObjectDescriptors()));
}

std::unique_ptr<TQVObject> TQVObject::CreateMediaObjectType(int typeCode, TQVNodeData *frameNode)
{
    TPropValueList *parentList = nullptr;
    // A null frame node is allowed: the object then gets no parent list and is bound to nothing.
    if (frameNode) {
        PV_ASSERT(dynamic_cast<IFrameObjectHost *>(frameNode), kQVObjectQVUnit, 330);
        parentList = &frameNode->Properties();
    }
    const TQVObjectClass *cls = QVObjectTypes::ByType(typeCode);
    if (!cls) GetQxError().ProgramError(QStringLiteral("Unknown type"), QStringLiteral("45693"));
    // The object is created first and bound afterwards, so the binding notifies the node of a
    // finished object.
    std::unique_ptr<TQVObject> object = cls->Create(true, parentList);
    object->BindToFrameNode(frameNode);
    return object;
}

// ---- binding and identity ---------------------------------------------------

void TQVObject::BindToFrameNode(TQVNodeData *node)
{
    m_frameNode = node;
    TPrjData *project = node ? node->GetProject() : nullptr;
    // Change notification is on only when the node belongs to a project that notifies changes; an
    // unbound object notifies nothing.
    m_props->SetNotify(project && project->GetNotifyChanges());
    // The picture of a complex slide's background object is the slide's
    // media file: the slide hears of its objects' changes.
    m_props->SetWatcher(node);
    // Notified at once, so the slide hears of the binding itself and not only of later changes.
    // With a null node the watcher is cleared.
    m_props->NotifyWatcher();
}

TPrjData *TQVObject::GetProject() const { return m_frameNode ? m_frameNode->GetProject() : nullptr; }

int TQVObject::IndexOfObject(const TQVObject *object) const
{
    // Indexes are positions in the frame node's object list. The result is -1 when the object is
    // null or not listed, or when this object is not bound to a node hosting objects.
    auto *host = dynamic_cast<IFrameObjectHost *>(m_frameNode);
    if (!object || !host) return -1;
    return host->FrameObjects().IndexOf(object);
}

TQVObject *TQVObject::GetParentObject() const
{
    // The lookup is checked for null because not every object has the property. A background
    // object has no parent object and must sit at index 0.
    if (TPropValue *background = m_props->ValueByName(QStringLiteral("IsBackground"), true);
        background && background->GetBool()) {
        PV_ASSERT_MSG(IndexOfObject(this) == 0, QStringLiteral("3465546"), kQVObjectQVUnit, 933);
        return nullptr;
    }
    // Otherwise the parent widget, or null when that widget is not a frame object.
    return dynamic_cast<TQVObject *>(parentWidget());
}

bool TQVObject::WouldLoop(const QWidget *child, const QWidget *parent)
{
    // Walks up from parent and is true when child is parent itself or one of its ancestors, e.g.
    // WouldLoop(a, a) is true. Any call with a null parent is false.
    for (const QWidget *w = parent; w; w = w->parentWidget())
        if (w == child) return true;
    return false;
}

bool TQVObject::SetParentControl(QWidget *parent)
{
    // The same parent needs no change and counts as success.
    if (parent == parentWidget()) return true;
    if (WouldLoop(this, parent)) return false;
    // Qt hides a widget whose parent changes, so the wish to be visible is kept across setParent
    // and the widget is shown again under a new parent. With no parent it stays hidden but keeps
    // the flag.
    const bool visible = m_visible;
    setParent(parent);
    m_visible = visible;
    if (parent && visible) QWidget::setVisible(true);
    return true;
}

void TQVObject::setVisible(bool visible)
{
    // m_visible records the wish even when the widget is not shown, so that SetParentControl can
    // show it later.
    m_visible = visible;
    // An object without a parent is never a window of its own.
    if (parentWidget() || !visible) QWidget::setVisible(visible);
}

int TQVObject::GetObjectType() const { return otSimple; }
QString TQVObject::GetKindName() const { return QStringLiteral("simple object"); }
QString TQVObject::GetDisplayText() const { return QString(); }

QString TQVObject::GetDescription() const
{
    // A set name gets a trailing space; an unnamed object gets none.
    const QString name = objectName().isEmpty() ? QString() : objectName() + u' ';
    return QStringLiteral("%1: %2%3 at %4,%5 size %6,%7")
        .arg(GetKindName(), name, GetDisplayText())
        .arg(GetLeft())
        .arg(GetTop())
        .arg(GetWidth())
        .arg(GetHeight());
}

// ---- geometry ------------------------------------------------------------------

std::unique_ptr<TPropValueList> TQVObject::ReplaceProps(std::unique_ptr<TPropValueList> list)
{
    // A list of other descriptors would read other properties under the same slots.
    PV_ASSERT(list && list->Descrs() == m_props->Descrs(), kQVObjectQVUnit, __LINE__);
    // After the swap, list holds the old properties. The watcher moves to the new list, the old
    // list is detached and returned to the caller, and the watcher hears of the change.
    std::swap(m_props, list);
    m_props->SetWatcher(list->Watcher());
    list->SetWatcher(nullptr);
    m_props->NotifyWatcher();
    return list;
}

int TQVObject::IntProp(const QString &name) const { return m_props->ValueByName(name)->GetInt(); }
void TQVObject::SetIntProp(const QString &name, int value) { m_props->ValueByName(name)->SetInt(value); }
bool TQVObject::BoolProp(const QString &name) const { return m_props->ValueByName(name)->GetBool(); }
void TQVObject::SetBoolProp(const QString &name, bool value) { m_props->ValueByName(name)->SetBool(value); }

// The getters read the widget, not the properties. The two can differ, e.g. after a clamp, and
// saving always takes the widget's values.
int TQVObject::GetLeft() const { return x(); }
int TQVObject::GetTop() const { return y(); }
int TQVObject::GetWidth() const { return width(); }
int TQVObject::GetHeight() const { return height(); }

// The property gets the value as given, but the widget gets a clamped one: SetWidth(-5) stores -5
// while the widget's width becomes 0.
void TQVObject::SetLeft(int value)
{
    SetIntProp(QStringLiteral("Left"), value);
    SetBounds(value, y(), width(), height());
}

void TQVObject::SetTop(int value)
{
    SetIntProp(QStringLiteral("Top"), value);
    SetBounds(x(), value, width(), height());
}

void TQVObject::SetWidth(int value)
{
    SetIntProp(QStringLiteral("Width"), value);
    SetBounds(x(), y(), value, height());
}

void TQVObject::SetHeight(int value)
{
    SetIntProp(QStringLiteral("Height"), value);
    SetBounds(x(), y(), width(), value);
}

// Copies the widget's geometry back into the properties, e.g. after SetBounds clamped a value.
void TQVObject::StoreBounds()
{
    SetIntProp(QStringLiteral("Left"), x());
    SetIntProp(QStringLiteral("Top"), y());
    SetIntProp(QStringLiteral("Width"), width());
    SetIntProp(QStringLiteral("Height"), height());
}

void TQVObject::SetRightEdge(int x)
{
    // With a left anchor the left edge stays and the width follows, e.g. left 10 and x 110 give
    // width 100. Otherwise the width stays and the object moves, e.g. width 40 and x 110 give left
    // 70.
    if (AnchorLeft)
        SetWidth(ClampRule(qint64(x) - GetLeft()));
    else
        SetLeft(ClampRule(qint64(x) - GetWidth()));
}

void TQVObject::SetBottomEdge(int y)
{
    // Works like SetRightEdge, vertically: a top anchor keeps the top edge and changes the height.
    if (AnchorTop)
        SetHeight(ClampRule(qint64(y) - GetTop()));
    else
        SetTop(ClampRule(qint64(y) - GetHeight()));
}

int TQVObject::GetViewLeft() const
{
    qint64 sum = 0;
    // Adds the x of this object and of each ancestor below the root view, e.g. 5 inside a parent
    // at 20 inside the root gives 25. Without the root among the ancestors, the sum runs up to the
    // top-level widget.
    for (const QWidget *w = this; w && w != g_rootViewControl; w = w->parentWidget()) sum += w->x();
    return ClampRule(sum);
}

int TQVObject::GetViewTop() const
{
    qint64 sum = 0;
    for (const QWidget *w = this; w && w != g_rootViewControl; w = w->parentWidget()) sum += w->y();
    return ClampRule(sum);
}

void TQVObject::SetBounds(int left, int top, int width, int height)
{
    // Every value is clamped before it reaches the widget or the repaint.
    left = ClampCoord(left);
    top = ClampCoord(top);
    width = ClampSize(width);
    height = ClampSize(height);
    if (g_currentViewControl) {
        // Repaints only when the current view is this object or one of its ancestors. The
        // rectangle is at the object's present place in the view, with the new size.
        for (const QWidget *w = this; w; w = w->parentWidget()) {
            if (w != g_currentViewControl) continue;
            const int viewLeft = GetViewLeft();
            const int viewTop = GetViewTop();
            g_currentViewControl->update(QRect(viewLeft, viewTop, width, height));
            break;
        }
    }
    // Placing a widget without a parent gives it a window's data (see Cradle):
    // an object that keeps its place is only sized.
    if (parentWidget() || pos() != QPoint(left, top)) setGeometry(left, top, width, height);
    else resize(width, height);
}

// ---- anchors -------------------------------------------------------------------

QPointer<TQVObject> &TQVObject::AnchorRef(TSide side)
{
    // Hands out a reference so that SetAnchor can store through it; sdBottom falls out of the
    // switch so that every path returns.
    switch (side) {
    case sdLeft: return AnchorLeft;
    case sdRight: return AnchorRight;
    case sdTop: return AnchorTop;
    case sdBottom: break;
    }
    return AnchorBottom;
}

// The const_cast only reuses AnchorRef for reading.
TQVObject *TQVObject::Anchor(TSide side) const { return const_cast<TQVObject *>(this)->AnchorRef(side); }

void TQVObject::SetAnchor(TSide side, TQVObject *object, bool toOppositeSide, int assertLine)
{
    // Asserts that the new anchor's own chain of anchors does not lead back here, and that the
    // parent is not taken on its opposite side. A null object clears the anchor.
    PV_ASSERT_MSG(!DependsOn(object) && !(object && object == parentWidget() && toOppositeSide), kAnchorAssert, kQVObjectQVUnit,
                  assertLine);
    AnchorRef(side) = object;
    // The pointer lives in a member and the flag in the properties; the anchor's index is worked
    // out only when the object is saved.
    SetBoolProp(FlagName(side), toOppositeSide);
}

void TQVObject::SetAnchorLeft(TQVObject *object, bool toOppositeSide) { SetAnchor(sdLeft, object, toOppositeSide, 894); }
void TQVObject::SetAnchorRight(TQVObject *object, bool toOppositeSide) { SetAnchor(sdRight, object, toOppositeSide, 903); }
void TQVObject::SetAnchorTop(TQVObject *object, bool toOppositeSide) { SetAnchor(sdTop, object, toOppositeSide, 912); }
void TQVObject::SetAnchorBottom(TQVObject *object, bool toOppositeSide)
{
    SetAnchor(sdBottom, object, toOppositeSide, 921);
}

bool TQVObject::GetAnchorLeftToRightSide() const { return BoolProp(FlagName(sdLeft)); }
bool TQVObject::GetAnchorRightToLeftSide() const { return BoolProp(FlagName(sdRight)); }
bool TQVObject::GetAnchorTopToBottomSide() const { return BoolProp(FlagName(sdTop)); }
bool TQVObject::GetAnchorBottomToTopSide() const { return BoolProp(FlagName(sdBottom)); }
void TQVObject::SetAnchorLeftToRightSide(bool value) { SetBoolProp(FlagName(sdLeft), value); }
void TQVObject::SetAnchorRightToLeftSide(bool value) { SetBoolProp(FlagName(sdRight), value); }
void TQVObject::SetAnchorTopToBottomSide(bool value) { SetBoolProp(FlagName(sdTop), value); }
void TQVObject::SetAnchorBottomToTopSide(bool value) { SetBoolProp(FlagName(sdBottom), value); }

bool TQVObject::DependsOn(const TQVObject *other) const
{
    // Depth first over the anchors in the order left, right, top, bottom;
    // an object already followed is not followed again, so a loop of anchors
    // ends.
    QSet<const TQVObject *> followed;
    // The search starts from other and is true when following anchors from other reaches this
    // object, the loop that a new anchor to other would close.
    std::vector<const TQVObject *> pending;
    if (other) pending.push_back(other);
    while (!pending.empty()) {
        const TQVObject *current = pending.back();
        pending.pop_back();
        if (followed.contains(current)) continue;
        followed.insert(current);
        // Pushed in reverse so that the left anchor is followed first.
        for (int side = sdBottom; side >= sdLeft; --side) {
            const TQVObject *anchor = current->Anchor(static_cast<TSide>(side));
            // Anchors to the root view are not followed, and an empty side ends its branch.
            if (!anchor || static_cast<const QWidget *>(anchor) == g_rootViewControl.data()) continue;
            if (anchor == this) return true;
            pending.push_back(anchor);
        }
    }
    return false;
}

// ---- layout rules -------------------------------------------------------------

void TQVObject::ClearResolvedSides() { std::fill(std::begin(m_resolved), std::end(m_resolved), false); }
void TQVObject::MarkSidesResolved() { std::fill(std::begin(m_resolved), std::end(m_resolved), true); }

void TQVObject::ResolveSide(TSide side)
{
    // Counted before any early return, so the count measures calls, not rules applied.
    g_sideRulesRun.fetch_add(1, std::memory_order_relaxed);
    if (m_resolved[side]) return;
    const TQVObject *anchor = Anchor(side);
    // A side without an anchor has nothing to wait for and counts as resolved.
    if (!anchor) {
        m_resolved[side] = true;
        return;
    }
    // Each rule waits for the same side of its anchor, whichever edge it reads.
    if (!anchor->m_resolved[side]) return;
    // Anchoring to the parent uses the parent's inner edges, 0 or a border's edge size, since the
    // object's coordinates are relative to the parent.
    const bool isParent = anchor == parentWidget();
    const auto *border = dynamic_cast<const TQVBorderObject *>(anchor);
    const bool opposite = BoolProp(FlagName(side));
    static const int kOppositeParentLines[] = {696, 733, 770, 807};
    // The same rule that SetAnchor asserts, checked again against the stored flag.
    PV_ASSERT(!(opposite && isParent), kQVObjectQVUnit, kOppositeParentLines[side]);
    switch (side) {
    case sdLeft:
        // The new left is the anchor's right edge when the flag says opposite, the parent's inner
        // left edge when the anchor is the parent, and otherwise the anchor's left.
        SetLeft(opposite ? anchor->GetRight() : isParent ? (border ? border->GetLeftSize() : 0) : anchor->GetLeft());
        break;
    case sdTop:
        SetTop(opposite ? anchor->GetBottom() : isParent ? (border ? border->GetTopSize() : 0) : anchor->GetTop());
        break;
    case sdRight:
        // For a parent 200 wide with a right edge size of 10, the right edge goes to 190, and
        // SetRightEdge then resizes or moves the object.
        SetRightEdge(opposite ? anchor->GetLeft()
                     : isParent ? ClampRule(qint64(anchor->GetWidth()) - (border ? border->GetRightSize() : 0))
                                : anchor->GetRight());
        break;
    case sdBottom:
        SetBottomEdge(opposite ? anchor->GetTop()
                      : isParent ? ClampRule(qint64(anchor->GetHeight()) - (border ? border->GetBottomSize() : 0))
                                 : anchor->GetBottom());
        break;
    }
    // Marked only after the rule ran; while the anchor waits, the side stays open for a later
    // pass.
    m_resolved[side] = true;
}

void TQVObject::ResolveLeft() { ResolveSide(sdLeft); }
void TQVObject::ResolveRight() { ResolveSide(sdRight); }
void TQVObject::ResolveTop() { ResolveSide(sdTop); }
void TQVObject::ResolveBottom() { ResolveSide(sdBottom); }
qint64 TQVObject::SideRulesRun() { return g_sideRulesRun.load(std::memory_order_relaxed); }

// ---- content cache and drawing -------------------------------------------------

void TQVObject::SetPrepareLevel(int level, TBitmap *bitmap)
{
    // Levels change one step at a time. From 2 to 0 the content is unprepared, then unloaded. From
    // 0 to 2 it is loaded, then prepared and drawn into bitmap at the object's left and top when a
    // bitmap is given. From 0 to 1 only loading runs, since LoadContent has already set the level
    // to 1. Levels above 2 act as 2.
    if (level < 2 && m_prepareLevel == 2) UnprepareContent();
    if (level < 1 && m_prepareLevel == 1) UnloadContent();
    if (m_prepareLevel == 0 && level > 0) LoadContent(bitmap);
    if (m_prepareLevel < 2 && m_prepareLevel < level) {
        PrepareContent(bitmap);
        if (bitmap) DrawTo(GetLeft(), GetTop(), bitmap->Canvas());
    }
}

void TQVObject::ResetPrepareLevels()
{
    // Drops this object's content first, then every child object's, depth first.
    SetPrepareLevel(0, nullptr);
    for (QObject *child : children())
        if (auto *object = dynamic_cast<TQVObject *>(child)) object->ResetPrepareLevels();
}

// The base class has no content, so loading and preparing only record the level.
void TQVObject::LoadContent(TBitmap *) { m_prepareLevel = 1; }
void TQVObject::PrepareContent(TBitmap *) { m_prepareLevel = 2; }

void TQVObject::UnprepareContent()
{
    // Each step expects the level just above it, which keeps the single-step order of
    // SetPrepareLevel.
    PV_ASSERT(m_prepareLevel == 2, kQVObjectQVUnit, 1252);
    m_prepareLevel = 1;
}

void TQVObject::UnloadContent()
{
    PV_ASSERT(m_prepareLevel == 1, kQVObjectQVUnit, 1246);
    m_prepareLevel = 0;
}

void TQVObject::DrawTo(int, int, TCanvas &) {}
void TQVObject::ApplyAutoSize() {}
bool TQVObject::CreateTransition(QWidget *, int, bool) { return false; }

void TQVObject::ShowObject(bool resetBounds, bool)
{
    // Reapplying the present bounds clamps them and repaints the view. The second argument is not
    // used here.
    if (resetBounds) SetBounds(x(), y(), width(), height());
    setVisible(true);
}

// ---- persistence and copying ---------------------------------------------------

int TQVObject::ReadObjectType(TFastMemIniFile &ini, int nodeIdx, int objIdx)
{
    const QString section = TPropValue::SectionName(nodeIdx, objIdx);
    // A section without "Type" reads -1 and fails the assertion, which names the section.
    const int type = ini.ReadInteger(section, QStringLiteral("Type"), -1);
    PV_ASSERT_MSG(type != -1, QStringLiteral("No type found in section %1").arg(section), kQVObjectQVUnit, 956);
    return type;
}

void TQVObject::LoadFromIni(TFastMemIniFile &ini, int nodeIdx, int objIdx)
{
    // The properties are read first, then pushed into the widget through the setters. Parent and
    // anchor indexes stay in the properties here.
    m_props->LoadFromIni(ini, nodeIdx, objIdx);
    SetLeft(IntProp(QStringLiteral("Left")));
    SetTop(IntProp(QStringLiteral("Top")));
    SetWidth(IntProp(QStringLiteral("Width")));
    SetHeight(IntProp(QStringLiteral("Height")));
}

void TQVObject::SaveToIni(TFastMemIniFile &ini, int nodeIdx, int objIdx)
{
    // The file gets what the control holds now; the object itself is left as
    // it is, so writing it (a save, a copy to the clipboard) changes nothing
    // the project would call modified.
    const std::unique_ptr<TPropValueList> saved = TPropValueList::CreateCopy(*m_props);
    // Refreshed on the copy, so the object's own properties and its modified state stay as they
    // are.
    StoreForSave(*saved);
    saved->SaveToIni(ini, nodeIdx, objIdx);
}

void TQVObject::StoreForSave(TPropValueList &props) const
{
    const auto set = [&props](const QString &name, int value) { props.ValueByName(name)->SetInt(value); };
    set(QStringLiteral("ObjectType"), GetObjectType());
    set(QStringLiteral("Left"), x());
    set(QStringLiteral("Top"), y());
    set(QStringLiteral("Width"), width());
    set(QStringLiteral("Height"), height());
    set(QStringLiteral("ParentIdx"), IndexOfObject(dynamic_cast<const TQVObject *>(parentWidget())));
    // Parent and anchors are saved as indexes in the frame's list. An object outside that list,
    // such as the root view or a parent that is not a frame object, saves -1.
    for (TSide side : {sdLeft, sdRight, sdTop, sdBottom}) set(AnchorIdxName(side), IndexOfObject(Anchor(side)));
}

void TQVObject::AssignObject(TQVObject &source, TCopyValues how)
{
    // Properties are copied first, with how choosing what is copied. Geometry then goes through
    // the setters so that the widget and the properties agree.
    m_props->CopyFrom(source.Props(), how);
    SetLeft(source.GetLeft());
    SetTop(source.GetTop());
    SetWidth(source.GetWidth());
    SetHeight(source.GetHeight());
    OnMouseDown = source.OnMouseDown;
    OnMouseUp = source.OnMouseUp;
    OnMouseMove = source.OnMouseMove;
    OnClick = source.OnClick;
    // Copies the source's wish to be visible rather than whether it is shown now. Anchor pointers
    // are not copied, and the parent comes last, left unchanged when it would form a loop.
    setVisible(source.m_visible);
    setEnabled(source.isEnabled());
    SetParentControl(source.parentWidget());
}

// Only the property list counts; geometry changes count only when they go through the setters,
// which write the properties.
bool TQVObject::IsModified() const { return m_props->IsModified(); }

void TQVObject::SetModified(bool value)
{
    // Only clearing is allowed; passing true is an assertion failure.
    PV_ASSERT(!value, kQVObjectQVUnit, 1283);
    m_props->SetModified(false);
}

void TQVObject::DropUnassigned() { m_props->DropUnassigned(); }

// ---- painting and the mouse ----------------------------------------------------

int TQVObject::GetOutlineDepth() const
{
    // The result is -1 when nothing is highlighted, when the highlighted object is this one, or
    // when a non-frame widget lies between this object and it. Otherwise it is the height of this
    // object's own subtree.
    const TQVObject *root = g_highlightedObject;
    if (!root) return -1;
    for (const QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        const auto *object = dynamic_cast<const TQVObject *>(w);
        if (!object) return -1;
        if (object == root) return SubtreeHeight(this);
    }
    return -1;
}

void TQVObject::Paint()
{
    TCanvas &canvas = Canvas();
    const int depth = GetOutlineDepth();
    if (g_outlineMode == 1 && depth >= 0) {
        // The pen grows with depth, e.g. depth 2 draws 3 pixels wide, and nested outlines start 1
        // pixel in.
        canvas.Pen().SetWidth(depth + 1);
        canvas.Pen().SetColor(OutlineColor(depth));
        canvas.Brush().SetStyle(bsClear);
        const int from = depth > 0 ? 1 : 0;
        canvas.Rectangle(from, from, width(), height());
    }
    if (g_paintTestMode) {
        // Test mode cross-hatches the whole object over any outline.
        canvas.Pen().SetColor(clBlack);
        canvas.Brush().SetColor(clWhite);
        canvas.Brush().SetStyle(bsCross);
        canvas.Rectangle(0, 0, width(), height());
    }
}

TCanvas &TQVObject::Canvas()
{
    // The buffer exists only during paintEvent, so drawing outside a paint is an assertion
    // failure.
    PV_ASSERT(m_paintBuffer, kQVObjectQVUnit, __LINE__);
    return m_paintBuffer->Canvas();
}

bool TQVObject::event(QEvent *event)
{
    // Every other event keeps Qt's own handling.
    if (event->type() != QEvent::PolishRequest) return QWidget::event(event);
    // A project loads (and frees) the objects of thousands of slides without
    // returning to the event loop: each is polished when it shows instead.
    m_polishAwaited = false;
    return true;
}

// True only while the flag is set and the round is still the one the object was made in.
bool TQVObject::AwaitsPolishRequest() const { return m_polishAwaited && m_polishRound == g_polishRound; }

// Passing a null receiver delivers the posted PolishRequest events of every object at once.
void TQVObject::PassPolishRequests()
{
    // An object made while they are delivered awaits its own still.
    ++g_polishRound;
    // Delivers what the event loop would deliver next: the objects' own
    // requests end in event(), other widgets are polished a little earlier.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
}

qint64 TQVObject::FreedAwaitingPolish() { return g_freedAwaitingPolish.load(std::memory_order_relaxed); }

void TQVObject::paintEvent(QPaintEvent *event)
{
    const TRect area = FromQRect(event->rect());
    // The buffer is only needed while painting, and a loaded show has
    // thousands of objects that are never painted: each paint makes its own,
    // starting from the same tools.
    TWidgetBuffer buffer(true);
    buffer.SetArea(area);
    m_paintBuffer = &buffer;
    // The guard clears the pointer even when Paint throws, so no pointer to the freed stack buffer
    // remains.
    const ScopeGuard painted([this] { m_paintBuffer = nullptr; });
    Paint();
    buffer.Present(this, area);
}

void TQVObject::mousePressEvent(QMouseEvent *event)
{
    // Only a left press can become a click.
    m_pressed = event->button() == Qt::LeftButton;
    // A handler replaces Qt's default handling rather than adding to it.
    if (OnMouseDown)
        OnMouseDown(this, event);
    else
        QWidget::mousePressEvent(event);
}

void TQVObject::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press and a left release inside the object, so a release outside or a
    // right button gives none. OnClick runs after OnMouseUp.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (OnMouseUp)
        OnMouseUp(this, event);
    else
        QWidget::mouseReleaseEvent(event);
    if (click && OnClick) OnClick(this);
}

void TQVObject::mouseMoveEvent(QMouseEvent *event)
{
    if (OnMouseMove)
        OnMouseMove(this, event);
    else
        QWidget::mouseMoveEvent(event);
}

// ---- process-wide state --------------------------------------------------------

void TQVObject::SetRootViewControl(QWidget *control) { g_rootViewControl = control; }
QWidget *TQVObject::RootViewControl() { return g_rootViewControl; }
void TQVObject::SetCurrentViewControl(QWidget *control) { g_currentViewControl = control; }
QWidget *TQVObject::CurrentViewControl() { return g_currentViewControl; }
void TQVObject::SetHighlightedObject(TQVObject *object) { g_highlightedObject = object; }
TQVObject *TQVObject::HighlightedObject() { return g_highlightedObject; }
void TQVObject::SetOutlineMode(int mode) { g_outlineMode = mode; }
int TQVObject::OutlineMode() { return g_outlineMode; }
void TQVObject::SetPaintTestMode(bool on) { g_paintTestMode = on; }
bool TQVObject::PaintTestMode() { return g_paintTestMode; }

// ---- TQVBorderObject -----------------------------------------------------------

TPropDescrList &TQVBorderObject::BorderDescriptors()
{
    // Built once on top of the object descriptors and shared by every border object.
    static const std::unique_ptr<TPropDescrList> descrs = BuildBorderDescriptors();
    return *descrs;
}

TQVBorderObject::TQVBorderObject(TPropDescrList &descrs) : TQVObject(descrs) {}

std::unique_ptr<TQVObject> TQVBorderObject::CreateObject(bool allowed, TPropValueList *)
{
    // Follows the same rule as the base class: only CreateMediaObjectType may pass true.
    PV_ASSERT_MSG(allowed, QStringLiteral("This must not be called directly. Use CreateMediaObjectType"), kQVObjectQVUnit, 531);
    return std::unique_ptr<TQVObject>(new TQVBorderObject(BorderDescriptors()));
}

int TQVBorderObject::GetObjectType() const { return otBorder; }
QString TQVBorderObject::GetKindName() const { return QStringLiteral("Border"); }

int TQVBorderObject::GetLeftSize() const { return IntProp(QStringLiteral("LeftSize")); }
int TQVBorderObject::GetRightSize() const { return IntProp(QStringLiteral("RightSize")); }
int TQVBorderObject::GetTopSize() const { return IntProp(QStringLiteral("TopSize")); }
int TQVBorderObject::GetBottomSize() const { return IntProp(QStringLiteral("BottomSize")); }

void TQVBorderObject::SetBorderSizes(int left, int right, int top, int bottom)
{
    // Only the properties change here; objects anchored to this border's edges move when their
    // sides are resolved again.
    SetIntProp(QStringLiteral("LeftSize"), left);
    SetIntProp(QStringLiteral("RightSize"), right);
    SetIntProp(QStringLiteral("TopSize"), top);
    SetIntProp(QStringLiteral("BottomSize"), bottom);
}

void TQVBorderObject::Paint()
{
    TQVObject::Paint();
    // Outside test mode a border draws only what the base class draws.
    if (!PaintTestMode()) return;
    TCanvas &canvas = Canvas();
    const TColor grey = TColor(0x808080);
    canvas.Pen().SetColor(grey);
    canvas.Brush().SetColor(grey);
    canvas.Brush().SetStyle(bsDiagCross);
    const int w = width();
    const int h = height();
    canvas.Rectangle(0, 0, GetLeftSize(), h);
    canvas.Rectangle(0, 0, w, GetTopSize());
    // The edge bands follow the sizes: for a width of 200 and a right size of 10, the right band
    // runs from 190 to 200.
    canvas.Rectangle(ClampRule(qint64(w) - GetRightSize()), 0, w, h);
    canvas.Rectangle(0, ClampRule(qint64(h) - GetBottomSize()), w, h);
}
