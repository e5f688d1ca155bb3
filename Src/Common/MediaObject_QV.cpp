/*
 * Gives media objects their property list, typed accessors and a content bitmap that is fitted,
 * placed, composed over the background and shown with an entry transition. Content arrives through
 * SetContentBitmap, AssignContentBitmap or SubstituteContent, with an optional mask and
 * bookkeeping for a held part or a content fitted in advance. FittedSize, AlignedRect and
 * FittedRatio turn that content into the fitted picture and place it inside the object.
 * PrepareContent asks Placing what to build, tiles it, fills it or cuts it to the slide, and then
 * composes the transparent colour, the mask and the transparency over a patch copied from the
 * background. DrawTo paints the prepared bitmap at ContentOffsetX/Y, and ShowObject runs an entry
 * transition made by a static factory that callers can replace.
 */
#include "Src/Common/MediaObject_QV.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Common/StretchedPicture.h"
#include "Src/Common/Wipes_Prj.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Pool/quorixBitmapUtils.h"
#include "Src/Pool/quorixGfxUtils.h"
#include "kits/bitmap32/Defs_Prj.h"
#include "kits/bitmap32/Transfers.h"
#include "kits/transitions/TransKit.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/PictureLimits.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Unit name passed to every PV_ASSERT in this file, so a failed assertion reports this unit.
constexpr const char *kMediaObjectQVUnit = "Src\\Common\\MediaObject_QV";

// Called once, by MediaDescriptors. It chains onto the plain object's descriptors, so the media
// list extends that list rather than copying it.
std::unique_ptr<TPropDescrList> BuildMediaDescriptors()
{
    auto d = std::make_unique<TPropDescrList>(&TQVObject::ObjectDescriptors());
    d->AddInt(QStringLiteral("LinkElementKind"), false, QStringLiteral("ElemKind"));
    d->AddInt(QStringLiteral("VertAlign"), false);
    d->AddInt(QStringLiteral("HorzAlign"), false);
    d->AddBool(QStringLiteral("VertAutoSize"), false);
    d->AddBool(QStringLiteral("HorzAutoSize"), false);
    // WipeIdx and WipeGroupIdx are both registered with this flag, so the single InheritWipeIdx
    // flag governs the pair.
    TPropDescr *inheritWipe = d->AddInheritFlag(QStringLiteral("InheritWipeIdx"), false);
    d->AddInt(QStringLiteral("WipeIdx"), false, QString(), inheritWipe);
    d->AddInt(QStringLiteral("WipeGroupIdx"), false, QString(), inheritWipe);
    d->AddBool(QStringLiteral("InheritsFontStyle"), false);
    d->AddBool(QStringLiteral("InheritsWipeInStyle"), false);
    d->AddBool(QStringLiteral("InheritsWipeOutStyle"), false);
    d->AddBool(QStringLiteral("Transparent"), false);
    d->AddColor(QStringLiteral("BkgColor"), false);
    // Only these two properties get defaults other than zero or false: NodeRefIdx starts at -1 and
    // ShrinkToFit starts at true.
    d->AddInt(QStringLiteral("NodeRefIdx"), false, QStringLiteral("NodeRef"))->SetDefaultInt(-1);
    d->AddBool(QStringLiteral("ShrinkToFit"), false)->SetDefaultBool(true);
    d->AddBool(QStringLiteral("EnlargeToFit"), false);
    d->AddBool(QStringLiteral("Tile"), false);
    d->AddBool(QStringLiteral("Solid"), false);
    d->AddColor(QStringLiteral("TransparentColor"), false, QStringLiteral("TranspColor"));
    d->AddBool(QStringLiteral("IsBackground"), false);
    d->AddInt(QStringLiteral("Transparency"), false);
    return d;
}

TQVMediaObject::TEntryTransitionFactory &EntryTransitionFactory()
{
    // Function-local static, so the default exists before its first use. The typedef passes height
    // before width, while CreateEntryTransition takes width before height, so this lambda swaps
    // them.
    static TQVMediaObject::TEntryTransitionFactory factory = [](int group, int entry, bool isBackground, int height,
                                                                int width) {
        return TWipeUtils::CreateEntryTransition(group, entry, width, height, isBackground);
    };
    return factory;
}

// Percentages of files written by older versions can lie outside 0..100.
int AlphaOfPercent(int percent) { return TQVUtils::PercentToAlpha(std::clamp(percent, 0, 100)); }


}

// ---- construction -----------------------------------------------------------

bool TQVMediaObject::SkipTransitions = false;

