#include "Src/Common/FrameNodeData_QV.h"

#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Common/PrjVisitorU_QV.h"
#include "Src/Editor/Entities/Styles_QV.h"
#include "kits/bitmap32/Defs_Prj.h"
#include "Src/Editor/System/ExtraObjects/EditorHooks.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PictureLimits.h"
#include "platform/graphics/Canvas.h"

#include <QHash>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

namespace {

constexpr const char *kFrameNodeDataQVUnit = "Src\\Common\\FrameNodeData_QV";

std::unique_ptr<TPropDescrList> BuildFrameNodeDescriptors()
{
    auto d = std::make_unique<TPropDescrList>(&TImageNodeData::ImageNodeDescriptors());
    d->AddBool(QStringLiteral("WasImageSlide"), false);
    return d;
}

int IntOf(TQVObject *o, const char *name) { return o->Props().ValueByName(QString::fromLatin1(name))->GetInt(); }

// How deep objects may lie inside each other. A new slide nests two deep and
// a hand-made one a few more; only a damaged or crafted file goes beyond, and
// every walk from an object up to the root, Qt's own among them, grows with
// the depth.
constexpr int kMaxNesting = 100;

// Why the parents read from a file do not make a tree (object 0 the root,
// every other object inside an object of the list, no loops), or "". When
// they do, depths holds how many objects each object lies inside. Each
// object's chain is walked once.
QString TreeFault(const std::vector<int> &parents, std::vector<int> &depths)
{
    const int n = int(parents.size());
    if (n > 0 && parents[0] != -1) return QStringLiteral("the first object has a parent");
    for (int i = 1; i < n; ++i) {
        const int p = parents[i];
        if (p < 0 || p >= n) return QStringLiteral("object %1 has no parent among the objects").arg(i);
        if (p == i) return QStringLiteral("object %1 is its own parent").arg(i);
    }
    constexpr int kUnknown = -1, kOnChain = -2;
    depths.assign(size_t(n), kUnknown);
    if (n > 0) depths[0] = 0;
    std::vector<int> chain;
    for (int i = 1; i < n; ++i) {
        chain.clear();
        int at = i;
        for (; depths[size_t(at)] < 0; at = parents[size_t(at)]) {
            // Met again before the root: the chain from i runs in a loop.
            if (depths[size_t(at)] == kOnChain) return QStringLiteral("object %1 lies inside itself").arg(i);
            depths[size_t(at)] = kOnChain;
            chain.push_back(at);
        }
        for (int depth = depths[size_t(at)]; !chain.empty(); chain.pop_back()) depths[size_t(chain.back())] = ++depth;
    }
    return QString();
}

QString TreeFault(const std::vector<int> &parents)
{
    std::vector<int> depths;
    return TreeFault(parents, depths);
}

// The anchor layout's steps: the side calls of its passes that resolve a
// side, in the order the passes make them. Every other call of a pass finds
// its side resolved or its anchor's not yet and changes nothing, so these
// calls alone give the same layout, in time linear in the objects whatever
// order their anchors run in.
//
// In a pass, a side whose anchor's side resolves before it in list order
// resolves in the same pass, one whose anchor comes later in the next pass;
// a free side in the first. The passes end after one per object.
struct TLayoutStep {
    int Pass;
    int Index;
    TQVObject::TSide Side;
    bool operator<(const TLayoutStep &o) const
    {
        return std::tie(Pass, Index, Side) < std::tie(o.Pass, o.Index, o.Side);
    }
};

std::vector<TLayoutStep> LayoutSteps(const TQVObjectList &objects)
{
    const int n = objects.Count();
    QHash<const TQVObject *, int> indexOf;
    indexOf.reserve(n);
    for (int i = 0; i < n; ++i) indexOf.insert(objects.GetObject(i), i);
    // Per side and object: the pass its side resolves in, or one of these.
    constexpr int kUnknown = -1, kOnChain = -2, kBefore = -3, kNever = -4;
    std::vector<TLayoutStep> steps;
    std::vector<int> pass(static_cast<size_t>(n));
    std::vector<int> chain;
    for (const TQVObject::TSide side : {TQVObject::sdLeft, TQVObject::sdRight, TQVObject::sdTop, TQVObject::sdBottom}) {
        const auto anchorOf = [&](int i) -> TQVObject * {
            TQVObject *o = objects.GetObject(i);
            switch (side) {
            case TQVObject::sdLeft: return o->AnchorLeft;
            case TQVObject::sdRight: return o->AnchorRight;
            case TQVObject::sdTop: return o->AnchorTop;
            case TQVObject::sdBottom: break;
            }
            return o->AnchorBottom;
        };
        // The pass of object i from its anchor's (at index a, or outside the
        // list), once that is known.
        const auto after = [&](int i, int a, int anchorPass) {
            if (anchorPass == kNever) return kNever;
            if (anchorPass == kBefore) return 0;
            const int p = a < i ? anchorPass : anchorPass + 1;
            return p < n ? p : kNever;
        };
        std::fill(pass.begin(), pass.end(), kUnknown);
        for (int i = 0; i < n; ++i) {
            // Down the anchors to a side whose pass is known, then back.
            chain.clear();
            int at = i;
            int known = kUnknown;
            while (true) {
                if (pass[size_t(at)] == kOnChain) {
                    // A loop of anchors: none of its sides resolves.
                    known = kNever;
                    break;
                }
                if (pass[size_t(at)] != kUnknown) {
                    known = pass[size_t(at)];
                    break;
                }
                if (objects.GetObject(at)->IsSideResolved(side)) {
                    pass[size_t(at)] = known = kBefore;
                    break;
                }
                const TQVObject *anchor = anchorOf(at);
                if (!anchor) {
                    pass[size_t(at)] = known = 0;
                    break;
                }
                const int a = indexOf.value(anchor, -1);
                if (a < 0) {
                    // Outside the list: no pass changes it.
                    pass[size_t(at)] = known = anchor->IsSideResolved(side) ? 0 : kNever;
                    break;
                }
                pass[size_t(at)] = kOnChain;
                chain.push_back(at);
                at = a;
            }
            for (; !chain.empty(); chain.pop_back()) {
                const int c = chain.back();
                known = after(c, at, known);
                pass[size_t(c)] = known;
                at = c;
            }
        }
        for (int i = 0; i < n; ++i)
            if (pass[size_t(i)] >= 0) steps.push_back(TLayoutStep{pass[size_t(i)], i, side});
    }
    std::sort(steps.begin(), steps.end());
    return steps;
}

// A style for kind along the chain from styles, or nullptr; a chain that
// comes back to a list already asked ends there.
TElementStyle *StyleAlongChain(const TElementStyles &styles, int kind)
{
    std::set<const TElementStyles *> asked;
    for (const TElementStyles *s = &styles; s && asked.insert(s).second; s = s->ParentStyles())
        if (TElementStyle *style = s->FindStyle(kind)) return style;
    return nullptr;
}

}

