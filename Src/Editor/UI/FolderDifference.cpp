#include "Src/Editor/UI/FolderDifference.h"

#include "platform/ui/MainThread.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <iterator>

TFolderComparison::~TFolderComparison()
{
    Cancel();
    Join();
}

void TFolderComparison::Cancel()
{
    if (m_state) m_state->Cancelled = true;
    m_state.reset();
}

void TFolderComparison::Join()
{
    if (m_thread.joinable()) m_thread.join();
    // Taken off inside the program's end too, which runs what it took out.
    m_end.reset();
}

void TFolderComparison::Start(TQuery query, std::function<void(TFolderDifference &)> done)
{
    Cancel();
    Join();
    auto state = std::make_shared<TState>();
    m_state = state;
    m_end = std::make_unique<ProgramEnd::TWorkerStop>([this] {
        Cancel();
        Join();
    });
    m_thread = std::thread([state, query = std::move(query), done = std::move(done)] {
        std::shared_ptr<TFolderDifference> difference;
        try {
            difference = std::make_shared<TFolderDifference>(Compare(query, [&state] { return state->Cancelled.load(); }));
        } catch (...) {
            // Nothing is known: the view stays as it is until the next change.
        }
        if (state->Cancelled) return;
        MainThread::Post([state, difference, done] {
            if (state->Cancelled) return;
            state->Delivered = true;
            if (difference) done(*difference);
        });
    });
}

std::optional<TFolderDifference> TFolderComparison::CompareChanged(const TQuery &query)
{
    if (!query.Before || !query.Changed) return std::nullopt;
    const TFolderListing &before = *query.Before;
    const TFinderRules rules(query.Folder, query.Mask, query.Recurse, query.SortKind);
    const auto precedes = [&rules](const TFoundInfo &a, const TFoundInfo &b) { return rules.Before(a, b); };
    // The places that files leave in the listing before (gone, or moved in
    // the order), the files that stay in their places with what they say
    // now, and the files that take a place (come, or moved).
    std::vector<int> out, moved;
    struct TStay {
        int At = 0;
        bool Rewritten = false;
        TFoundInfo Info;
    };
    std::vector<TStay> stay;
    struct TComing {
        int At = 0; // the place before which it goes in the listing before
        bool Came = false, Rewritten = false;
        TFoundInfo Info;
    };
    std::vector<TComing> coming;
    QSet<QString> seen;
    for (const TChangedFile &file : *query.Changed) {
        if (seen.contains(file.Path)) continue;
        seen.insert(file.Path);
        int was = -1;
        if (file.Was) {
            const auto it = std::lower_bound(before.begin(), before.end(), *file.Was, precedes);
            // The view's account of the file and the listing disagree.
            if (it == before.end() || it->Path != file.Path) return std::nullopt;
            was = int(it - before.begin());
        }
        TFoundInfo now;
        if (!rules.Examine(file.Path, now)) {
            if (was >= 0) out.push_back(was);
            continue;
        }
        const bool rewritten = was >= 0 && !SameFile(*file.Was, now);
        if (was >= 0 && !precedes(*file.Was, now) && !precedes(now, *file.Was)) {
            // Its place stays (a file written anew in an order by name).
            stay.push_back({was, rewritten, std::move(now)});
            continue;
        }
        if (was >= 0) {
            out.push_back(was);
            moved.push_back(was);
        }
        const auto at = std::lower_bound(before.begin(), before.end(), now, precedes);
        // Listed already although no change said so.
        if (was < 0 && at != before.end() && at->Path == now.Path) return std::nullopt;
        coming.push_back({int(at - before.begin()), was < 0, rewritten, std::move(now)});
    }
    std::sort(out.begin(), out.end());
    std::sort(moved.begin(), moved.end());
    std::sort(stay.begin(), stay.end(), [](const TStay &a, const TStay &b) { return a.At < b.At; });
    std::sort(coming.begin(), coming.end(), [&precedes](const TComing &a, const TComing &b) {
        return a.At != b.At ? a.At < b.At : precedes(a.Info, b.Info);
    });

    // The listing before copied with the changes in their places: a walk of
    // references, no look at the folder.
    TFolderDifference difference;
    auto listing = std::make_shared<TFolderListing>();
    listing->reserve(before.size() + coming.size());
    size_t o = 0, m = 0, st = 0, c = 0;
    for (size_t i = 0; i <= before.size(); ++i) {
        for (; c < coming.size() && size_t(coming[c].At) == i; ++c) {
            const int at = int(listing->size());
            difference.RowsIn.push_back(at);
            if (coming[c].Came) difference.Came.push_back(at);
            if (coming[c].Rewritten) difference.Rewritten.push_back(at);
            listing->push_back(std::move(coming[c].Info));
            difference.SharedFiles += listing->back().Shared;
        }
        if (i == before.size()) break;
        if (o < out.size() && size_t(out[o]) == i) {
            ++o;
            if (m < moved.size() && size_t(moved[m]) == i) ++m;
            else difference.Went.push_back(int(i));
            continue;
        }
        if (st < stay.size() && size_t(stay[st].At) == i) {
            if (stay[st].Rewritten) difference.Rewritten.push_back(int(listing->size()));
            listing->push_back(std::move(stay[st++].Info));
        } else {
            listing->push_back(before[i]);
        }
        difference.SharedFiles += listing->back().Shared;
    }
    difference.RowsOut = std::move(out);
    difference.Before = query.Before;
    difference.Listing = std::move(listing);
    return difference;
}

