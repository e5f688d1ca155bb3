// The picture workers end before anything program-wide: the program's end
// (ProgramEnd::StopWorkers, on every way out) lets the running job end, stops
// the threads and returns once they are gone; their owner goes afterwards as
// it always does.
#include "Src/Common/GfxWorkers_Prj.h"
#include "platform/base/ProgramEnd.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WorkerStopRelease.h"

#include <gtest/gtest.h>


#include <atomic>
#include <thread>

TEST(GfxWorkers, TheProgramsEndStopsThemBeforeTheirOwnerGoes)
{
    const int before = ProgramEnd::RunningWorkerSets();
    std::atomic<bool> started{false}, release{false}, ended{false};
    {
        TGfxWorkers workers(1);
        EXPECT_EQ(ProgramEnd::RunningWorkerSets(), before + 1) << "a running pool is known to the program's end";
        workers.Submit([&](TGfxMachine &) {
            started = true;
            while (!release) std::this_thread::yield();
            ended = true;
        });
        workers.Submit([](TGfxMachine &) {});
        while (!started) std::this_thread::yield();
        // The job is let go once the program's end took the pool in hand.
        TReleaseOnStop releaser(before, release);
        ProgramEnd::StopWorkers();
        // Looked at before the releaser is joined: only the end's own wait
        // can have let the job finish by now.
        EXPECT_TRUE(ended) << "the end returned before the running job ended";
        releaser.Join();
        EXPECT_EQ(ProgramEnd::RunningWorkerSets(), 0);
        EXPECT_EQ(workers.Busy(), 0);
    } // the owner's own stop finds the threads gone
    EXPECT_EQ(ProgramEnd::RunningWorkerSets(), 0);
}