TPropDescrList &TQVMediaObject::MediaDescriptors()
{
    // Built on the first call and shared by every media object afterwards.
    static const std::unique_ptr<TPropDescrList> descrs = BuildMediaDescriptors();
    return *descrs;
}

TQVMediaObject::TQVMediaObject(TPropDescrList &descrs, TPropValueList *parentList) : TQVObject(descrs)
{
    // Chains this object's value list to parentList, the frame node's list as the header
    // describes.
    Props().SetParent(parentList);
}

TQVMediaObject::~TQVMediaObject() = default;

int TQVMediaObject::GetObjectType() const { return otMedia; }
QString TQVMediaObject::GetKindName() const { return QStringLiteral("Media Object"); }

void TQVMediaObject::SetEntryTransitionFactory(TEntryTransitionFactory factory)
{
    EntryTransitionFactory() = std::move(factory);
}

const TQVMediaObject::TEntryTransitionFactory &TQVMediaObject::GetEntryTransitionFactory()
{
    return EntryTransitionFactory();
}

int TQVMediaObject::ProjectVersion() const
{
    // Without a project this is 0; LoadFromIni tests GetProject itself before it relies on the
    // version.
    TPrjData *project = GetProject();
    return project ? project->GetVersion() : 0;
}

// ---- properties -------------------------------------------------------------

#define PV_INT_PROPERTY(Name)                                                                   \
    int TQVMediaObject::Get##Name() const { return IntProp(QStringLiteral(#Name)); }           \
    void TQVMediaObject::Set##Name(int value) { SetIntProp(QStringLiteral(#Name), value); }
// Each macro stringizes Name into the property name, so Name must match a descriptor added in
// BuildMediaDescriptors.
#define PV_BOOL_PROPERTY(Name)                                                                  \
    bool TQVMediaObject::Get##Name() const { return BoolProp(QStringLiteral(#Name)); }         \
    void TQVMediaObject::Set##Name(bool value) { SetBoolProp(QStringLiteral(#Name), value); }
// Colour accessors go straight through ValueByName on the value list, with no helper in between.
#define PV_COLOR_PROPERTY(Name)                                                                 \
    TColor TQVMediaObject::Get##Name() const { return Props().ValueByName(QStringLiteral(#Name))->GetColor(); } \
    void TQVMediaObject::Set##Name(TColor value) { Props().ValueByName(QStringLiteral(#Name))->SetColor(value); }

// Each name below matches a descriptor of the same type in BuildMediaDescriptors; InheritWipeIdx
// is the inherit flag, read as a bool.
PV_INT_PROPERTY(LinkElementKind)
PV_INT_PROPERTY(VertAlign)
PV_INT_PROPERTY(HorzAlign)
PV_BOOL_PROPERTY(VertAutoSize)
PV_BOOL_PROPERTY(HorzAutoSize)
PV_BOOL_PROPERTY(InheritWipeIdx)
PV_INT_PROPERTY(WipeIdx)
PV_INT_PROPERTY(WipeGroupIdx)
PV_BOOL_PROPERTY(InheritsFontStyle)
PV_BOOL_PROPERTY(InheritsWipeInStyle)
PV_BOOL_PROPERTY(InheritsWipeOutStyle)
PV_BOOL_PROPERTY(Transparent)
PV_COLOR_PROPERTY(BkgColor)
PV_INT_PROPERTY(NodeRefIdx)
PV_BOOL_PROPERTY(ShrinkToFit)
PV_BOOL_PROPERTY(EnlargeToFit)
PV_BOOL_PROPERTY(Tile)
PV_BOOL_PROPERTY(Solid)
PV_COLOR_PROPERTY(TransparentColor)
PV_BOOL_PROPERTY(IsBackground)
PV_INT_PROPERTY(Transparency)

#undef PV_INT_PROPERTY
#undef PV_BOOL_PROPERTY
#undef PV_COLOR_PROPERTY

bool TQVMediaObject::InheritsAnyStyle() const
{
    return GetInheritsFontStyle() || GetInheritsWipeInStyle() || GetInheritsWipeOutStyle();
}

void TQVMediaObject::SetInheritsAllStyles(bool value)
{
    SetInheritsFontStyle(value);
    SetInheritsWipeInStyle(value);
    SetInheritsWipeOutStyle(value);
}