TPropDescrList &TFrameNodeData::FrameNodeDescriptors()
{
    static const std::unique_ptr<TPropDescrList> descrs = BuildFrameNodeDescriptors();
    return *descrs;
}

TFrameNodeData::TFrameNodeData(TPropValueList *parentProps) : TFrameNodeData(parentProps, &FrameNodeDescriptors()) {}

TFrameNodeData::TFrameNodeData(TPropValueList *parentProps, TPropDescrList *descrs) : TImageNodeData(parentProps, descrs)
{
    if (!MakingEmpty()) MakeDefaultObjects();
}

TFrameNodeData::~TFrameNodeData() = default;

TQVObject *TFrameNodeData::GetObject(int index) const
{
    PV_ASSERT(index >= 0 && index < m_objects.Count(), kFrameNodeDataQVUnit, 339);
    return m_objects.GetObject(index);
}

TQVObject *TFrameNodeData::AddObject(int type, QWidget *parent)
{
    TQVObject *object = TQVObject::CreateMediaObjectType(type, this).release();
    m_objects.Add(object);
    object->SetParentControl(parent);
    object->raise();
    return object;
}

std::unique_ptr<TQVObject> TFrameNodeData::CreateLooseObject(int type, QWidget *parent)
{
    std::unique_ptr<TQVObject> object = TQVObject::CreateMediaObjectType(type, this);
    object->SetParentControl(parent);
    return object;
}

