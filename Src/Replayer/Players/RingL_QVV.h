#pragma once
// The ring of slide players in project order. The main window moves a
// current position around it; with Loop the ends join. Every move goes
// through SetCurrent, so PreviousIndex is always the index before the last
// move (the slide just left, which is never unloaded: Back stays instant).
#include <cstdint>
#include <memory>
#include <vector>

class TQVPlayer;

class TRingList {
public:
    TRingList();
    virtual ~TRingList();
    TRingList(const TRingList &) = delete;
    TRingList &operator=(const TRingList &) = delete;

    bool Loop = false;
    int CurrentIndex = 0;
    int PreviousIndex = 0;

    // The index Next would move to, or -1.
    virtual int PeekNextIndex() const;
    virtual TQVPlayer *Current() const;
    virtual TQVPlayer *PeekNext() const;
    virtual bool Next();
    // "Can't get prev!" as a program error when there is none.
    virtual bool Prev();
    virtual bool HasNext() const;
    virtual bool HasPrev() const;
    virtual bool HasNextSlide() const { return HasNext(); }
    // Cleans up and frees every player.
    virtual void Clear();
    virtual void Add(std::unique_ptr<TQVPlayer> player);

    int Count() const { return static_cast<int>(m_items.size()); }
    TQVPlayer *Items(int index) const;
    void SetCurrent(int index);
    // Cleans up every prepared player that is not kept, not the previous one,
    // and was last used more than 3000 ms before now (milliseconds of the
    // replayer's clock).
    void UnloadIdle(int64_t now);

private:
    std::vector<std::unique_ptr<TQVPlayer>> m_items;
};