// Adds the Left of each enclosing parent widget while that parent is a TQVObject, and stops at the
// first widget that is not. Example: Left 10 inside frames at 30 and 5 gives 45.
int TQVMediaObject::GetFrameLeft() const
{
    int left = GetLeft();
    for (auto *p = dynamic_cast<const TQVObject *>(parentWidget()); p; p = dynamic_cast<const TQVObject *>(p->parentWidget()))
        left += p->GetLeft();
    return left;
}

int TQVMediaObject::GetFrameTop() const
{
    int top = GetTop();
    for (auto *p = dynamic_cast<const TQVObject *>(parentWidget()); p; p = dynamic_cast<const TQVObject *>(p->parentWidget()))
        top += p->GetTop();
    return top;
}

// ---- content ----------------------------------------------------------------

namespace {
// Only 24- and 32-bit bitmaps count as true colour; every content setter requires one.
bool IsTrueColour(const TBitmap &b) { return b.PixelFormat() == pf24bit || b.PixelFormat() == pf32bit; }
}

// Asserts a non-null, true-colour bitmap. Forgetting the part, fit and read-from bookkeeping keeps
// stale sizes from being applied to the new pixels.
void TQVMediaObject::SetContentBitmap(std::unique_ptr<TBitmap> bitmap)
{
    PV_ASSERT(bitmap && IsTrueColour(*bitmap), kMediaObjectQVUnit, 1255);
    m_content = std::move(bitmap);
    ForgetContentPart();
}

void TQVMediaObject::SubstituteContent(std::unique_ptr<TBitmap> bitmap)
{
    SetContentBitmap(std::move(bitmap));
    // The base load step runs only below level 1, so an object that is already loaded is not
    // loaded again; the substitute then counts as the loaded content.
    if (PrepareLevel() < 1) ContentLoaded();
}

void TQVMediaObject::ResetContentBitmap()
{
    // An empty 24-bit bitmap rather than null. Code that dereferences m_content keeps working, and
    // the Empty() checks treat it as no content.
    m_content = std::make_unique<TBitmap>();
    m_content->SetPixelFormat(pf24bit);
    ForgetContentPart();
}

void TQVMediaObject::AssignContentBitmap(const TBitmap &bitmap)
{
    // The format is checked on the copy before it replaces the current content.
    auto copy = std::make_unique<TBitmap>(bitmap);
    PV_ASSERT(IsTrueColour(*copy), kMediaObjectQVUnit, 1355);
    m_content = std::move(copy);
    ForgetContentPart();
}

void TQVMediaObject::SetMaskBitmap(const TBitmap &bitmap)
{
    // A mask requires true-colour content to be present already. The mask is stored as a copy.
    PV_ASSERT(m_content && IsTrueColour(*m_content), kMediaObjectQVUnit, 1347);
    m_mask = std::make_unique<TBitmap>(bitmap);
}

// Values are stored unchecked. HoldsContentPart is true only when whole is non-empty and part
// differs from the full rectangle; e.g. whole 800x5000 with part (0,1000) 800x1080.
void TQVMediaObject::HoldContentPart(QSize whole, QRect part)
{
    m_contentWhole = whole;
    m_contentPart = part;
}

// Null QSize and QRect values are invalid and empty, so afterwards HoldsContentPart is false and
// m_fittedFrom.isValid() is false.
void TQVMediaObject::ForgetContentPart()
{
    m_contentWhole = QSize();
    m_contentPart = QRect();
    m_readFrom = QSize();
    m_fittedFrom = QSize();
    m_fittedSize = QSize();
}

void TQVMediaObject::HoldFittedContent(QSize whole)
{
    m_fittedFrom = whole;
    // Records the size that whole fits to under the current object size and fit flags, so that
    // FittedForOtherFit can compare against it later.
    m_fittedSize = FittedSize(whole.width(), whole.height());
}

bool TQVMediaObject::FittedForOtherFit() const
{
    // True when the object's size or its shrink/enlarge flags changed since HoldFittedContent, so
    // the same whole now fits differently. PrepareContent and TakeFittedBitmap then call
    // RefitContent.
    return m_fittedFrom.isValid() && FittedSize(m_fittedFrom.width(), m_fittedFrom.height()) != m_fittedSize;
}

QSize TQVMediaObject::ContentWholeSize() const
{
    // Checked in order: the whole of a held part, then the whole of a pre-fitted content, then the
    // bitmap's own size, then 0x0. ApplyAutoSize sizes the object from this.
    if (HoldsContentPart()) return m_contentWhole;
    if (m_fittedFrom.isValid()) return m_fittedFrom;
    return m_content ? QSize(m_content->Width(), m_content->Height()) : QSize(0, 0);
}

