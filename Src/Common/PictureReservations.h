#pragma once
// Workers that read pictures side by side share one budget of memory: each
// reserves what its picture's header says reading it takes before it reads,
// so that what they hold together stays within the budget however many
// there are. A picture whose cost is not known (its header cannot be read,
// its format makes no claim, or the picture budget refuses the claim, which
// its reader then refuses before it takes anything) reserves the whole
// budget: it is read alone.
#include <QSize>
#include <QString>

#include <condition_variable>
#include <functional>
#include <cstdint>
#include <mutex>

class TPictureReservations {
public:
    explicit TPictureReservations(int64_t budget) : m_budget(budget) {}
    TPictureReservations(const TPictureReservations &) = delete;
    TPictureReservations &operator=(const TPictureReservations &) = delete;

    int64_t Budget() const { return m_budget; }

    // How the image service reads the picture: whole, or as little as a
    // thumbnail of a 160 x 120 tile needs (a JPEG decoded at a scale, the
    // rows of other readers stretched as they come).
    enum class TRead { Whole, Thumbnail };
    // How the image service reads it, in full: for the size it is shown at
    // (TGfxMachine::ShownSize; none: whole), and as a tile of Tile's size
    // (TGfxMachine::ThumbnailMode) when Tile is not empty.
    struct TReading {
        std::function<QSize(QSize picture)> Shown;
        QSize Tile;
    };
    // The reading of a Files tile of the size: the picture fitted into it.
    static TReading AsTile(QSize tile);
    // What reading path through the image service takes, as its reader's
    // header claims it to the picture budget (PictureLimits), with the
    // service's 32-bit working bitmap and the copies the scopes open on this
    // thread make of the picture (THeldCopies); whole when not known.
    static int64_t ClaimedBytes(const QString &path, int64_t whole, TRead read = TRead::Whole);
    static int64_t ClaimedBytes(const QString &path, int64_t whole, const TReading &reading);

    // Waits until bytes are free (the whole budget for more) and takes
    // them; returns what was taken, to be released.
    int64_t Reserve(int64_t bytes);
    // As Reserve, without waiting: false, and nothing taken, when the bytes
    // are not free now.
    bool TryReserve(int64_t &bytes);
    void Release(int64_t bytes);

private:
    int64_t Fitted(int64_t bytes) const;

    const int64_t m_budget;
    std::mutex m_lock;
    std::condition_variable m_freed;
    int64_t m_reserved = 0;
};
