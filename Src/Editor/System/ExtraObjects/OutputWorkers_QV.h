#pragma once
// The worker threads of a publishing run. The run goes through the slides
// in order on the user-interface thread, where the slides' objects live,
// and hands the costly picture work to threads that each have an image
// service of their own: reading the pictures (decoded, and scaled for
// output where the run scales them), drawing the pictures of web pages and
// writing the files it made (pictures encoded and saved, pages). The
// threads do exactly what the run would do itself, with the same settings
// on their services, and the run names every file before it is written, in
// its order: the files are the same, byte for byte and name for name, as
// those one thread writes.
//
// Pictures are read ahead in the order the run will ask for them, a few per
// thread, each once what its header claims reading it takes is reserved out
// of one budget (TPictureReservations): the pictures read ahead and the one
// the run works on hold no more than that together, however many threads
// there are, and one whose cost is not known is read alone. One the run asks
// for that was not read ahead (or not in that order) it reads itself.
// Writes go to the threads as the run reaches them, each once what it holds
// (the picture handed over, the slide drawn, the working bitmap, its scaled
// copy and the encoder's bytes) is reserved out of the same budget: the run
// waits for it, so the threads' writes and the reads ahead hold no more than
// the budget together, whatever the number of threads. Reads ahead that
// wait for the run give their room to such a write, the last first, and are
// read again once there is room. The first write that fails stops the
// run's writing: writes that have not started are dropped, and Check,
// which the run calls before it hands out more, raises the first failed
// write in the run's order once the running ones are done, after taking
// back the files written after it in that order: a failed run leaves what
// one thread leaves up to the same file. A file replaced while a write
// before it in the run's order may still fail is kept under a second name
// until that is settled (never read: it may be gigabytes), and a taken-back
// write puts it back; where the folder makes no second names, such a write
// waits until the writes before it are settled. The files an earlier
// publish left in the folder stay where one thread leaves them. Logo stamps are drawn by the run
// before a picture goes to a thread: the stamp is drawn through a slide's
// objects, which live on the run's thread.
#include "Src/Common/PictureReservations.h"
#include "platform/base/KeptName.h"
#include "platform/graphics/Palette.h"

#include <QSize>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TBitmap;
class TGfxMachine;
class TGfxWorkers;
class TInBitmap;

class TOutputWorkers {
public:
    // How the object that shows a picture fits it into its box: what it
    // makes of the picture lies within the box where it shrinks a picture
    // larger than the box or enlarges a smaller one; otherwise it shows the
    // picture as it is.
    struct TFit {
        QSize Box;
        bool Shrinks = false;
        bool Enlarges = false;
        bool operator==(const TFit &) const = default;
    };
    // A picture file the run reads: scaled for output, or only looked at
    // (the replayer reads it itself, the run needs to know that it can);
    // fitted to its object afterwards.
    struct TPicture {
        QString File;
        bool Scaled = false;
        bool CheckOnly = false;
        TFit Fit;
        bool operator==(const TPicture &) const = default;
    };
    // A picture as read: none after a check; Unreadable says why the file
    // could not be read (the picture then shows it), empty when it was.
    struct TReadPicture {
        std::unique_ptr<TBitmap> Picture;
        QString Unreadable;
    };
    // Reads a picture for the run on a thread's service, as the run reads it.
    using TReader = std::function<TReadPicture(TGfxMachine &gfx, const TPicture &picture)>;
    // What reading a picture as the reader does takes (TPictureReservations::
    // ClaimedBytes); asked on the run's thread.
    using TClaimer = std::function<int64_t(const TPicture &picture)>;
    // The work of one write on a thread's service.
    using TWriteJob = std::function<void(TGfxMachine &gfx)>;

    // count threads; their services draw the message pictures of files they
    // cannot read at tileSize (the run's own size) and reduce 256-colour
    // pictures to palette, as the run's service does. The pictures read
    // ahead hold at most budget bytes together, as claim counts them.
    TOutputWorkers(int count, QSize tileSize, const TPalette &palette, TReader reader, TClaimer claim, int64_t budget);
    // Drops what has not started and waits for the rest.
    ~TOutputWorkers();
    TOutputWorkers(const TOutputWorkers &) = delete;
    TOutputWorkers &operator=(const TOutputWorkers &) = delete;

