// The kit's helpers: numbers, progress, temp files, the wait cursor, date
// texts and the libraries' environment.
#include "kits/pictures/DateTimeText.h"
#include "kits/pictures/KitHelpers.h"
#include "kits/pictures/LibraryEnvironment.h"
#include "kits/pictures/TempFiles.h"
#include "kits/pictures/WaitCursor.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Folders.h"
#include "platform/base/Streams.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace KitHelpers;

TEST(KitHelpers, NumericHelpers)
{
    EXPECT_EQ(ClampInt(5, 0, 3), 3);
    EXPECT_EQ(ClampInt(-5, 0, 3), 0);
    EXPECT_EQ(ClampInt(5, 10, 3), 3); // low first, then high
    EXPECT_DOUBLE_EQ(ClampFloat(0.05, 0.1, 7), 0.1);
    EXPECT_EQ(MinInt(2, -3), -3);
    EXPECT_DOUBLE_EQ(MinFloat(2.5, 1.5), 1.5);
    EXPECT_DOUBLE_EQ(MaxFloat(2.5, 1.5), 2.5);
    // The rounding carries into the integer part: 449.99951 at three decimals becomes 450.000.
    EXPECT_DOUBLE_EQ(RoundToDecimals(449.99951, 3), 450.0);
    EXPECT_DOUBLE_EQ(RoundToDecimals(-90.0004, 3), -90.0);
    EXPECT_DOUBLE_EQ(RoundToDecimals(1.23456, 2), 1.23);
    EXPECT_NEAR(Power(2, 10), 1024, 1e-9);
    EXPECT_NEAR(Power(0.25, 0.5), 0.5, 1e-12);
    EXPECT_EQ(Ceil(1.2), 2);
    // Ceil rounds toward positive infinity, so a negative fraction moves up to -1, not away from
    // zero.
    EXPECT_EQ(Ceil(-1.2), -1);
    EXPECT_EQ(Floor(-1.2), -2);
    EXPECT_EQ(Floor(3.0), 3);
    int a = 1, b = 2;
    SwapInts(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    // HasFlags holds when every bit of the second value is set in the first; 0b0110 needs bit 2,
    // which 0b1011 lacks, and a zero mask asks for nothing, so it always holds.
    EXPECT_TRUE(HasFlags(0b1011, 0b1010));
    EXPECT_FALSE(HasFlags(0b1011, 0b0110));
    EXPECT_TRUE(HasFlags(7, 0));
}

TEST(KitHelpers, AddBackslashEndsAFolderWithOneSeparator)
{
    // An empty folder still gets the separator, so the result is never empty.
    EXPECT_EQ(AddBackslash(""), "/");
    EXPECT_EQ(AddBackslash("/tmp"), "/tmp/");
    EXPECT_EQ(AddBackslash("/tmp/"), "/tmp/");
}

TEST(KitHelpers, ProgressIsReportedOncePerPercentage)
{
    struct Sender {
    } sender;
    std::vector<int> heard;
    std::function<void(Sender &, int)> event = [&](Sender &s, int p) {
        EXPECT_EQ(&s, &sender);
        heard.push_back(p);
    };
    // 255 is no percentage, so the first call always reports; the percentages truncate, so row 3
    // of 7 gives 300/7 = 42, not 43.
    int last = 255;
    for (int row = 0; row <= 7; ++row) last = NotifyProgress(sender, row, 0, event, 7, last);
    EXPECT_EQ(heard, (std::vector<int>{0, 14, 28, 42, 57, 71, 85, 100}));
    heard.clear();
    // Reporting the same percentage as last time calls nothing, and the last value comes back
    // unchanged.
    last = NotifyProgress(sender, 100, 0, event, 100, last);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(last, 100);
    // Beyond the range is clamped; an empty range is complete.
    EXPECT_EQ(ProgressPercentage(-5, 0, 10), 0);
    EXPECT_EQ(ProgressPercentage(50, 0, 10), 100);
    EXPECT_EQ(ProgressPercentage(3, 3, 3), 100);
    // A position below the range's start clamps to 0.
    EXPECT_EQ(ProgressPercentage(5, 10, 20), 0);
    std::function<void(Sender &, int)> none;
    // An empty handler is never called, and the result is 0 rather than the 50 that position 5 of
    // 0..10 would give.
    EXPECT_EQ(NotifyProgress(sender, 5, 0, none, 10, 255), 0);
}

TEST(KitHelpers, TempFilesAreCreatedAtOnceInThePrivateFolder)
{
    const QString folder = Folders::TempDir();
    // The extension is taken with or without its dot, and the file is created empty at once, so
    // the name is reserved.
    const QString first = CreateTempFile("En", "jpg");
    EXPECT_EQ(first, folder + "/En0.jpg");
    EXPECT_TRUE(QFileInfo(first).isFile());
    EXPECT_EQ(QFileInfo(first).size(), 0);
    // The name is taken now: the next call gets the next one.
    const QString second = CreateTempFile("En", ".jpg");
    EXPECT_EQ(second, folder + "/En1.jpg");
    // A name somebody else holds is passed over, and its file left alone.
    QFile taken(folder + "/En2.jpg");
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("theirs");
    taken.close();
    // En2 exists already, so the counter passes it and hands out En3.
    EXPECT_EQ(CreateTempFile("En", "jpg"), folder + "/En3.jpg");
    QFile check(folder + "/En2.jpg");
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "theirs");
    // An empty extension adds no dot, and each prefix counts from 0 on its own.
    EXPECT_EQ(CreateTempFile("Raw", ""), folder + "/Raw0");
    // The files are removed so that the next run finds En0 free again; otherwise every expected
    // name would shift.
    for (const QString &name : {QString("En0.jpg"), QString("En1.jpg"), QString("En2.jpg"), QString("En3.jpg"),
                                QString("Raw0")})
        QFile::remove(folder + "/" + name);
}

