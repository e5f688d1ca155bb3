// Rendering a text object's content: measuring and sizing, then either the
// simple path (letters straight into the content) or the full path (box
// mask, box, letters and cut mask composed over the picture behind).
#include "Src/Common/MediaObject_QV.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Pool/quorixBitmapUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A colour moved 10 towards red and 10 away from blue, so that a box or a
// colour key never equals the background colour it must stand out from.
TColor Nudged(TColor c)
{
    return Colors::RGB(std::min(255, Colors::GetRValue(c) + 10), Colors::GetGValue(c),
                       std::max(0, Colors::GetBValue(c) - 10));
}

int TextAlphaOfPercent(int percent) { return TQVUtils::PercentToAlpha(std::clamp(percent, 0, 100)); }

std::unique_ptr<TBitmap> Filled(int w, int h, TColor colour)
{
    auto b = std::make_unique<TBitmap>(w, h, pf24bit);
    FillBitmapColor(*b, colour);
    return b;
}

// The text drawn with the font in textColour on cells of cellColour.
void DrawLetters(TBitmap &target, const TFont &font, TColor textColour, TColor cellColour, const QString &text,
                 TRect r, unsigned format)
{
    TCanvas &c = target.Canvas();
    c.Font() = font;
    c.Font().SetColor(textColour);
    c.Brush().SetColor(cellColour);
    c.DrawText(text, r, format);
}

// The font the text is drawn with: the object's, its size held within what
// the editor's font dialog offers, so that a size that came by another road
// (an element style, the project's caption font) cannot make pictures of
// many gigapixels either.
TFont DrawingFont(const TFont &font)
{
    constexpr int kLargest = TQVTextObject::kLargestFontSize;
    TFont drawn = font;
    const int bounded = std::clamp(drawn.Size(), -kLargest, kLargest);
    if (bounded != drawn.Size()) drawn.SetSize(bounded);
    return drawn;
}

void SetKey(TBitmap &b, TColor key)
{
    b.SetTransparentMode(tmFixed);
    b.SetTransparentColor(key);
    b.SetTransparent(true);
}

}

unsigned TQVTextObject::TextFormat() const
{
    unsigned align = DT_LEFT;
    // Values outside 0..2 read as left, like a fresh object.
    if (GetHorzAlign() == 1) align = DT_CENTER;
    else if (GetHorzAlign() == 2) align = DT_RIGHT;
    return align | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
}