QSize TQVMediaObject::FittedSizeIn(QSize box, bool shrink, bool enlarge, QSize content)
{
    const int w = box.width(), h = box.height();
    const int cw = content.width(), ch = content.height();
    // Shrinking wins over enlarging, and enlarging applies only when the content is smaller on
    // both axes. In a 400x300 box, 300x400 with only enlarge set stays 300x400.
    if (shrink && (cw > w || ch > h)) return FitSizeKeepAspect(w, h, cw, ch);
    if (enlarge && cw < w && ch < h) return FitSizeKeepAspectDbl(w, h, cw, ch);
    return content;
}

double TQVMediaObject::FitRatio(QSize content, QSize fitted)
{
    // Takes the smaller of the two axis ratios. Example: 800x600 fitted to 400x290 gives min(0.5,
    // 0.483) = 0.483.
    return std::min(double(fitted.width()) / content.width(), double(fitted.height()) / content.height());
}

QSize TQVMediaObject::StretchedSize(QSize content, double ratio)
{
    // Truncates toward zero, so with that ratio 800 becomes int(386.4) = 386.
    return QSize(int(std::trunc(content.width() * ratio)), int(std::trunc(content.height() * ratio)));
}

QSize TQVMediaObject::FittedSize(int cw, int ch) const
{
    // The box is the object's own width and height, with its ShrinkToFit and EnlargeToFit
    // settings.
    return FittedSizeIn(QSize(GetWidth(), GetHeight()), GetShrinkToFit(), GetEnlargeToFit(), QSize(cw, ch));
}

QSize TQVMediaObject::GetContentSize() const
{
    // A part is never fitted, so its whole size is already the shown size. A pre-fitted content is
    // refitted from its original whole, not from the smaller bitmap it holds.
    if (HoldsContentPart()) return m_contentWhole;
    if (m_fittedFrom.isValid()) return FittedSize(m_fittedFrom.width(), m_fittedFrom.height());
    return FittedSize(m_content ? m_content->Width() : 0, m_content ? m_content->Height() : 0);
}

QRect TQVMediaObject::GetContentRect() const
{
    // For a part, the whole is aligned first and the part's offset is added. Example: whole
    // 800x5000, top alignment, part at (0,1000) gives (0,1000) with size 800x1080.
    if (!HoldsContentPart()) return AlignedRect(GetContentSize());
    return QRect(AlignedRect(m_contentWhole).topLeft() + m_contentPart.topLeft(), m_contentPart.size());
}

QRect TQVMediaObject::AlignedRect(QSize size) const
{
    const int w = GetWidth();
    const int h = GetHeight();
    int dx = 0;
    int dy = 0;
    // Alignment 1 centres and 2 aligns to the bottom or right; any other value stays at 0. The
    // max(0, …) pins a content larger than the object at 0. Example: h 300, content 100, case 1
    // gives dy = 100.
    switch (GetVertAlign()) {
    case 1: dy = std::max(0, h / 2 - size.height() / 2); break;
    case 2: dy = std::max(0, h - size.height()); break;
    default: break;
    }
    switch (GetHorzAlign()) {
    case 1: dx = std::max(0, w / 2 - size.width() / 2); break;
    case 2: dx = std::max(0, w - size.width()); break;
    default: break;
    }
    return QRect(QPoint(dx, dy), size);
}

double TQVMediaObject::FittedRatio() const
{
    // A content fitted already is shown as it is, while the object fits as
    // it did then.
    if (m_fittedFrom.isValid() && !FittedForOtherFit()) return 1.0;
    // Requires m_content. A part uses the bitmap's own size, so its ratio is 1; otherwise the
    // ratio is the fitted content size over the bitmap size.
    const QSize size = HoldsContentPart() ? QSize(m_content->Width(), m_content->Height()) : GetContentSize();
    return FitRatio(QSize(m_content->Width(), m_content->Height()), size);
}

std::unique_ptr<TBitmap> TQVMediaObject::GetFittedBitmap() const
{
    auto fitted = std::make_unique<TBitmap>();
    fitted->SetPixelFormat(pf32bit);
    // With no content, or an empty one, the result is an empty 32-bit bitmap.
    if (!m_content || m_content->Empty()) return fitted;
    const int cw = m_content->Width();
    const int ch = m_content->Height();
    const double ratio = FittedRatio();
    // Exact comparison with 1.0. FittedRatio returns exactly 1.0 from its early return, and also
    // when the fitted size equals the bitmap size.
    if (ratio == 1.0) {
        *fitted = *m_content;
        fitted->SetPixelFormat(pf32bit);
        return fitted;
    }
    // Otherwise the whole content is stretched to the truncated StretchedSize.
    return StretchedPicture::Whole(*m_content, StretchedSize(QSize(cw, ch), ratio));
}

