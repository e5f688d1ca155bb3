#include "Src/Editor/UI/PrjViewStacking_QV.h"

#include "Src/Editor/Components/ArrowControl_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"

#include <QWidget>

#include <algorithm>
#include <utility>

void StackStrip(QWidget &content, const std::vector<TQVNodeIconView *> &tiles, const std::vector<TArrowControl *> &zones)
{
    const QObjectList &children = content.children();
    // Already in order (after most changes but a move): the tiles on top in
    // their order, found without a look at any widget itself.
    if (size_t(children.size()) >= tiles.size() &&
        std::equal(tiles.begin(), tiles.end(), children.end() - qsizetype(tiles.size())))
        return;
    // Kept from one layout to the next: freed each time, the heap handed its
    // pages back and took them in again.
    static struct {
        std::vector<std::pair<quintptr, int>> known;
        std::vector<QWidget *> widgets;
        std::vector<int> rank, runFrom, tails, ends, endAt, before;
        std::vector<bool> kept;
    } room;
    // A tile's index, -1 for a zone (or any other widget found below): a
    // table open by address, at most half full.
    auto &known = room.known;
    int bits = 4;
    while ((size_t(1) << bits) < 2 * (tiles.size() + zones.size())) ++bits;
    const size_t places = size_t(1) << bits;
    known.assign(places, {0, 0});
    const auto slotOf = [&known, places, bits](const QObject *object) {
        size_t at = size_t((quint64(quintptr(object)) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
        while (known[at].first != 0 && known[at].first != quintptr(object)) at = (at + 1) & (places - 1);
        return at;
    };
    for (size_t i = 0; i < tiles.size(); ++i) known[slotOf(tiles[i])] = {quintptr(tiles[i]), int(i)};
    for (TArrowControl *zone : zones) known[slotOf(zone)] = {quintptr(zone), -1};
    // The widgets bottom to top.
    auto &widgets = room.widgets;
    auto &rank = room.rank;
    widgets.clear();
    rank.clear();
    for (QObject *child : children) {
        const auto &at = known[slotOf(child)];
        if (at.first != 0) rank.push_back(at.second);
        else if (child->isWidgetType()) rank.push_back(-1);
        else continue;
        widgets.push_back(static_cast<QWidget *>(child));
    }
    const int n = int(widgets.size());
    // runFrom[s]: the longest increasing run of tile indexes from place s on
    // (read backwards, a decreasing one: patience sorting on the negation).
    auto &runFrom = room.runFrom;
    auto &tails = room.tails;
    runFrom.assign(size_t(n) + 1, 0);
    tails.clear();
    for (int s = n - 1; s >= 0; --s) {
        if (rank[size_t(s)] >= 0) {
            const int key = -rank[size_t(s)];
            const auto at = std::lower_bound(tails.begin(), tails.end(), key);
            if (at == tails.end()) tails.push_back(key);
            else *at = key;
        }
        runFrom[size_t(s)] = int(tails.size());
    }
    // The split: zones below it stay, tiles above it in the run stay.
    int split = 0, best = -1, below = 0;
    for (int s = 0; s <= n; ++s) {
        if (below + runFrom[size_t(s)] > best) {
            best = below + runFrom[size_t(s)];
            split = s;
        }
        if (s < n && rank[size_t(s)] < 0) ++below;
    }
    if (best == n) return;
    // The run itself, from the split on.
    auto &ends = room.ends;
    auto &endAt = room.endAt;
    auto &before = room.before;
    ends.clear();
    endAt.clear();
    before.assign(size_t(n), -1);
    for (int s = split; s < n; ++s) {
        const int r = rank[size_t(s)];
        if (r < 0) continue;
        const auto at = std::lower_bound(ends.begin(), ends.end(), r);
        const size_t length = size_t(at - ends.begin());
        if (length > 0) before[size_t(s)] = endAt[length - 1];
        if (at == ends.end()) {
            ends.push_back(r);
            endAt.push_back(s);
        } else {
            *at = r;
            endAt[length] = s;
        }
    }
    auto &kept = room.kept;
    kept.assign(tiles.size(), false);
    for (int s = endAt.empty() ? -1 : endAt.back(); s >= 0; s = before[size_t(s)]) kept[size_t(rank[size_t(s)])] = true;
    for (int s = split; s < n; ++s)
        if (rank[size_t(s)] < 0) widgets[size_t(s)]->lower();
    int last = int(tiles.size()) - 1;
    while (last >= 0 && !kept[size_t(last)]) --last;
    for (size_t i = size_t(last + 1); i < tiles.size(); ++i) tiles[i]->raise();
    for (int i = last - 1; i >= 0; --i)
        if (!kept[size_t(i)]) tiles[size_t(i)]->stackUnder(tiles[size_t(i) + 1]);
}
