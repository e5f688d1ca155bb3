/*
 * Holds the players in order and moves CurrentIndex around them, recording the index just left in
 * PreviousIndex; UnloadIdle cleans up prepared players that have gone unused.
 */
#include "Src/Replayer/Players/RingL_QVV.h"

#include "Src/Pool/quorixError.h"
#include "Src/Replayer/Players/QVPlayer_QVV.h"

TRingList::TRingList() = default;

TRingList::~TRingList() { Clear(); }

int TRingList::PeekNextIndex() const
{
    if (m_items.empty()) return -1;
    // With Loop the index wraps: five players, current 4, gives 0. Without it the last player
    // gives -1, as does an empty ring.
    if (Loop) return (CurrentIndex + 1) % Count();
    return CurrentIndex >= Count() - 1 ? -1 : CurrentIndex + 1;
}

TQVPlayer *TRingList::Current() const { return Items(CurrentIndex); }

TQVPlayer *TRingList::PeekNext() const
{
    const int i = PeekNextIndex();
    return i < 0 ? nullptr : Items(i);
}

bool TRingList::Next()
{
    const int i = PeekNextIndex();
    if (i < 0) return false;
    SetCurrent(i);
    return true;
}

bool TRingList::Prev()
{
    // The program error is raised before any move; with Loop, from 0 the position wraps to the
    // last player.
    if (!HasPrev()) GetQxError().ProgramError(QStringLiteral("Can't get prev!"), GetQxError().MakeContext(*this, QStringLiteral("Prev")));
    if (Loop) {
        SetCurrent(CurrentIndex == 0 ? Count() - 1 : CurrentIndex - 1);
        return true;
    }
    if (CurrentIndex == 0) return false;
    SetCurrent(CurrentIndex - 1);
    return true;
}

bool TRingList::HasNext() const { return Loop || CurrentIndex < Count() - 1; }

bool TRingList::HasPrev() const { return Loop || CurrentIndex > 0; }

void TRingList::Clear()
{
    for (auto &player : m_items) {
        // Each player is cleaned up before it is freed.
        player->Cleanup();
        player.reset();
    }
    m_items.clear();
}

void TRingList::Add(std::unique_ptr<TQVPlayer> player) { m_items.push_back(std::move(player)); }

TQVPlayer *TRingList::Items(int index) const
{
    if (index < 0 || index >= Count())
        GetQxError().ProgramError(QStringLiteral("Ring index %1 out of range").arg(index),
                                  GetQxError().MakeContext(*this, QStringLiteral("Items")));
    return m_items[size_t(index)].get();
}

void TRingList::SetCurrent(int index)
{
    PreviousIndex = CurrentIndex;
    CurrentIndex = index;
}

void TRingList::UnloadIdle(int64_t now)
{
    for (auto &player : m_items) {
        // Strictly later: a player last used at 10000 ms is cleaned up at 13001 ms, not at 13000
        // ms.
        if (player->Prepared && !player->Kept && player->Index != PreviousIndex && now > player->LastUsedTick + 3000)
            player->Cleanup();
    }
}
