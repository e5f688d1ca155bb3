// The ring of players: moving with and without Loop, the previous index, and
// unloading players left unused for more than 3000 ms.
#include "ReplayerFakes.h"

#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"
#include "platform/base/NativeNames.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Host double for ring tests: Trace records each line so a test can check the newest one,
// ClearPreloading does nothing, and Ring hands back whatever ring Fill stored.
struct NullHost : IPlayerHost {
    TRingList *ring = nullptr;
    QStringList trace;
    QString project = QStringLiteral("/shows/demo/AUTOSHOW.QVP");
    void Trace(const QString &text) override { trace << text; }
    void ClearPreloading() override {}
    TRingList *Ring() override { return ring; }
    bool AudioOnly() const override { return false; }
    QString ProjectFileName() const override { return project; }
};

// The players the ring owns hold references to host and log; both are declared before ring, so
// they are destroyed after it.
class Ring : public ::testing::Test {
protected:
    NullHost host;
    PlayerLog log;
    TRingList ring;
    std::vector<FakePlayer *> players;

    void Fill(int n, bool loop)
    {
        // Anything that asks the host for its ring reaches this fixture's ring.
        host.ring = &ring;
        ring.Loop = loop;
        for (int i = 0; i < n; ++i) {
            // Each player has a null node and its position as index; the raw pointer is taken
            // before the move empties the unique_ptr.
            auto p = std::make_unique<FakePlayer>(host, nullptr, i, log, true);
            players.push_back(p.get());
            ring.Add(std::move(p));
        }
    }
};

// Trace with 3 players: start at 0, Next twice reaches 2, and a third Next fails, leaving
// CurrentIndex 2 and PreviousIndex 1; with Loop on, Next wraps 2 to 0, then Prev wraps 0 back to
// 2, and PreviousIndex becomes 0.
TEST_F(Ring, MovesStopAtTheEndsWithoutLoopAndWrapWithIt)
{
    Fill(3, false);
    EXPECT_FALSE(ring.HasPrev());
    EXPECT_EQ(ring.PeekNextIndex(), 1);
    EXPECT_TRUE(ring.Next());
    EXPECT_TRUE(ring.Next());
    EXPECT_FALSE(ring.HasNext());
    EXPECT_EQ(ring.PeekNextIndex(), -1);
    EXPECT_EQ(ring.PeekNext(), nullptr);
    EXPECT_FALSE(ring.Next());
    EXPECT_EQ(ring.CurrentIndex, 2);
    EXPECT_EQ(ring.PreviousIndex, 1);

    ring.Loop = true;
    EXPECT_TRUE(ring.Next());
    EXPECT_EQ(ring.CurrentIndex, 0);
    EXPECT_TRUE(ring.Prev());
    EXPECT_EQ(ring.CurrentIndex, 2);
    EXPECT_EQ(ring.PreviousIndex, 0);
}

TEST_F(Ring, ASingleSlideHasNoNeighboursAndPrevAtTheStartIsAProgramError)
{
    Fill(1, false);
    EXPECT_FALSE(ring.HasNext());
    EXPECT_FALSE(ring.HasPrev());
    // At index 0 without Loop, Prev raises EProgError instead of returning false.
    EXPECT_TRUE(MessageOf<EProgError>([&] { ring.Prev(); }).contains("Can't get prev!"));
}

TEST_F(Ring, PlayersLeftMoreThan3000msAgoAreUnloadedExceptKeptAndPrevious)
{
    TFakeClock clock;
    ClockOverride over(clock);
    Fill(4, false);
    for (FakePlayer *p : players) {
        p->Prepare();
        p->Finish();
    }
    // Every player was last used at the same fake time, so the 10000 ms advance is what makes them
    // idle together.
    clock.AdvanceMs(10000);
    ring.SetCurrent(3); // previous is 0
    players[2]->Kept = true;
    const int64_t left = players[1]->LastUsedTick;
    // Cleared so that only the events of the unloads below are compared.
    log.events.clear();
    // At 2999 and at exactly 3000 ms nothing is unloaded: the idle time must exceed 3000 ms.
    ring.UnloadIdle(left + 2999);
    ring.UnloadIdle(left + 3000);
    EXPECT_TRUE(log.events.isEmpty());
    ring.UnloadIdle(left + 3001);
    // Player 0 stays as previous and player 2 as kept; players 1 and 3 are cleaned in index order,
    // so the host's last trace names slide 3.
    EXPECT_EQ(log.events, (QStringList{"cleanup 1", "cleanup 3"}));
    EXPECT_FALSE(players[1]->Prepared);
    EXPECT_TRUE(players[0]->Prepared);
    EXPECT_EQ(host.trace.last(), "TQVPlayer.Cleanup: Setting Preloading = False for slide # 3");
}

TEST_F(Ring, RunningAnUnpreparedPlayerIsAViolatedPrecondition)
{
    Fill(1, false);
    // The prompt service is shared through TestEnv, so requests left by earlier tests are cleared,
    // and a No is queued for the one question Run asks.
    auto &prompts = TestEnv::Prompts();
    prompts.Clear();
    prompts.Answer(mrNo);
    EXPECT_THROW(players[0]->Run(), Exception);
    ASSERT_EQ(prompts.Requests().size(), 1u);
    EXPECT_TRUE(prompts.Requests()[0].Text.contains("Not prepared node # 0")) << prompts.Requests()[0].Text.toStdString();
}

TEST(ResolveMediaPath, RelativeAndForeignPathsAreTakenBesideTheProject)
{
    struct Case {
        const char *stored, *expected;
    };
    const QString project = QStringLiteral("/shows/demo/AUTOSHOW.QVP");
    // The empty path stays empty; backslashes become slashes; a drive-letter path keeps only its
    // file name beside the project; an absolute slash path is kept.
    for (const Case c : {Case{"", ""}, Case{"Music\\a.mp3", "/shows/demo/Music/a.mp3"},
                         Case{"a.wav", "/shows/demo/a.wav"}, Case{"D:\\Show\\Music\\a.mp3", "/shows/demo/a.mp3"},
                         Case{"/srv/sounds/b.mid", "/srv/sounds/b.mid"}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(TQVPlayer::ResolveMediaPath(c.stored, project), QString(c.expected));
    }
    // A show played through a link to its project file (in another folder,
    // to a folder whose name is no text): its files beside the file itself.
    const QByteArray dir = NativeNames::Encode(TestEnv::MakeTempDir());
    // The folder name is made from native bytes and passed through NativeNames, so the test does
    // not depend on how QString would convert it.
    ASSERT_EQ(::mkdir((dir + "/show\xE9").constData(), 0755), 0);
    TestEnv::WriteFile(NativeNames::Decode(dir + "/show\xE9/AUTOSHOW.QVP"), "[Nodes]\r\nCount=0\r\n");
    TestEnv::MakeLinks(dir, {{"/played.QVP", "show\xE9/AUTOSHOW.QVP"}});
    // The result is compared as native bytes against the real path of dir, because the resolver
    // follows the link to the project's own folder.
    EXPECT_EQ(NativeNames::Encode(TQVPlayer::ResolveMediaPath("a.wav", NativeNames::Decode(dir + "/played.QVP"))),
              TestEnv::RealPath(dir) + "/show\xE9/a.wav");
}

}
