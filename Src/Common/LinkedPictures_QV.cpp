#include "Src/Common/LinkedPictures_QV.h"

#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/StretchedPicture.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PictureLimits.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

using TNodes = std::vector<const TQVNodeData *>;

// A slide being drawn.
struct TLevel {
    const TQVNodeData *Node = nullptr;
    // The slides its picture shows: itself and those its links showed.
    TNodes Reached;
    // The slides further up whose being drawn its picture shows (a link to
    // one shows a message): it holds in such a draw only.
    std::set<const TQVNodeData *> Loops;
    // It is drawn for a link (not as the slide a draw began with).
    bool ForLink = false;
    // What was handed to its objects for their links, counted while it is
    // drawn for a link itself.
    int64_t Handed = 0;
};

// A slide and a way of showing it: whole, or fitted into a box.
using TKey = std::tuple<const TQVNodeData *, bool, int, int, bool, bool>;

TKey KeyOf(const TQVNodeData *node, const std::optional<TRenderingNodes::TFit> &fit)
{
    if (!fit) return {node, false, 0, 0, false, false};
    return {node, true, fit->Box.width(), fit->Box.height(), fit->Shrink, fit->Enlarge};
}

struct TMade {
    // None: made in this draw when the budget held no room for it.
    std::unique_ptr<TBitmap> Picture;
    QSize FittedFrom;
    TNodes Reached;
    std::set<const TQVNodeData *> Loops;
    int64_t Bytes = 0;
    // The draw that made it or looked it up last.
    qint64 Draw = 0;
};

struct TDrawing {
    std::vector<TLevel> Stack;
    std::set<const TQVNodeData *> Nodes;
    std::map<TKey, TMade> Made;
    // The pictures kept and those handed to slides drawn for links.
    int64_t Held = 0;
    int Keeps = 0;
    // The number of the outermost draw under way (or the last).
    qint64 Draw = 0;
    // Links followed: whether a slide's draw followed any.
    qint64 Links = 0;
};

TDrawing &ThisThread()
{
    thread_local TDrawing drawing;
    return drawing;
}

std::atomic<qint64> g_drawsBegun{0};

int64_t BytesOf(const TBitmap &picture)
{
    return PictureLimits::PictureBytes(picture.Width(), picture.Height(), picture.BitsPerPixel());
}

void Merge(TNodes &into, const TNodes &from)
{
    TNodes merged;
    merged.reserve(into.size() + from.size());
    std::set_union(into.begin(), into.end(), from.begin(), from.end(), std::back_inserter(merged));
    into.swap(merged);
}

void Erase(TDrawing &d, std::map<TKey, TMade>::iterator it)
{
    if (it->second.Picture) d.Held -= it->second.Bytes;
    d.Made.erase(it);
}

// The outermost draw ended: what holds beyond it stays while a run keeps
// pictures (not those made without room, nor those of this draw's loops).
void EndDraw(TDrawing &d)
{
    if (d.Keeps == 0) {
        d.Made.clear();
        d.Held = 0;
        return;
    }
    for (auto it = d.Made.begin(); it != d.Made.end();) {
        const auto next = std::next(it);
        if (!it->second.Picture || !it->second.Loops.empty()) Erase(d, it);
        it = next;
    }
}

bool Enter(const TQVNodeData *node, bool forLink)
{
    TDrawing &d = ThisThread();
    if (!d.Nodes.insert(node).second) return false;
    ++g_drawsBegun;
    if (d.Stack.empty()) ++d.Draw;
    TLevel level;
    level.Node = node;
    level.ForLink = forLink;
    level.Reached = {node};
    d.Stack.push_back(std::move(level));
    return true;
}

TLevel Leave()
{
    TDrawing &d = ThisThread();
    TLevel level = std::move(d.Stack.back());
    d.Stack.pop_back();
    d.Nodes.erase(level.Node);
    d.Held -= level.Handed;
    if (d.Stack.empty()) EndDraw(d);
    return level;
}

// The slide asking took a picture that shows reached and holds where loops
// are being drawn.
void Showed(const TNodes &reached, const std::set<const TQVNodeData *> &loops)
{
    TDrawing &d = ThisThread();
    if (d.Stack.empty()) return;
    TLevel &asking = d.Stack.back();
    Merge(asking.Reached, reached);
    for (const TQVNodeData *loop : loops)
        if (loop != asking.Node) asking.Loops.insert(loop);
}

// Room for bytes more, made by letting go of what earlier draws kept, the
// longest unused first.
bool MakeRoom(TDrawing &d, int64_t bytes)
{
    const int64_t budget = PictureLimits::DecodeBudget;
    while (d.Held + bytes > budget) {
        auto oldest = d.Made.end();
        for (auto it = d.Made.begin(); it != d.Made.end(); ++it)
            if (it->second.Picture && it->second.Draw != d.Draw &&
                (oldest == d.Made.end() || it->second.Draw < oldest->second.Draw))
                oldest = it;
        if (oldest == d.Made.end()) return false;
        Erase(d, oldest);
    }
    return true;
}

// A picture of bytes handed to the slide asking, counted while that slide
// is drawn for a link (the slide a draw began with holds its own): false
// where that would hold more than the budget.
bool Counted(int64_t bytes)
{
    TDrawing &d = ThisThread();
    if (d.Stack.empty() || !d.Stack.back().ForLink) return true;
    if (d.Held + bytes > PictureLimits::DecodeBudget) return false;
    d.Stack.back().Handed += bytes;
    d.Held += bytes;
    return true;
}

