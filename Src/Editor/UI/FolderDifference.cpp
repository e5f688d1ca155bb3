#include "Src/Editor/UI/FolderDifference.h"

#include "platform/base/Paths.h"
#include "platform/ui/MainThread.h"

#include <QHash>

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
}

void TFolderComparison::Start(TQuery query, std::function<void(TFolderDifference &)> done)
{
    Cancel();
    Join();
    auto state = std::make_shared<TState>();
    m_state = state;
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

TFolderDifference TFolderComparison::Compare(const TQuery &query, const std::function<bool()> &cancelled)
{
    TqxFileFinder finder;
    finder.Path = query.Folder;
    finder.Mask = query.Mask;
    finder.Recurse = query.Recurse;
    // Off the window thread: no events to let through.
    finder.OnProcessMessages = [] {};
    finder.IsTerminating = [&cancelled] { return cancelled && cancelled(); };
    finder.search(query.SortKind);

    TFolderDifference difference;
    auto listing = std::make_shared<TFolderListing>();
    listing->reserve(size_t(finder.GetFoundCount()));
    for (int i = 0; i < finder.GetFoundCount(); ++i) listing->push_back(finder.GetFound(i));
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
        if (query.Recurse) difference.Folders.insert(Paths::AbsoluteFolder(now.Path));
        const auto it = was.constFind(now.Path);
        if (it == was.constEnd()) {
            difference.Came.push_back(int(i));
            difference.RowsIn.push_back(int(i));
            continue;
        }
        kept[size_t(*it)] = true;
        const TFoundInfo &then = before[size_t(*it)];
        if (then.LastWriteTime != now.LastWriteTime || then.Size != now.Size) difference.Rewritten.push_back(int(i));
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
    return difference;
}