TFolderDifference TFolderComparison::Compare(const TQuery &query, const std::function<bool()> &cancelled)
{
    if (std::optional<TFolderDifference> difference = CompareChanged(query)) return std::move(*difference);
    TqxFileFinder finder;
    finder.Path = query.Folder;
    finder.Mask = query.Mask;
    finder.Recurse = query.Recurse;
    // Off the window thread: no events to let through.
    finder.OnProcessMessages = [] {};
    finder.IsTerminating = [&cancelled] { return cancelled && cancelled(); };
    finder.OnEnterFolder = query.Entering;
    finder.search(query.SortKind);

    TFolderDifference difference;
    auto listing = std::make_shared<TFolderListing>();
    listing->reserve(size_t(finder.GetFoundCount()));
    for (int i = 0; i < finder.GetFoundCount(); ++i) {
        listing->push_back(finder.GetFound(i));
        difference.SharedFiles += listing->back().Shared;
    }
    const TFolderListing none;
    const TFolderListing &before = query.Before ? *query.Before : none;
    QHash<QString, int> was;
    was.reserve(qsizetype(before.size()));
    for (size_t i = 0; i < before.size(); ++i) was.insert(before[i].Path, int(i));
    std::vector<bool> kept(before.size(), false);
    int lastKept = -1;
    std::vector<int> moved;
    for (size_t i = 0; i < listing->size(); ++i) {
        const TFoundInfo &now = (*listing)[i];
        const auto it = was.constFind(now.Path);
        if (it == was.constEnd()) {
            difference.Came.push_back(int(i));
            difference.RowsIn.push_back(int(i));
            continue;
        }
        kept[size_t(*it)] = true;
        const TFoundInfo &then = before[size_t(*it)];
        if (!SameFile(then, now)) difference.Rewritten.push_back(int(i));
        // The rows that stay keep their order: one listed before a row that
        // stays moved.
        if (*it < lastKept) {
            moved.push_back(*it);
            difference.RowsIn.push_back(int(i));
        } else {
            lastKept = *it;
        }
    }
    for (size_t i = 0; i < before.size(); ++i)
        if (!kept[i]) difference.Went.push_back(int(i));
    std::sort(moved.begin(), moved.end());
    std::merge(difference.Went.begin(), difference.Went.end(), moved.begin(), moved.end(),
               std::back_inserter(difference.RowsOut));
    difference.Before = query.Before;
    difference.Listing = std::move(listing);
    difference.ListedWhole = true;
    return difference;
}