TRenderingNodes::TLinked Handed(std::unique_ptr<TBitmap> picture, QSize fittedFrom)
{
    TRenderingNodes::TLinked linked;
    if (!Counted(BytesOf(*picture))) {
        linked.Words = true;
        return linked;
    }
    linked.Picture = std::move(picture);
    linked.FittedFrom = fittedFrom;
    return linked;
}

TRenderingNodes::TLinked Copied(const TBitmap &picture, QSize fittedFrom)
{
    TRenderingNodes::TLinked linked;
    if (!Counted(BytesOf(picture))) {
        linked.Words = true;
        return linked;
    }
    linked.Picture = std::make_unique<TBitmap>(picture);
    linked.FittedFrom = fittedFrom;
    return linked;
}

}

bool TRenderingNodes::Contains(const TQVNodeData *node) { return node && ThisThread().Nodes.count(node) > 0; }

bool TRenderingNodes::Drawing() { return !ThisThread().Stack.empty(); }

qint64 TRenderingNodes::DrawsBegun() { return g_drawsBegun; }

QString TRenderingNodes::WordsText()
{
    return QStringLiteral("This slide links to more slides than one picture can hold");
}

void TRenderingNodes::NoteLoop(const TQVNodeData *node)
{
    TDrawing &d = ThisThread();
    auto level = std::find_if(d.Stack.begin(), d.Stack.end(), [node](const TLevel &l) { return l.Node == node; });
    if (level == d.Stack.end()) return;
    for (++level; level != d.Stack.end(); ++level) level->Loops.insert(node);
}

TRenderingNodes::TLinked TRenderingNodes::LinkedPicture(TQVNodeData &node, const std::optional<TFit> &fit)
{
    TDrawing &d = ThisThread();
    ++d.Links;
    const TKey key = KeyOf(&node, fit);
    if (const auto made = d.Made.find(key); made != d.Made.end()) {
        TMade &m = made->second;
        if (!m.Picture) {
            TLinked words;
            words.Words = true;
            return words;
        }
        m.Draw = d.Draw;
        Showed(m.Reached, m.Loops);
        return Copied(*m.Picture, m.FittedFrom);
    }

    // Drawn as a slide of its own, its links first.
    std::unique_ptr<TBitmap> picture;
    TLevel level;
    bool linking = false;
    const bool entered = Enter(&node, true);
    try {
        const qint64 before = d.Links;
        picture = node.CreateBitmap();
        linking = d.Links != before;
    } catch (...) {
        if (entered) Leave();
        throw;
    }
    if (entered) level = Leave();
    if (!picture) picture = std::make_unique<TBitmap>();
    if (picture->PixelFormat() != pf24bit && picture->PixelFormat() != pf32bit) picture->SetPixelFormat(pf32bit);

    // Made smaller once, where the link shrinks it: the stretch the object
    // would make of the whole picture.
    QSize fittedFrom;
    if (fit && !picture->Empty()) {
        const QSize whole(picture->Width(), picture->Height());
        const QSize fitted = TQVMediaObject::FittedSizeIn(fit->Box, fit->Shrink, fit->Enlarge, whole);
        const double ratio = TQVMediaObject::FitRatio(whole, fitted);
        if (!fitted.isEmpty() && ratio < 1.0) {
            picture = StretchedPicture::Whole(*picture, TQVMediaObject::StretchedSize(whole, ratio));
            fittedFrom = whole;
        }
    }
    Showed(level.Reached, level.Loops);

    // Kept for the draw (or the run), where it may be asked for again.
    if (d.Stack.empty() && d.Keeps == 0) return Handed(std::move(picture), fittedFrom);
    TMade m;
    m.FittedFrom = fittedFrom;
    m.Reached = std::move(level.Reached);
    m.Loops = std::move(level.Loops);
    m.Draw = d.Draw;
    m.Bytes = BytesOf(*picture);
    if (!MakeRoom(d, m.Bytes)) {
        // A slide that drew linked slides, asked for again in this draw,
        // shows words: made once, the pictures of a chain stay within what a
        // draw holds. One that links to none is drawn again.
        if (linking && !d.Stack.empty()) d.Made.emplace(key, std::move(m));
        return Handed(std::move(picture), fittedFrom);
    }
    d.Held += m.Bytes;
    m.Picture = std::move(picture);
    const TMade &kept = d.Made.emplace(key, std::move(m)).first->second;
    return Copied(*kept.Picture, kept.FittedFrom);
}

void TRenderingNodes::Forget(const TQVNodeData *node)
{
    TDrawing &d = ThisThread();
    for (auto it = d.Made.begin(); it != d.Made.end();) {
        const auto next = std::next(it);
        if (std::binary_search(it->second.Reached.begin(), it->second.Reached.end(), node)) Erase(d, it);
        it = next;
    }
}

TRenderingNodes::TKeep::TKeep() { ++ThisThread().Keeps; }

TRenderingNodes::TKeep::~TKeep()
{
    TDrawing &d = ThisThread();
    if (--d.Keeps == 0 && d.Stack.empty()) EndDraw(d);
}

TRenderingNodes::Scope::Scope(const TQVNodeData *node) : m_added(Enter(node, false)) {}

TRenderingNodes::Scope::~Scope()
{
    if (m_added) Leave();
}