std::unique_ptr<TBitmap> TQVMediaObject::FittedPart(QRect part) const
{
    const QSize fitted = GetContentRect().size();
    // A request for the full fitted rectangle, or for content with no pixels, is answered with the
    // whole fitted bitmap.
    if (part == QRect(QPoint(), fitted) || !m_content || m_content->Empty()) return GetFittedBitmap();
    if (FittedRatio() != 1.0) {
        // When scaled, only the requested area of the stretched picture is produced.
        const QSize size = StretchedSize(QSize(m_content->Width(), m_content->Height()), FittedRatio());
        return StretchedPicture::Part(*m_content, size, part);
    }
    // The content's own bytes, as the whole fitted picture has them.
    auto copy = std::make_unique<TBitmap>(part.width(), part.height(), m_content->PixelFormat());
    // The part is clipped to the content; areas of part outside it keep whatever the new bitmap
    // was made with. Example: a 24-bit part (10,20) 100x50 copies rows 20..69, 300 bytes each,
    // starting at byte 30.
    const QRect inside = part & QRect(0, 0, m_content->Width(), m_content->Height());
    const int bytes = m_content->BitsPerPixel() / 8;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        std::memcpy(copy->ScanLine(y - part.top()) + size_t(inside.left() - part.left()) * bytes,
                    m_content->ScanLine(y) + size_t(inside.left()) * bytes, size_t(inside.width()) * bytes);
    copy->SetPixelFormat(pf32bit);
    return copy;
}

std::unique_ptr<TBitmap> TQVMediaObject::TiledPart(QRect tile, QRect shown) const
{
    // When one tile is at most kLargestWholePicture pixels (4,194,304, e.g. 2048x2048), the fitted
    // bitmap is made whole and TileBitmap repeats it, shifted into shown's coordinates.
    if (Pixels(tile.size()) <= kLargestWholePicture) {
        std::unique_ptr<TBitmap> tiled = GetFittedBitmap();
        TileBitmap(tiled, tile.left() - shown.left(), tile.top() - shown.top(), tile.width(), tile.height(),
                   shown.width(), shown.height());
        return tiled;
    }
    // Copies too large to make whole: each is drawn as far as it is shown.
    auto tiled = std::make_unique<TBitmap>(shown.width(), shown.height(), pf24bit);
    // Returns early for an empty result or an empty tile; a zero tile step would otherwise never
    // advance the loops below.
    if (tiled->Empty() || tile.isEmpty()) return tiled;
    // Starting from the copy that CopyAtOrBefore gives for shown's edge, this steps by the tile
    // size until past shown. Each copy is clipped to shown, fetched through FittedPart in the
    // copy's own coordinates, and drawn at its offset inside shown.
    for (int y = CopyAtOrBefore(tile.top(), tile.height(), shown.top()); y <= shown.bottom(); y += tile.height())
        for (int x = CopyAtOrBefore(tile.left(), tile.width(), shown.left()); x <= shown.right(); x += tile.width()) {
            const QRect piece = QRect(QPoint(x, y), tile.size()) & shown;
            tiled->Canvas().Draw(piece.left() - shown.left(), piece.top() - shown.top(),
                                 *FittedPart(piece.translated(-x, -y)));
        }
    return tiled;
}

std::unique_ptr<TBitmap> TQVMediaObject::TakeFittedBitmap()
{
    // Refits first so the ratio reflects the current fit. The bitmap is handed over only at ratio
    // 1; the object is then left with ResetContentBitmap's empty content and cleared bookkeeping.
    if (FittedForOtherFit()) RefitContent();
    if (!m_content || m_content->Empty() || FittedRatio() != 1.0) return GetFittedBitmap();
    std::unique_ptr<TBitmap> fitted = std::move(m_content);
    ResetContentBitmap();
    fitted->SetPixelFormat(pf32bit);
    return fitted;
}

// ---- preparing and drawing --------------------------------------------------

std::unique_ptr<TBitmap> TQVMediaObject::BehindPatch(TBitmap *background, int width, int height) const
{
    // The patch is copied from the background at the object's view position plus the content
    // offset, the same place DrawTo puts the prepared bitmap. Without a background it is returned
    // as created.
    auto patch = std::make_unique<TBitmap>(width, height, pf24bit);
    if (background && !patch->Empty()) {
        const int x = GetViewLeft() + ContentOffsetX;
        const int y = GetViewTop() + ContentOffsetY;
        patch->Canvas().CopyRect(TRect(0, 0, width, height), background->Canvas(), TRect(x, y, x + width, y + height));
    }
    return patch;
}

