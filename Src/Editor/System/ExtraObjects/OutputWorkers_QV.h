#pragma once
// The worker threads of a publishing run. The run goes through the slides
// in order on the user-interface thread, where the slides' objects live,
// and hands the costly picture work to threads that each have an image
// service of their own: reading the pictures (decoded, and scaled for
// output where the run scales them) and writing the pictures it made
// (encoded and saved). The threads do exactly what the run would do itself,
// with the same settings on their services, and the run names every file
// before it is written, in its order: the files are the same, byte for
// byte and name for name, as those one thread writes.
//
// Pictures are read ahead in the order the run will ask for them, a few per
// thread, so that memory stays bounded; one the run asks for that was not
// read ahead (or not in that order) it reads itself. Writes go to the
// threads as the run reaches them: Check raises the first failed one in the
// run's order once those before it are done, Finish waits for all of them.
// Logo stamps are drawn by the run before a picture goes to a thread: the
// stamp is drawn through a slide's objects, which live on the run's thread.
#include "platform/graphics/Palette.h"

#include <QSize>
#include <QString>

#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class TBitmap;
class TGfxMachine;
class TGfxWorkers;
class TInBitmap;

class TOutputWorkers {
public:
    // Reads a picture for the run: the file loaded into the service, scaled
    // for output when asked, and handed out as the run keeps it.
    using TReader = std::function<std::unique_ptr<TBitmap>(TGfxMachine &gfx, const QString &file, bool scaled)>;
    struct TPicture {
        QString File;
        bool Scaled = false;
    };

    // count threads; their services draw the message pictures of files they
    // cannot read at tileSize (the run's own size) and reduce 256-colour
    // pictures to palette, as the run's service does.
    TOutputWorkers(int count, QSize tileSize, const TPalette &palette, TReader reader);
    // Drops what has not started and waits for the rest.
    ~TOutputWorkers();
    TOutputWorkers(const TOutputWorkers &) = delete;
    TOutputWorkers &operator=(const TOutputWorkers &) = delete;

    // The pictures the run will ask for, in its order.
    void Plan(std::vector<TPicture> pictures);
    // The picture read ahead for the run's next request of file (waiting for
    // it), or nullptr when none was planned there. A failure of the read is
    // raised here, as the run's own read would have raised it.
    std::unique_ptr<TBitmap> Take(const QString &file, bool scaled);

    // Writes the picture as TGfxMachine::SaveWorkBitmap does, unstamped.
    void Save(std::unique_ptr<TBitmap> picture, int format, int depth, const QString &baseName, int quality);
    void Save(std::unique_ptr<TInBitmap> picture, int format, int depth, const QString &baseName, int quality);
    // Raises the first failed write in the run's order, once the writes
    // before it are done.
    void Check();
    // Returns once every write given so far is done (then as Check): the
    // run reads back what it wrote.
    void WaitWrites();
    // Stops reading ahead, waits for every write, then as Check.
    void Finish();

private:
    struct TRead {
        bool Done = false;
        std::unique_ptr<TBitmap> Picture;
        std::exception_ptr Failure;
    };
    // Hands the planned reads up to the window's end to the threads.
    void ReadAhead(std::unique_lock<std::mutex> &lock);
    void SaveWith(std::function<void(TGfxMachine &gfx)> load, int format, int depth, const QString &baseName,
                  int quality);

    TReader m_reader;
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
    // Writes by their order: done, and why one failed.
    std::vector<bool> m_written;
    std::vector<std::exception_ptr> m_writeFailures;
    size_t m_checked = 0;
    // Last: its threads end before the state they use.
    std::unique_ptr<TGfxWorkers> m_threads;
};
