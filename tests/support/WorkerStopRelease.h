#pragma once
// For tests of how the program's end stops a set of worker threads: a thread
// that lets the set's running work go only once the end has taken the set in
// hand (fewer sets registered than before), so that when the end returns,
// only its own wait can have let that work finish.
#include "platform/base/ProgramEnd.h"
#include "tests/support/TestEnv.h"

#include <QElapsedTimer>

#include <atomic>
#include <thread>

class TReleaseOnStop {
public:
    // before: the sets registered before the set under test.
    TReleaseOnStop(int before, std::atomic<bool> &release)
        : m_thread([before, &release] {
              QElapsedTimer waited;
              waited.start();
              while (ProgramEnd::RunningWorkerSets() > before && waited.elapsed() < TestEnv::kHangMs)
                  std::this_thread::yield();
              release = true;
          })
    {
    }
    ~TReleaseOnStop() { Join(); }
    TReleaseOnStop(const TReleaseOnStop &) = delete;
    TReleaseOnStop &operator=(const TReleaseOnStop &) = delete;
    void Join()
    {
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::thread m_thread;
};