TEST(KitHelpers, WaitCursorNests)
{
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    BeginWait();
    BeginWait();
    // Two BeginWait calls with one override cursor showing: the wait level counts the calls, and
    // the cursor goes only when the level is back to 0.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EndWait();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(WaitLevel(), 1);
    EndWait();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(WaitLevel(), 0);
}

TEST(KitHelpers, DateAndTimeTexts)
{
    const QDate date(2024, 3, 7);
    const QTime time(14, 5, 9, 42);
    // In these patterns "mm" is the month in a date and "nn" the minutes in a time.
    EXPECT_EQ(FormatDateWith("yyyy:mm:dd", date), "2024:03:07");
    EXPECT_EQ(FormatTimeWith("hh:nn:ss", time), "14:05:09");
    EXPECT_EQ(FormatDateWith("d/m/yy", date), "7/3/24");
    EXPECT_EQ(FormatDateWith("ddd d mmm yyyy", date), "Thu 7 Mar 2024");
    EXPECT_EQ(FormatDateWith("dddd, mmmm d", date), "Thursday, March 7");
    // An am/pm marker switches to the 12-hour clock, so 14 becomes 2; "mm" right after "h" gives
    // minutes.
    EXPECT_EQ(FormatTimeWith("h:mm am/pm", time), "2:05 pm");
    EXPECT_EQ(FormatTimeWith("hh:mm:ss.zzz A/P", time), "02:05:09.042 P");
    // Text in single or double quotes is copied as it stands.
    EXPECT_EQ(FormatTimeWith("hh 'h' nn \"min\"", time), "14 h 05 min");
    // Single letters print without padding, so 5 milliseconds prints as "5".
    EXPECT_EQ(FormatTimeWith("h:n:s.z", QTime(0, 0, 0, 5)), "0:0:0.5");
    // An invalid date gives empty text.
    EXPECT_EQ(FormatDateWith("mmm", QDate()), "");
}

namespace {

// A stream that holds at most a few bytes.
class TSmallStream : public TMemoryStream {
public:
    int64_t Write(const void *buffer, int64_t count) override
    {
        // The room is what is left of the first four bytes: at position 2, a 4-byte write stores 2
        // bytes, and past position 4 nothing is stored.
        const int64_t room = 4 - Position();
        return TMemoryStream::Write(buffer, count < room ? count : (room < 0 ? 0 : room));
    }
};

}

TEST(KitLibraries, StreamsAsTheLibrariesFiles)
{
    TMemoryStream s(QByteArray("abcdefgh"));
    char buffer[8] = {};
    EXPECT_EQ(KitLibraries::Read(&s, buffer, 3), 3);
    EXPECT_EQ(QByteArray(buffer, 3), "abc");
    // The origins are those of C's fseek: 2 counts from the end (8 - 2 = 6), 1 from the current
    // position (6 + 1 = 7), and an unknown origin gives -1.
    EXPECT_EQ(KitLibraries::Seek(&s, -2, 2), 6);
    EXPECT_EQ(KitLibraries::Seek(&s, 1, 1), 7);
    EXPECT_EQ(KitLibraries::Seek(&s, 0, 3), -1);
    EXPECT_EQ(KitLibraries::Size(&s), 8);
    EXPECT_EQ(KitLibraries::Seek(&s, 0, 0), 0);
    EXPECT_EQ(KitLibraries::FileRead(buffer, 3, 4, &s), 2u); // 8 bytes: two whole items
    // "XY" lands after "h", so the read before it consumed all eight bytes, including the part of
    // a third item.
    EXPECT_EQ(KitLibraries::Write(&s, "XY", 2), 2);
    EXPECT_EQ(s.Data(), "abcdefghXY");

    TSmallStream small;
    // 1 × 2 = 2 bytes fit within the four-byte limit.
    EXPECT_EQ(KitLibraries::FileWrite("ab", 1, 2, &small), 2u);
    try {
        // 2 × 2 = 4 more bytes find only 2 bytes of room, and a short write raises EWriteError
        // instead of returning a smaller count.
        KitLibraries::FileWrite("cdef", 2, 2, &small);
        FAIL();
    } catch (const EWriteError &e) {
        EXPECT_EQ(e.Message(), "Stream write error");
    }
}

TEST(KitLibraries, MemoryAndTheCLibrarysWaysOfGivingUp)
{
    void *p = KitLibraries::Allocate(16);
    ASSERT_NE(p, nullptr);
    p = KitLibraries::Reallocate(p, 64);
    // Writing the last byte checks that the grown block has its full 64 bytes.
    static_cast<char *>(p)[63] = 1;
    KitLibraries::Release(p);
    KitLibraries::Release(nullptr);
    try {
        // A failed allocation raises EOutOfMemory instead of returning null.
        KitLibraries::Allocate(std::numeric_limits<size_t>::max() / 2);
        FAIL();
    } catch (const EOutOfMemory &e) {
        EXPECT_EQ(e.Message(), "Out of memory");
    }
    // Each C-library way of giving up must raise an Exception with its own message; ADD_FAILURE
    // catches a call that returns.
    const struct {
        std::function<void()> Call;
        const char *Message;
    } table[] = {{[] { KitLibraries::ExitCalled(1); }, "C RTL exit called"},
                 {[] { KitLibraries::LongJumpCalled(); }, "Error: C RTL longjmp called"},
                 {[] { KitLibraries::AssertFailed("x > 0, file a.c, line 3"); },
                  "C RTL assert failed: x > 0, file a.c, line 3"}};
    for (const auto &row : table) {
        try {
            row.Call();
            ADD_FAILURE() << row.Message;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), row.Message);
        }
    }
}