void TQVTextObject::LoadContent(TBitmap *background)
{
    ResetContentBitmap();
    TBitmap &content = *ContentBitmap();
    const TFont font = DrawingFont(m_font);
    content.Canvas().Font() = font;

    if (GetTVTextBkgColor() == GetBkgColor()) SetTVTextBkgColor(Nudged(GetTVTextBkgColor()));
    if (GetTransparentColor() == GetBkgColor()) SetTransparentColor(Nudged(GetTransparentColor()));

    const unsigned format = TextFormat();
    const QString text = GetText();
    // A hand-edited file can hold any number here. Margins are held to a
    // thousand pixels: more shows nothing more, and would overflow the sums
    // below or keep the narrowing loop running for ages.
    constexpr int kMaxExtra = 1000;
    constexpr int kMaxWidth = 1 << 20;
    const int ew = std::clamp(GetTVTextExtraWidth(), -kMaxExtra, kMaxExtra);
    const int eh = std::clamp(GetTVTextExtraHeight(), -kMaxExtra, kMaxExtra);
    const int width = std::clamp(GetWidth(), -kMaxWidth, kMaxWidth);
    auto measure = [&](TRect &r) { content.Canvas().DrawText(text, r, format | DT_CALCRECT); };
    TRect r(ew, eh, width - 2 * ew, 10000);
    int box = r.Width();
    measure(r);
    if (2 * ew + r.Width() >= width && !IsHorzAutoSizeActive()) {
        // Narrow the layout until the text fits, but never past no width at
        // all: a word wider than the object keeps the last measurement.
        // Lines wider than their box are single words, and a word stays as
        // wide in every narrower box: once one leaves no room, the steps
        // between can change nothing and only the last is measured.
        const int lastK = (width - 1) / 2;
        for (int k = 1; 2 * ew + r.Width() > width && width - k > k; ++k) {
            if (r.Width() > box) k = std::max(k, lastK);
            r = TRect(k, r.Top, width - k, 10000);
            box = r.Width();
            measure(r);
        }
    }
    int w = r.Width();
    const int h = r.Height();
    if (w < 0) {
        r.Right = r.Left + width;
        w = width;
    }
    PV_ASSERT(h >= 0, "Src\\Common\\MediaObject_QV", 2144);
    const bool singleLine = content.Canvas().TextHeight(QStringLiteral("hjklpq|")) >= h;

    const int contentW = 2 * ew + w;
    const int contentH = 2 * eh + h;
    if (IsHorzAutoSizeActive() && singleLine) SetWidth(contentW);
    if (IsVertAutoSizeActive()) SetHeight(contentH);

    // The replayer draws simple texts only: a published show has its other
    // texts turned into pictures, so one here is a damaged or hand-made file.
    const auto refuseEffects = [this] {
        if (!IsSimpleText() && RunMode::IsReplayer()) throw Exception(QStringLiteral("Unable to render effect"));
    };
    const QSize whole(contentW, contentH);
    if (GetTile() && Pixels(whole) > kLargestWholePicture) {
        // A tiled text too large to make whole is shown at its size, its
        // copies drawn as far as they can be seen.
        QRect window = SeenArea(background) & QRect(0, 0, GetWidth(), GetHeight());
        if (window.isEmpty()) window = QRect();
        content.SetSize(window.width(), window.height());
        HoldContentPart(QSize(GetWidth(), GetHeight()), window);
        refuseEffects();
        const QRect tile(AlignedRect(whole).topLeft(), whole);
        // The same part of the text is drawn once: a plain text's copies
        // that show the same part of it look alike.
        std::vector<std::pair<QRect, std::unique_ptr<TBitmap>>> drawnParts;
        for (int y = CopyAtOrBefore(tile.top(), tile.height(), window.top()); !window.isEmpty() && y <= window.bottom();
             y += tile.height())
            for (int x = CopyAtOrBefore(tile.left(), tile.width(), window.left()); x <= window.right(); x += tile.width()) {
                const QRect piece = QRect(QPoint(x, y), whole) & window;
                const QRect ofText = piece.translated(-x, -y);
                auto same = std::find_if(drawnParts.begin(), drawnParts.end(), [&](const auto &d) { return d.first == ofText; });
                if (same == drawnParts.end() || !IsSimpleText()) {
                    auto pieceBitmap = std::make_unique<TBitmap>(piece.width(), piece.height(), pf24bit);
                    ContentOffsetX = piece.left();
                    ContentOffsetY = piece.top();
                    const TRect at(r.Left - ofText.left(), r.Top - ofText.top(), r.Right - ofText.left(), r.Bottom - ofText.top());
                    if (IsSimpleText()) RenderSimple(*pieceBitmap, font, at, format);
                    else RenderFull(*pieceBitmap, font, background, at, format);
                    drawnParts.emplace_back(ofText, std::move(pieceBitmap));
                    same = drawnParts.end() - 1;
                }
                content.Canvas().Draw(piece.left() - window.left(), piece.top() - window.top(), *same->second);
                if (!IsSimpleText()) drawnParts.clear();
            }
        ContentOffsetX = window.left();
        ContentOffsetY = window.top();
        ContentLoaded();
        return;
    }
    // The content's size first, so that its place in the object (and with it
    // the picture behind it) is where it will be drawn.
    const QRect part = ShownPart(whole, background, ew, eh);
    content.SetSize(part.width(), part.height());
    HoldContentPart(whole, part);
    if (GetTile()) {
        ContentOffsetX = 0;
        ContentOffsetY = 0;
    } else {
        const QRect place = GetContentRect();
        ContentOffsetX = place.left();
        ContentOffsetY = place.top();
    }
    refuseEffects();
    const TRect at(r.Left - part.left(), r.Top - part.top(), r.Right - part.left(), r.Bottom - part.top());
    if (content.Empty()) {
        // Nothing of it can be seen.
    } else if (IsSimpleText()) {
        RenderSimple(content, font, at, format);
    } else {
        RenderFull(content, font, background, at, format);
    }
    ContentLoaded();
}

QRect TQVTextObject::SeenArea(const TBitmap *background) const
{
    // The slide drawn behind it; without one (a show's objects are loaded
    // before they are drawn), its box within the boxes of the objects it
    // lies in and within its slide.
    if (background) return QRect(-GetFrameLeft(), -GetFrameTop(), background->Width(), background->Height());
    QRect seen(0, 0, GetWidth(), GetHeight());
    QPoint at(GetLeft(), GetTop());
    for (auto *p = dynamic_cast<const TQVObject *>(parentWidget()); p; p = dynamic_cast<const TQVObject *>(p->parentWidget())) {
        seen &= QRect(-at, QSize(p->GetWidth(), p->GetHeight()));
        at += QPoint(p->GetLeft(), p->GetTop());
    }
    if (auto *slide = dynamic_cast<TImageNodeData *>(FrameNode()); slide && slide->GetFrameWidth() > 0 && slide->GetFrameHeight() > 0)
        seen &= QRect(-GetFrameLeft(), -GetFrameTop(), slide->GetFrameWidth(), slide->GetFrameHeight());
    return seen;
}