void TFrameNodeData::CreateDefaultObjects() { MakeDefaultObjects(); }

void TFrameNodeData::MakeDefaultObjects()
{
    PV_ASSERT(m_objects.Count() == 0, kFrameNodeDataQVUnit, 205);
    auto *background = static_cast<TQVMediaObject *>(AddObject(otImage, nullptr));
    background->setObjectName(QStringLiteral("BkgImage"));
    background->SetIsBackground(true);
    TPropValue *projectColour =
        ParentProps() ? ParentProps()->ValueByName(QStringLiteral("BkgColor"), true) : nullptr;
    // The project's colour, through the project's list the node is made on
    // (the node joins the project only after it is made).
    background->SetBkgColor(projectColour ? projectColour->GetColor() : TColor(0));
    background->SetSolid(true);
    background->SetWidth(GetFrameWidth());
    background->SetHeight(GetFrameHeight());
    auto *border = static_cast<TQVBorderObject *>(AddObject(otBorder, background));
    border->setObjectName(QStringLiteral("BkgBorder"));
    border->SetBorderSizes(0, 0, 0, 0);
    border->SetAnchorLeft(background, false);
    border->SetAnchorRight(background, false);
    border->SetAnchorTop(background, false);
    border->SetAnchorBottom(background, false);
    LayoutObjects();
}

void TFrameNodeData::LayoutObjects()
{
    const int n = m_objects.Count();
    for (int i = 0; i < n; ++i) m_objects.GetObject(i)->ClearResolvedSides();
    if (n == 0) return;
    TQVObject *root = m_objects.GetObject(0);
    root->SetWidth(GetFrameWidth());
    root->SetHeight(GetFrameHeight());
    root->MarkSidesResolved();
    // One pass per object: a chain of anchors against the list order needs
    // one pass per link, and a loop of anchors ends with the last pass. Only
    // the calls of the passes that resolve a side are made.
    for (const TLayoutStep &step : LayoutSteps(m_objects)) {
        TQVObject *o = m_objects.GetObject(step.Index);
        switch (step.Side) {
        case TQVObject::sdLeft: o->ResolveLeft(); break;
        case TQVObject::sdRight: o->ResolveRight(); break;
        case TQVObject::sdTop: o->ResolveTop(); break;
        case TQVObject::sdBottom: o->ResolveBottom(); break;
        }
    }
}

void TFrameNodeData::ResolveObjectLinks()
{
    const int n = m_objects.Count();
    std::vector<int> parents;
    for (int i = 0; i < n; ++i) parents.push_back(IntOf(m_objects.GetObject(i), "ParentIdx"));
    if (n > 0) PV_ASSERT_MSG(parents[0] == -1, QStringLiteral("First object cannot have parent"), kFrameNodeDataQVUnit, 369);
    PV_ASSERT(TreeFault(parents).isEmpty(), kFrameNodeDataQVUnit, 352);
    auto at = [&](int index) -> TQVObject * { return index >= 0 && index < n ? m_objects.GetObject(index) : nullptr; };
    for (int i = 0; i < n; ++i) {
        TQVObject *o = m_objects.GetObject(i);
        if (i > 0) o->SetParentControl(at(parents[i]));
        o->AnchorLeft = at(IntOf(o, "AnchorLeftObjectIdx"));
        o->AnchorRight = at(IntOf(o, "AnchorRightObjectIdx"));
        o->AnchorTop = at(IntOf(o, "AnchorTopObjectIdx"));
        o->AnchorBottom = at(IntOf(o, "AnchorBottomObjectIdx"));
    }
}

void TFrameNodeData::AttachToView(QWidget *view)
{
    PV_ASSERT_MSG(m_objects.Count() > 0, QStringLiteral("No objects not allowed"), kFrameNodeDataQVUnit, 594);
    m_objects.GetObject(0)->SetParentControl(view);
    TQVObject::SetRootViewControl(view);
}