TQVMediaObject::TPlacing TQVMediaObject::Placing(const std::optional<QSize> &background) const
{
    TPlacing p;
    p.Content = GetContentRect();
    // A content part already is what its slide shows of it, tiled or not.
    p.Tiled = GetTile() && m_content && !m_content->Empty() && !HoldsContentPart();
    const QRect &content = p.Content;
    // Example for solid: object 400x300, content at (50,0) sized 500x200 gives Drawn (0,0)
    // 500x300; only widths and heights are compared, not right edges.
    p.Drawn = p.Tiled      ? QRect(0, 0, GetWidth(), GetHeight())
              : GetSolid() ? QRect(0, 0, std::max(content.width(), GetWidth()), std::max(content.height(), GetHeight()))
                           : content;
    // Only the part of the object the slide shows is drawn when its picture
    // would be large: an object far larger than its slide would take
    // gigabytes. A solid fill is always cut to the slide.
    p.Shown = p.Drawn;
    // Shown is cut only when a background size is given: always for a solid non-background object,
    // otherwise only over the pixel limit. The cut rectangle is the background expressed in the
    // object's coordinates.
    if (background && ((GetSolid() && !GetIsBackground()) || Pixels(p.Drawn.size()) > kLargestWholePicture))
        p.Shown &= QRect(-GetViewLeft(), -GetViewTop(), background->width(), background->height());
    // An empty cut becomes zero-sized at Drawn's corner, so widths are 0 and the content offsets
    // stay at that corner.
    if (p.Shown.isEmpty()) p.Shown = QRect(p.Drawn.topLeft(), QSize(0, 0));
    return p;
}

TQVMediaObject::THolding TQVMediaObject::Holding(QSize background) const
{
    const auto bytes = [](const TBitmap *b) {
        // PictureLimits counts the bytes; a missing bitmap counts 0.
        return b ? PictureLimits::PictureBytes(b->Width(), b->Height(), b->BitsPerPixel()) : 0;
    };
    THolding held;
    held.Content = bytes(m_content.get()) + bytes(m_mask.get());
    const QRect shown = Placing(background).Shown;
    // The prepared picture is counted at 32 bits over the shown area only.
    held.Prepared = PictureLimits::PictureBytes(shown.width(), shown.height(), 32);
    // The behind-patch and its blend make up to three more of its size
    // (the patch, both as 32-bit pictures, the result); a tile or a fitted
    // copy, one.
    held.Preparing = 3 * held.Prepared;
    return held;
}