QRect TQVTextObject::ShownPart(QSize whole, const TBitmap *background, int ew, int eh) const
{
    const QRect all(QPoint(), whole);
    // A tiled text repeats all of itself, and a text shrunk or enlarged to
    // its box shows all of itself too, as long as it is no larger than a
    // picture the program handles with ease; a longer one is shown at its
    // size, as far as it can be seen.
    if (all.isEmpty() || Pixels(whole) <= kLargestWholePicture) {
        if (GetTile() || all.isEmpty() || FittedSize(whole.width(), whole.height()) != whole) return all;
    }
    // What can be seen, in the text's coordinates; the margins widen letters
    // next to it into it.
    QRect seen = SeenArea(background).translated(-AlignedRect(whole).topLeft());
    seen.adjust(-std::abs(ew), -std::abs(eh), std::abs(ew), std::abs(eh));
    const QRect part = all & seen;
    return part.isEmpty() ? QRect() : part;
}

void TQVTextObject::RenderSimple(TBitmap &content, const TFont &font, const TRect &r, unsigned format)
{
    FillBitmapColor(content, GetTransparentColor());
    DrawLetters(content, font, font.Color(), GetTransparent() ? GetTransparentColor() : GetBkgColor(), GetText(), r,
                format);
}

void TQVTextObject::RenderFull(TBitmap &content, const TFont &font, TBitmap *background, const TRect &r,
                               unsigned format)
{
    const int w = content.Width();
    const int h = content.Height();
    const int ew = GetTVTextExtraWidth();
    const int eh = GetTVTextExtraHeight();
    const TColor key = GetTransparentColor();
    const TColor bkg = GetBkgColor();
    const TColor box = GetTVTextBkgColor();
    const TColor letters = font.Color();
    const QString text = GetText();
    TGfxMachine &gfx = GetGfxMachine();

    // 1. What lies behind the content.
    auto composite = std::make_unique<TBitmap>(w, h, pf24bit);
    if (background) {
        const int x = GetFrameLeft() + ContentOffsetX;
        const int y = GetFrameTop() + ContentOffsetY;
        composite->Canvas().CopyRect(TRect(0, 0, w, h), background->Canvas(), TRect(x, y, x + w, y + h));
    }

    // 2. The box: the letter cells in the box colour, widened by the margins.
    auto boxMask = Filled(w, h, key);
    if (GetSolid()) FillBitmapColor(*boxMask, bkg);
    else DrawLetters(*boxMask, font, box, box, text, r, format);
    std::unique_ptr<TBitmap> widened = gfx.OutlineGraphic(ew, eh, box, key, *boxMask);
    SetKey(*widened, key);

    // 3. The box over what lies behind (or over the solid colour).
    std::unique_ptr<TBitmap> boxed = GetSolid() ? Filled(w, h, bkg) : std::make_unique<TBitmap>(*composite);
    boxed->Canvas().Draw(0, 0, *widened);

    // 4. The box at its opacity.
    const int boxOpacity = GetTVTextEffectOn() ? 100 - std::clamp(GetTVTextBkgTransp(), 0, 100)
                                               : (GetTransparent() ? 0 : 100);
    gfx.DrawBlendedOnBitmap(composite, *boxed, TextAlphaOfPercent(boxOpacity), 0, 0);

    // 5. The letters at their opacity.
    auto letterCells = Filled(w, h, bkg);
    DrawLetters(*letterCells, font, letters, bkg, text, r, format);
    SetKey(*letterCells, bkg);
    TBitmap withLetters(*composite);
    withLetters.Canvas().Draw(0, 0, *letterCells);
    // Drawing leaves the alpha bytes of the letters 0; the blend must see
    // the whole picture as opaque.
    withLetters.SetPixelFormat(pf24bit);
    gfx.DrawBlendedOnBitmap(composite, withLetters, 256 - TextAlphaOfPercent(GetFontTransp()), 0, 0);

    // 6. Outside the widened letter cells the colour key, so that the
    // picture behind shows there when the object is drawn.
    if (GetTransparent()) {
        auto cut = Filled(w, h, key);
        DrawLetters(*cut, font, letters, letters, text, r, format);
        std::unique_ptr<TBitmap> cutWidened = gfx.OutlineGraphic(ew, eh, letters, key, *cut);
        SetKey(*cutWidened, letters);
        composite->Canvas().Draw(0, 0, *cutWidened);
    }

    // 7.
    content = *composite;
}