// ---- rendering ---------------------------------------------------------------

void TFrameNodeData::PrepareRender(TBitmap *bitmap, int level)
{
    PV_ASSERT(bitmap != nullptr, kFrameNodeDataQVUnit, 606);
    if (m_renderPrepared) return;
    ReapplyStyles();
    m_objects.HideAll();
    for (int i = 0; i < m_objects.Count(); ++i) m_objects.GetObject(i)->SetPrepareLevel(level, bitmap);
    m_renderPrepared = true;
}

void TFrameNodeData::ReleaseRender()
{
    m_renderPrepared = false;
    m_objects.HideAll();
    for (int i = 0; i < m_objects.Count(); ++i) m_objects.GetObject(i)->SetPrepareLevel(0, nullptr);
}

std::unique_ptr<TBitmap> TFrameNodeData::RenderBitmap(bool releaseAfter, TQVObject *stopObject)
{
    return RenderBitmap(releaseAfter, stopObject, nullptr);
}

std::unique_ptr<TBitmap> TFrameNodeData::RenderBitmap(bool releaseAfter, TQVObject *stopObject,
                                                      const TObjectFailure &onFailure)
{
    // A link from one of these objects back to this slide shows a message
    // instead of rendering the slide again.
    const TRenderingNodes::Scope rendering(this);
    const int n = stopObject ? m_objects.IndexOf(stopObject) : m_objects.Count();
    // The pictures of the slides it links to are made before its own is:
    // made while it is held, each slide of a chain of links would hold one
    // more.
    for (int i = 0; i < n; ++i) {
        auto *link = dynamic_cast<TQVImageObject *>(m_objects.GetObject(i));
        if (!link || !link->LinksToSlide() || link->PrepareLevel() > 0 || !MayShow(*link)) continue;
        try {
            link->SetPrepareLevel(1, nullptr);
        } catch (const std::exception &) {
            // It fails again below, where a failure is handled.
        }
    }
    auto bitmap = std::make_unique<TBitmap>(std::max(0, GetFrameWidth()), std::max(0, GetFrameHeight()), pf24bit);
    std::vector<bool> leftOut(size_t(std::max(0, n)), false);
    for (int i = 0; i < n; ++i) {
        TQVObject *o = m_objects.GetObject(i);
        if (!MayShow(*o)) {
            leftOut[size_t(i)] = true;
            continue;
        }
        if (!onFailure) {
            o->SetPrepareLevel(2, bitmap.get());
            continue;
        }
        try {
            o->SetPrepareLevel(2, bitmap.get());
        } catch (const std::exception &e) {
            const auto *ours = dynamic_cast<const Exception *>(&e);
            onFailure(*o, i, ours ? ours->Message() : QString::fromLocal8Bit(e.what()));
            try {
                o->SetPrepareLevel(2, bitmap.get());
            } catch (const std::exception &) {
                leftOut[size_t(i)] = true;
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        if (leftOut[size_t(i)]) continue;
        TQVObject *o = m_objects.GetObject(i);
        int x = o->GetLeft();
        int y = o->GetTop();
        if (i > 0) {
            QWidget *parent = o->parentWidget();
            PV_ASSERT(parent != nullptr, kFrameNodeDataQVUnit, 839);
            x += parent->x();
            y += parent->y();
        }
        o->DrawTo(x, y, bitmap->Canvas());
    }
    if (releaseAfter && m_objects.Count() > 0) m_objects.GetObject(0)->ResetPrepareLevels();
    return bitmap;
}

bool TFrameNodeData::MayShow(const TQVObject &object)
{
    const int width = GetFrameWidth(), height = GetFrameHeight();
    if (width <= 0 || height <= 0 || m_objects.Count() == 0 || &object == m_objects.GetObject(0)) return true;
    const auto beyond = [width, height](qint64 x, qint64 y) { return x >= width || y >= height; };
    // Where the composing steps draw it: at its own place in its parent, and
    // there moved by its parent's place.
    if (!beyond(object.x(), object.y())) return true;
    if (const QWidget *parent = object.parentWidget();
        parent && !beyond(qint64(object.x()) + parent->x(), qint64(object.y()) + parent->y()))
        return true;
    // Where the slide shows it: its place and its parents' up to the root's.
    qint64 x = 0, y = 0;
    for (const QWidget *w = &object; w && dynamic_cast<const TQVObject *>(w); w = w->parentWidget()) {
        x += w->x();
        y += w->y();
    }
    return !beyond(x, y);
}

int64_t TFrameNodeData::RenderingBytes()
{
    const QSize size(std::max(0, GetFrameWidth()), std::max(0, GetFrameHeight()));
    int64_t bytes = PictureLimits::PictureBytes(size.width(), size.height(), 24);
    int64_t preparing = 0;
    for (int i = 0; i < m_objects.Count(); ++i) {
        auto *media = dynamic_cast<TQVMediaObject *>(m_objects.GetObject(i));
        if (!media || !MayShow(*media)) continue;
        const TQVMediaObject::THolding held = media->Holding(size);
        bytes += held.Content + held.Prepared;
        preparing = std::max(preparing, held.Preparing);
    }
    return bytes + preparing;
}

std::unique_ptr<TBitmap> TFrameNodeData::CreateBitmap()
{
    if (GetFrameWidth() == -1) return nullptr;
    return RenderBitmap(true, nullptr);
}

void TFrameNodeData::SetPrepareLevelFrom(TQVObject *object, int level)
{
    const int from = std::max(0, m_objects.IndexOf(object));
    const std::unique_ptr<TBitmap> below = RenderBitmap(false, object);
    for (int i = from; i < m_objects.Count(); ++i) m_objects.GetObject(i)->SetPrepareLevel(level, below.get());
}

void TFrameNodeData::RecacheFrom(TQVObject *object) { SetPrepareLevelFrom(object, 2); }
void TFrameNodeData::UncomposeFrom(TQVObject *object) { SetPrepareLevelFrom(object, 1); }

void TFrameNodeData::ClearCachesFrom(TQVObject *object)
{
    for (int i = std::max(0, m_objects.IndexOf(object)); i < m_objects.Count(); ++i)
        m_objects.GetObject(i)->SetPrepareLevel(0, nullptr);
}

// ---- element styles -------------------------------------------------------------

std::unique_ptr<TElementStyles> TFrameNodeData::ExtractStyles()
{
    auto styles = std::make_unique<TElementStyles>();
    IEditorHooks &hooks = EditorHooks::Instance();
    TPrjDataSaved *project = hooks.CurrentProject();
    styles->SetParentStyles(project ? &project->Styles() : hooks.PreferenceStyles());
    for (int i = 0; i < m_objects.Count(); ++i) {
        auto *text = dynamic_cast<TQVTextObject *>(m_objects.GetObject(i));
        if (!text || text->GetLinkElementKind() == ekNone || text->InheritsAnyStyle()) continue;
        auto *style = new TElementStyle(styles.get());
        style->ElementKind = TElementKind(text->GetLinkElementKind());
        style->FontName = text->GetFont().Name();
        style->FontColor = int(text->GetFont().Color());
        style->FontSize = text->GetFont().Size();
        style->FontStyle = text->GetFont().Style();
        style->WipeIdx = text->GetWipeIdx();
        styles->SetStyle(text->GetLinkElementKind(), style);
    }
    return styles;
}

void TFrameNodeData::ApplyStyles(TElementStyles &styles)
{
    for (int i = 0; i < m_objects.Count(); ++i) {
        auto *text = dynamic_cast<TQVTextObject *>(m_objects.GetObject(i));
        if (!text || text->GetLinkElementKind() == ekNone) continue;
        // Where no list of the chain has the kind (the replayer has no
        // styles), the text keeps its own look.
        const TElementStyle *style = StyleAlongChain(styles, text->GetLinkElementKind());
        if (!style) continue;
        TFont &font = text->GetFont();
        font.SetName(style->FontName);
        font.SetColor(TColor(style->FontColor));
        font.SetSize(style->FontSize);
        font.SetStyle(style->FontStyle);
        if (text->GetWipeIdx() != style->WipeIdx) text->SetWipeIdx(style->WipeIdx);
        const bool inherits = styles.FindStyle(text->GetLinkElementKind()) == nullptr;
        if (text->InheritsAnyStyle() != inherits || (inherits && !text->GetInheritsFontStyle()))
            text->SetInheritsAllStyles(inherits);
    }
}

void TFrameNodeData::ReapplyStyles()
{
    const std::unique_ptr<TElementStyles> styles = ExtractStyles();
    ApplyStyles(*styles);
}

// ---- the background picture and the caption ----------------------------------------

QString TFrameNodeData::GetMediaFilePath()
{
    if (m_objects.Count() == 0) return QString();
    auto *background = dynamic_cast<TQVImageObject *>(m_objects.GetObject(0));
    return background ? background->GetNormPictFileName() : QString();
}

void TFrameNodeData::SetMediaFilePath(const QString &path)
{
    TImageNodeData::SetMediaFilePath(path);
    if (m_objects.Count() == 0) return;
    if (auto *background = dynamic_cast<TQVImageObject *>(m_objects.GetObject(0))) background->SetNormPictFileName(path);
}

void TFrameNodeData::SetSignature(const QString &text)
{
    TImageNodeData::SetSignature(text);
    SignatureToCaption();
}

TQVTextObject *TFrameNodeData::FindAutoCaption() const
{
    for (int i = 0; i < m_objects.Count(); ++i)
        if (auto *text = dynamic_cast<TQVTextObject *>(m_objects.GetObject(i)); text && text->GetWasAutoText1())
            return text;
    return nullptr;
}

void TFrameNodeData::SignatureToCaption()
{
    if (TQVTextObject *caption = FindAutoCaption()) caption->SetText(GetSignature());
}

QString TFrameNodeData::GetCaptionSignature()
{
    if (TQVTextObject *caption = FindAutoCaption()) SetSignature(caption->GetText());
    return GetSignature();
}

bool TFrameNodeData::GetWasImageSlide() { return Properties().ValueByName(QStringLiteral("WasImageSlide"))->GetBool(); }
void TFrameNodeData::SetWasImageSlide(bool value)
{
    Properties().ValueByName(QStringLiteral("WasImageSlide"))->SetBool(value);
}

// ---- state, files and copies -------------------------------------------------------

void TFrameNodeData::DropUnassigned()
{
    TImageNodeData::DropUnassigned();
    for (int i = 0; i < m_objects.Count(); ++i) m_objects.GetObject(i)->DropUnassigned();
}

bool TFrameNodeData::IsModified()
{
    if (TImageNodeData::IsModified()) return true;
    for (int i = 0; i < m_objects.Count(); ++i)
        if (m_objects.GetObject(i)->IsModified()) return true;
    return false;
}

void TFrameNodeData::SetModified(bool flag)
{
    TImageNodeData::SetModified(flag);
    if (flag) return;
    for (int i = 0; i < m_objects.Count(); ++i) m_objects.GetObject(i)->SetModified(false);
}

void TFrameNodeData::LoadFromIni(TFastMemIniFile &ini, int nodeIdx, bool convertVersion, int objIdx)
{
    TImageNodeData::LoadFromIni(ini, nodeIdx, convertVersion, objIdx);
    m_objects.Clear();
    const int count = ini.ReadInteger(TPropValue::SectionName(nodeIdx, -1), QStringLiteral("ObjectCount"), -1);
    std::vector<int> parents;
    for (int j = 0; j < count; ++j) {
        const int type = TQVObject::ReadObjectType(ini, nodeIdx, j);
        TQVObject *object = TQVObject::CreateMediaObjectType(type, this).release();
        m_objects.Add(object);
        object->LoadFromIni(ini, nodeIdx, j);
        parents.push_back(IntOf(object, "ParentIdx"));
    }
    // Parents come from the file: a loop would make every walk over the tree
    // endless, and a nesting deeper than any slide needs every walk up from
    // an object slow, so such a slide is refused.
    std::vector<int> depths;
    const QString fault = TreeFault(parents, depths);
    if (!fault.isEmpty()) {
        m_objects.Clear();
        throw EReadError(QStringLiteral("The objects of slide %1 do not form a tree: %2.").arg(nodeIdx + 1).arg(fault));
    }
    const auto deep = std::find_if(depths.begin(), depths.end(), [](int depth) { return depth > kMaxNesting; });
    if (deep != depths.end()) {
        m_objects.Clear();
        throw EReadError(QStringLiteral("Object %1 of slide %2 lies inside %3 other objects; a slide nests its objects "
                                        "at most %4 deep.")
                             .arg(deep - depths.begin())
                             .arg(nodeIdx + 1)
                             .arg(*deep)
                             .arg(kMaxNesting));
    }
    ResolveObjectLinks();
}

void TFrameNodeData::CopyFrom(TQVNodeData &source, TCopyValues how)
{
    m_objects.Clear();
    TImageNodeData::CopyFrom(source, how);
    auto *frame = dynamic_cast<TFrameNodeData *>(&source);
    if (!frame) return;
    const TQVObjectList &from = frame->m_objects;
    for (int i = 0; i < from.Count(); ++i) {
        TQVObject *original = from.GetObject(i);
        TQVObject *copy = TQVObject::CreateMediaObjectType(original->GetObjectType(), this).release();
        m_objects.Add(copy);
        copy->AssignObject(*original, how);
        copy->SetParentControl(nullptr);
        TPropValueList &p = copy->Props();
        p.ValueByName(QStringLiteral("ParentIdx"))->SetInt(i == 0 ? -1 : from.IndexOf(original->GetParentObject()));
        copy->AnchorLeft = nullptr;
        copy->AnchorRight = nullptr;
        copy->AnchorTop = nullptr;
        copy->AnchorBottom = nullptr;
        p.ValueByName(QStringLiteral("AnchorLeftObjectIdx"))->SetInt(from.IndexOf(original->AnchorLeft));
        p.ValueByName(QStringLiteral("AnchorRightObjectIdx"))->SetInt(from.IndexOf(original->AnchorRight));
        p.ValueByName(QStringLiteral("AnchorTopObjectIdx"))->SetInt(from.IndexOf(original->AnchorTop));
        p.ValueByName(QStringLiteral("AnchorBottomObjectIdx"))->SetInt(from.IndexOf(original->AnchorBottom));
    }
    ResolveObjectLinks();
}

void TFrameNodeData::RenumberLinks(const std::function<int(int)> &newIndexOf)
{
    // Every reorder of a show comes here for every slide: the link's slot is
    // looked up once (each kind of media object has it where the media
    // object's list put it), and a link never set is passed over without
    // making its value; it holds its default, -1, which links nowhere.
    static const int linkSlot = TQVMediaObject::MediaDescriptors().IndexOfName(QStringLiteral("NodeRefIdx"));
    for (int i = 0; i < m_objects.Count(); ++i) {
        auto *media = dynamic_cast<TQVMediaObject *>(m_objects.GetObject(i));
        TPropValue *link = media ? media->Props().PresentValueAt(linkSlot) : nullptr;
        if (!link) continue;
        const int old = link->GetInt();
        if (old == -1) continue;
        const int renumbered = newIndexOf(old);
        if (renumbered != old) link->SetInt(renumbered);
    }
}

void TFrameNodeData::Accept(TPrjVisitor &visitor) { visitor.VisitFrameNode(*this); }

// ---- conversion from an image slide -----------------------------------------------------

std::unique_ptr<TFrameNodeData> TFrameNodeData::CreateFromImageNode(TImageNodeData &imageNode, TPropValueList *parentList,
                                                                    TPrjData *project)
{
    std::unique_ptr<TQVNodeData> made = TQVNodeData::CreateOfKind(10, parentList, imageNode.GetProject(), TQVNodeData::TNewNode::Empty);
    std::unique_ptr<TFrameNodeData> frame(static_cast<TFrameNodeData *>(made.release()));
    frame->CopyFrom(imageNode);
    frame->SetMediaFilePath(QString());
    frame->CreateDefaultObjects();
    auto *background = dynamic_cast<TQVImageObject *>(frame->GetObject(0));
    PV_ASSERT(background != nullptr, kFrameNodeDataQVUnit, 762);
    background->SetNormPictFileName(imageNode.GetMediaFilePath());
    background->SetVertAlign(1);
    background->SetHorzAlign(1);
    background->Props().ValueByName(QStringLiteral("WipeGroupIdx"))->ResetToInherited(false);
    background->Props().ValueByName(QStringLiteral("WipeIdx"))->ResetToInherited(false);
    background->SetEnlargeToFit(project && project->GetEnlargeToFit());
    background->SetShrinkToFit(true);

    const QString signature = frame->GetSignature();
    if (project && project->GetShowTextInImageSlides() && !signature.isEmpty()) {
        TPropValueList &p = project->Properties();
        auto value = [&p](const char *name) { return p.ValueByName(QString::fromLatin1(name)); };
        TQVObject *border = frame->GetObject(frame->GetObjectCount() - 1);
        auto strip = [&](bool left, bool right, bool top, bool bottom) {
            auto *s = static_cast<TQVBorderObject *>(frame->AddObject(otBorder, border));
            if (left) s->SetAnchorLeft(border, false);
            if (right) s->SetAnchorRight(border, false);
            if (top) s->SetAnchorTop(border, false);
            if (bottom) s->SetAnchorBottom(border, false);
            return s;
        };
        TQVBorderObject *leftStrip = strip(true, false, true, true);
        leftStrip->SetWidth(value("AutoTextLeftMargin")->GetInt());
        TQVBorderObject *rightStrip = strip(false, true, true, true);
        rightStrip->SetWidth(value("AutoTextRightMargin")->GetInt());
        TQVBorderObject *topStrip = strip(true, true, true, false);
        topStrip->SetHeight(value("AutoTextTopMargin")->GetInt());
        TQVBorderObject *bottomStrip = strip(true, true, false, true);
        bottomStrip->SetHeight(value("AutoTextBottomMargin")->GetInt());

        auto *caption = static_cast<TQVTextObject *>(frame->AddObject(otText, border));
        caption->setObjectName(QStringLiteral("CaptionText"));
        caption->SetWasAutoText1(true);
        caption->SetText(signature);
        auto *root = dynamic_cast<TQVMediaObject *>(frame->GetObject(0));
        PV_ASSERT(root && root->GetIsBackground(), kFrameNodeDataQVUnit, 693);
        caption->SetBkgColor(root->GetBkgColor());
        TFont &font = caption->GetFont();
        font.SetName(value("AutoTextFontName")->GetStr());
        font.SetColor(value("AutoTextFontColor")->GetColor());
        font.SetSize(value("AutoTextFontSize")->GetInt());
        font.SetStyle(FontTypoToFontStyles(value("AutoTextFontTypo")->GetInt()));
        caption->StoreFontProperties();
        caption->SetTransparent(false);
        caption->SetFontTransp(value("AutoTextFontTransp")->GetInt());
        caption->SetTVTextEffectOn(value("AutoTextTVTextEffectOn")->GetBool());
        caption->SetTVTextBkgColor(value("AutoTextTVTextBkgColor")->GetColor());
        caption->SetTVTextBkgTransp(value("AutoTextTVTextBkgTransp")->GetInt());
        caption->SetTVTextExtraWidth(value("AutoTextTVTextExtraWidth")->GetInt());
        caption->SetTVTextExtraHeight(value("AutoTextTVTextExtraHeight")->GetInt());
        caption->SetVertAlign(value("AutoTextPlace")->GetInt());
        caption->SetHorzAlign(value("AutoTextAlignment")->GetInt());
        caption->SetWipeGroupIdx(0);
        caption->SetWipeIdx(211);
        caption->SetAnchorLeft(leftStrip, true);
        caption->SetAnchorRight(rightStrip, true);
        caption->SetAnchorTop(topStrip, true);
        caption->SetAnchorBottom(bottomStrip, true);
        frame->Objects().AutoSizeObjects();
        frame->LayoutObjects();
    }
    frame->SetWasImageSlide(true);
    return frame;
}