void TQVMediaObject::PrepareContent(TBitmap *background)
{
    // Precondition: a background is given unless this object is itself the background.
    PV_ASSERT(background || GetIsBackground(), kMediaObjectQVUnit, 804);
    // Refit before Placing, so the content rectangle describes the reloaded content.
    if (FittedForOtherFit()) RefitContent();
    const TPlacing placing =
        Placing(background ? std::optional<QSize>(QSize(background->Width(), background->Height())) : std::nullopt);
    const QRect &content = placing.Content;
    const bool tiled = placing.Tiled;
    const QRect &drawn = placing.Drawn;
    const QRect &shown = placing.Shown;
    if (tiled) {
        // When nothing is cut, the fitted bitmap is tiled over the whole object; when cut,
        // TiledPart builds only the shown area.
        if (shown == drawn) {
            m_prepared = GetFittedBitmap();
            TileBitmap(m_prepared, content.left(), content.top(), content.width(), content.height(), GetWidth(),
                       GetHeight());
        } else {
            m_prepared = TiledPart(content, shown);
        }
        // Every branch sets the offsets to Shown's top-left, which is where DrawTo and
        // CreateTransition place the prepared bitmap.
        ContentOffsetX = shown.left();
        ContentOffsetY = shown.top();
    } else if (GetSolid()) {
        // The fill covers Shown, and only the visible piece of the content is drawn onto it,
        // fetched in content coordinates.
        auto solid = std::make_unique<TBitmap>(shown.width(), shown.height(), pf32bit);
        if (!solid->Empty()) {
            FillBitmapColor(*solid, GetBkgColor());
            const QRect seen = content & shown;
            if (!seen.isEmpty())
                solid->Canvas().Draw(seen.left() - shown.left(), seen.top() - shown.top(),
                                     *FittedPart(seen.translated(-content.topLeft())));
        }
        m_prepared = std::move(solid);
        ContentOffsetX = shown.left();
        ContentOffsetY = shown.top();
    } else {
        // Without tiling or a solid fill, either the whole fitted bitmap or just its shown part,
        // translated into content coordinates.
        m_prepared = shown == drawn ? GetFittedBitmap() : FittedPart(shown.translated(-content.topLeft()));
        ContentOffsetX = shown.left();
        ContentOffsetY = shown.top();
    }
    // Remembered so the mask can be cut to the same area below.
    const bool cut = shown != drawn;
    // Transparency settings are set before composing, so drawing onto the patch honours the
    // transparent colour when Transparent is set.
    m_prepared->SetTransparentMode(tmFixed);
    m_prepared->SetTransparentColor(GetTransparentColor());
    m_prepared->SetTransparent(GetTransparent());

    const int w = m_prepared->Width();
    const int h = m_prepared->Height();
    // Text objects are always composed over the background patch, whether or not Transparent is
    // set.
    if (GetTransparent() || GetObjectType() == otText) {
        std::unique_ptr<TBitmap> patch = BehindPatch(background, w, h);
        if (!patch->Empty()) patch->Canvas().StretchDraw(TRect(0, 0, w, h), *m_prepared);
        m_prepared = std::move(patch);
    }
    // Draws the prepared picture over a fresh patch through the mask. When cut, the mask is
    // stretched to Drawn's size and cropped to Shown, so it lines up with the pixels.
    if (m_mask && !m_prepared->Empty()) {
        const std::unique_ptr<TBitmap> patch = BehindPatch(background, w, h);
        // The mask covers all the object draws: of a cut picture, the part it shows.
        const std::unique_ptr<TBitmap> mask =
            cut ? StretchedPicture::Part(*m_mask, drawn.size(), shown.translated(-drawn.topLeft())) : nullptr;
        m_prepared = GetGfxMachine().DrawMaskedImage(*patch, 0, 0, *m_prepared, mask ? *mask : *m_mask);
    }
    // Both pictures are converted to TInBitmap and blended with a weight derived from the clamped
    // percent; the result becomes the new prepared bitmap.
    if (GetTransparency() != 0 && !m_prepared->Empty()) {
        const std::unique_ptr<TInBitmap> patch = TGfxMachine::ToInBitmap(*BehindPatch(background, w, h));
        const std::unique_ptr<TInBitmap> picture = TGfxMachine::ToInBitmap(*m_prepared);
        // The composed picture is opaque whatever its alpha bytes say: the
        // object's transparency alone decides the blend.
        picture->ResetAlpha();
        GetGfxMachine().DrawBlended(*patch, *picture, 256 - AlphaOfPercent(GetTransparency()), 0, 0);
        m_prepared = TGfxMachine::InBitmapToBitmap(*patch);
    }
    // The base step runs last, once the picture is complete.
    TQVObject::PrepareContent(background);
}

void TQVMediaObject::UnprepareContent()
{
    // The base step runs first, then the prepared picture is dropped.
    TQVObject::UnprepareContent();
    m_prepared.reset();
}

void TQVMediaObject::UnloadContent()
{
    TQVObject::UnloadContent();
    // Drops the content and its part/fit bookkeeping; the mask is not reset here.
    m_content.reset();
    ForgetContentPart();
}

void TQVMediaObject::DrawTo(int x, int y, TCanvas &canvas)
{
    // Test mode outlines the object's full rectangle before the content is drawn.
    if (PaintTestMode()) {
        canvas.Pen().SetColor(TColor(0xC0C0C0));
        canvas.Brush().SetColor(TColor(0xFF0000));
        canvas.Rectangle(x, y, x + GetWidth(), y + GetHeight());
    }
    // Without a prepared picture nothing more is drawn.
    if (!m_prepared || m_prepared->Empty()) return;
    const int bits = m_prepared->BitsPerPixel();
    PV_ASSERT(bits == 8 || bits == 24 || bits == 32, kMediaObjectQVUnit, 992);
    const int left = x + ContentOffsetX;
    const int top = y + ContentOffsetY;
    // The target rectangle has the bitmap's own size, so StretchDraw does not scale it.
    canvas.StretchDraw(TRect(left, top, left + m_prepared->Width(), top + m_prepared->Height()), *m_prepared);
}

void TQVMediaObject::Paint()
{
    if (NoShow) return;
    TQVObject::Paint();
    DrawTo(0, 0, Canvas());
}