    // The pictures the run will ask for, in its order.
    void Plan(std::vector<TPicture> pictures);
    // The picture read ahead for the run's next request of picture (waiting
    // for it), or nothing when none was planned there. A failure of the read
    // is raised here, as the run's own read would have raised it.
    std::optional<TReadPicture> Take(const TPicture &picture);

    // A write of file, the next in the run's order, done by job on a thread
    // (the thread's working bitmap is reset after it), which holds at most
    // holds bytes at once, what the run hands over to it counted: the run
    // waits until the budget has them (the picture it took last is the
    // write's now). Check first: after a failed write nothing more is handed
    // out.
    void Write(const QString &file, TWriteJob job, int64_t holds);
    // Writes the picture as TGfxMachine::SaveWorkBitmap does, unstamped
    // (holding at most holds bytes, as Write).
    void Save(std::unique_ptr<TBitmap> picture, int format, int depth, const QString &baseName, int quality,
              int64_t holds);
    void Save(std::unique_ptr<TInBitmap> picture, int format, int depth, const QString &baseName, int quality,
              int64_t holds);
    // Before the run writes file itself (Check first): keeps what the file
    // holds while an earlier write may still fail.
    void Replacing(const QString &file);
    // A file the run wrote itself, the next in its order: taken back with
    // the others when an earlier write fails.
    void Wrote(const QString &file);
    // Once a write failed: waits for the running ones, takes back the files
    // written after the first failed one in the run's order and raises its
    // failure. Otherwise returns at once.
    void Check();
    // Returns once every write given so far is done (then as Check): the
    // run reads back what it wrote.
    void WaitWrites();
    // Stops reading ahead, waits for every write, then as Check.
    void Finish();

private:
    struct TRead {
        bool Done = false;
        // Reserved for the read until the run is done with its picture.
        int64_t Reserved = 0;
        TReadPicture Result;
        std::exception_ptr Failure;
    };
    struct TWrite {
        QString File;
        bool Done = false;
        bool Dropped = false;
        std::exception_ptr Failure;
        // What lay at the file's name before the write, until the write is
        // settled.
        TKeptName Previous;
        // Reserved for the write while it runs.
        int64_t Reserved = 0;
    };
    // Hands the planned reads up to the window's end to the threads, in
    // order, while the budget holds what they claim.
    void ReadAhead(std::unique_lock<std::mutex> &lock);
    // Forgets a read and gives back what it reserved.
    void Drop(std::map<size_t, TRead>::iterator read);
    // Reserves bytes for a write, waiting for the writes that hold the
    // budget to end; reads ahead give way where none does. What was
    // reserved.
    int64_t ReserveForWrite(std::unique_lock<std::mutex> &lock, int64_t bytes);
    // The write of order is done (or dropped): what it reserved goes back.
    void EndWrite(size_t order);
    bool AllWritten() const;
    // True while a write before order may still fail.
    bool Unsettled(size_t order) const;
    // Lets go of what the writes that can no more be taken back kept.
    void Settle();
    // Keeps what lies at file while a write before order may still fail;
    // where it cannot be kept, waits until that is settled. False when the
    // write must not go on: one before it failed, or the run is ending.
    bool KeepPrevious(std::unique_lock<std::mutex> &lock, size_t order, const QString &file, TKeptName &kept);

    TReader m_reader;
    TClaimer m_claim;
    TPictureReservations m_reservations;
    // What the picture the run took last reserved: it works on it until it
    // asks for the next.
    int64_t m_taken = 0;
    const size_t m_window;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<TPicture> m_plan;
    // The first planned read the run may still ask for (the one before it
    // is the one it asked for last), and the next one to hand to the
    // threads.
    size_t m_next = 0;
    size_t m_submitted = 0;
    std::map<size_t, TRead> m_reads;
    bool m_stopReading = false;
    // Writes by their order; the first that failed in that order.
    static constexpr size_t kNone = size_t(-1);
    std::vector<TWrite> m_writes;
    // Writes handed out and not yet done.
    int m_writing = 0;
    size_t m_firstFailed = kNone;
    // Writes before this one are done, none failed.
    size_t m_settled = 0;
    // What lay at the name of the file the run is writing itself
    // (Replacing).
    QString m_replacing;
    TKeptName m_replaced;
    // The threads are being stopped: nothing waits any more.
    bool m_ending = false;
    // Last: its threads end before the state they use.
    std::unique_ptr<TGfxWorkers> m_threads;
};