// ---- sizing and appearing ---------------------------------------------------

bool TQVMediaObject::IsVertAutoSizeActive() const { return GetVertAutoSize() && !(AnchorLeft && AnchorRight); }
// Vertical auto size is off when AnchorLeft and AnchorRight are both set; horizontal auto size is
// off when AnchorTop and AnchorBottom are both set.
bool TQVMediaObject::IsHorzAutoSizeActive() const { return GetHorzAutoSize() && !(AnchorTop && AnchorBottom); }

void TQVMediaObject::ApplyAutoSize()
{
    // Without content the object keeps its size. It is sized to the whole content, not to the
    // fitted size.
    if (!m_content) return;
    const QSize whole = ContentWholeSize();
    if (IsVertAutoSizeActive()) SetHeight(whole.height());
    if (IsHorzAutoSizeActive()) SetWidth(whole.width());
}

bool TQVMediaObject::CreateTransition(QWidget *target, int, bool immediate)
{
    // The transition runs over what the object shows, and is timed for it: an
    // object far larger than its slide is drawn as far as the slide shows it,
    // and timed for its whole size its entrance took minutes.
    const int w = m_prepared ? m_prepared->Width() : 0;
    // Both dimensions are 0 when nothing is prepared.
    const int h = m_prepared ? m_prepared->Height() : 0;
    // Group 0, entry 2 is used to appear at once. Height is passed before width, following the
    // factory's signature.
    m_transition = immediate ? EntryTransitionFactory()(0, 2, GetIsBackground(), h, w)
                             : EntryTransitionFactory()(GetWipeGroupIdx(), GetWipeIdx(), GetIsBackground(), h, w);
    // Whoever watches the slide may cut an object's entrance short; the
    // objects after it then appear at once (ShowObject).
    m_transition->SetAbortOnEscape(true);
    m_transition->SetAbortOnClick(true);
    // The rectangle lies in the parent's coordinates: the object's Left and Top plus the content
    // offset.
    const int left = GetLeft() + ContentOffsetX;
    const int top = GetTop() + ContentOffsetY;
    // ShowObject ignores this result and checks Prepared() on the transition instead.
    return m_transition->Prepare(target, TRect(left, top, left + w, top + h));
}

void TQVMediaObject::ShowObject(bool, bool animate)
{
    if (NoShow) return;
    // PrepareContent must have run before the object is shown.
    PV_ASSERT(m_prepared != nullptr, kMediaObjectQVUnit, 621);
    try {
        // A transition is built only if none exists yet. It is immediate when animation is off or
        // an earlier entrance was aborted.
        if (!m_transition) CreateTransition(parentWidget(), 0, !animate || SkipTransitions);
        setVisible(true);
        // The object is made visible first; the transition runs only if Prepare succeeded.
        if (m_transition->Prepared()) m_transition->Execute();
        // An abort sets the static flag, so every later object in the showing appears at once.
        if (m_transition->Aborted()) SkipTransitions = true;
    } catch (...) {
        // The transition is dropped before rethrowing, so the next ShowObject builds a new one.
        m_transition.reset();
        throw;
    }
    // The transition is single-use: dropped after each showing.
    m_transition.reset();
    update();
}

// ---- persistence ------------------------------------------------------------

void TQVMediaObject::LoadFromIni(TFastMemIniFile &ini, int nodeIdx, int objIdx)
{
    TQVObject::LoadFromIni(ini, nodeIdx, objIdx);
    // Conversion happens only when a project exists and its version is below 3; the single number
    // read into WipeIdx is rewritten as a group and an entry.
    if (!GetProject() || ProjectVersion() >= 3) return;
    int group = 0;
    int entry = 0;
    // With minusOneIsZero false, an old -1 becomes group 1, entry -1.
    ConvertOldWipeNumber(GetWipeIdx(), false, group, entry);
    SetWipeIdx(entry);
    SetWipeGroupIdx(group);
}

void ConvertOldWipeNumber(int old, bool minusOneIsZero, int &group, int &entry)
{
    // Examples: old 3 gives group 1, entry map[3] = 5; old 0 gives group 0, entry 2; old 12 gives
    // group 1, entry 12; old -1 with the flag set gives entry 0.
    static const int map[] = {0, 3, 2, 5, 4, 7, 6, 9, 8, 0};
    if (old == 0) {
        group = 0;
        entry = 2;
        return;
    }
    group = 1;
    entry = old >= 1 && old <= 9 ? map[old] : (old == -1 && minusOneIsZero ? 0 : old);
}
