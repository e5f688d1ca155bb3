// The one test main: an offscreen QApplication, private program and
// configuration folders (a fresh configuration folder for every test), and
// the scripted prompt service. A test that leaves the process otherwise than
// it found it (the environment, picture formats taken out of the registry,
// what a test binary watches besides) fails, the environment is given back
// and the clipboard emptied: a binary run whole behaves as its tests run one
// by one.
#include "platform/base/Folders.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompts.h"
#include "tests/support/HangWatch.h"
#include "tests/support/HeapCount.h"
#include "tests/support/Leftovers.h"
#include "tests/support/TestEnv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <unistd.h>
#include <vector>

namespace TestEnvDetail {
std::vector<std::pair<const char *, std::function<QStringList()>>> &WatchedStates();
// Removes the folders of TestEnv::MakeTempDir, before the folder that holds them goes.
void RemoveTempDirs();
}

namespace {
class PromptCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        TestEnv::Prompts().Clear();
        // Every test starts from empty user settings, whatever the tests
        // before it in the same process stored (a last project, a layout).
        m_config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        // Answers scripted but never asked for mean an expected prompt did not come.
        EXPECT_EQ(TestEnv::Prompts().PendingAnswers(), 0u) << "scripted prompt answers left unused";
    }

    std::unique_ptr<QTemporaryDir> m_config;
};

// What one test may change only for its own time.
class ProcessStateCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        m_environment = QProcessEnvironment::systemEnvironment();
        m_formats = Formats();
        m_watched.clear();
        for (const auto &[what, snapshot] : TestEnvDetail::WatchedStates()) m_watched.push_back(snapshot());
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        const QProcessEnvironment now = QProcessEnvironment::systemEnvironment();
        QStringList names = now.keys();
        for (const QString &name : m_environment.keys())
            if (!names.contains(name)) names << name;
        for (const QString &name : names) {
            const QByteArray key = name.toLocal8Bit();
            if (m_environment.contains(name) == now.contains(name) && m_environment.value(name) == now.value(name))
                continue;
            ADD_FAILURE() << "the test left the environment variable " << key.constData() << " changed";
            if (m_environment.contains(name)) qputenv(key.constData(), m_environment.value(name).toLocal8Bit());
            else qunsetenv(key.constData());
        }
        // A picture kit starts itself on its first look-up, so formats may
        // come; none that the test found may go (a kit stopped behind the
        // back of the tests after it).
        const QStringList formats = Formats();
        for (const QString &format : m_formats)
            EXPECT_TRUE(formats.contains(format)) << "the test took the picture format " << format.toStdString()
                                                  << " out of the registry";
        // What a test copied is gone for the next one, as in a process of
        // its own.
        if (const QMimeData *copied = QGuiApplication::clipboard()->mimeData(); copied && !copied->formats().isEmpty())
            QGuiApplication::clipboard()->clear();
        const auto &watched = TestEnvDetail::WatchedStates();
        for (size_t i = 0; i < watched.size() && i < m_watched.size(); ++i)
            EXPECT_EQ(watched[i].second(), m_watched[i]) << "the test left the " << watched[i].first << " changed";
    }
    static QStringList Formats()
    {
        QStringList list;
        for (const TFileFormat &f : TPicture::FileFormats())
            list << f.Extension + u' ' + QString::fromLatin1(f.Class ? f.Class->Name : "");
        return list;
    }

    QProcessEnvironment m_environment;
    QStringList m_formats;
    std::vector<QStringList> m_watched;
};
}

namespace {
// A case that hangs (a modal loop nobody ends, a wait without a bound) ends
// its process with its name, long before ctest's time-out of the whole
// binary would end it with none: every wait of a case is bounded by the hang
// bound, so a case running several times that long waits on nothing.
class HangWatch : public ::testing::EmptyTestEventListener {
public:
    HangWatch() : m_thread([this] { Watch(); }) {}
    ~HangWatch() override
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

private:
    static constexpr std::chrono::milliseconds kLimit{kTestWatchMs};

    void OnTestStart(const ::testing::TestInfo &test) override
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_name = std::string(test.test_suite_name()) + '.' + test.name();
            m_deadline = std::chrono::steady_clock::now() + kLimit;
            m_armed = true;
        }
        m_changed.notify_all();
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_armed = false;
        }
        m_changed.notify_all();
    }
    void Watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_quit) {
            if (!m_armed) {
                m_changed.wait(lock);
                continue;
            }
            if (m_changed.wait_until(lock, m_deadline) == std::cv_status::timeout && m_armed &&
                std::chrono::steady_clock::now() >= m_deadline) {
                std::fprintf(stderr, "\n%s has run for %lld s, %d times the hang bound: it hangs. The test binary ends.\n",
                             m_name.c_str(), static_cast<long long>(kLimit.count() / 1000), kTestWatchHangs);
                std::fflush(stderr);
                std::_Exit(1);
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_name;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_armed = false;
    bool m_quit = false;
    std::thread m_thread;
};
}

namespace {
// ctest runs each case alone and then the whole binary, every case in one
// process: the whole run's leak check at its exit covers what each case
// allocated, so the cases run alone (given --no-leak-check) skip it. That
// check touches every page the process mapped, the larger part of the start
// and end of a short test process.
bool g_noLeakCheck = false;

void TakeOwnOptions(int &argc, char **argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-leak-check") == 0) g_noLeakCheck = true;
        else argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
}
}

namespace {
// PV_BUILD_DIR/work/gtest/PID, made empty; the folders of processes that no
// longer run are removed on the way, with what a killed case left mounted or
// closed in them.
QString TestTempRoot()
{
    const QString parent = QStringLiteral(PV_BUILD_DIR "/work/gtest");
    QDir().mkpath(parent);
    for (const QString &name : QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = static_cast<pid_t>(name.toLong(&number));
        if (number && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) Leftovers::Remove(parent + u'/' + name);
    }
    const QString root = parent + u'/' + QString::number(::getpid());
    Leftovers::Remove(root);
    QDir().mkpath(root);
    return root;
}
}

__attribute__((weak)) const char *TestEnv::ScreenPlatform() { return "offscreen"; }

// Asked by the leak checker before it checks, at the exit of the process.
extern "C" int __lsan_is_turned_off() { return g_noLeakCheck ? 1 : 0; }

int main(int argc, char **argv)
{
    // The tests' memory checks count the heap in every build.
    HeapCount::Linked();
    TakeOwnOptions(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    qputenv("QT_QPA_PLATFORM", TestEnv::ScreenPlatform());
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // Every folder a test makes lies in the build's work folder, one folder
    // a process: a case killed at its time-out leaves nothing in the
    // machine's temp folder, and the next run removes what it left.
    const QString tempRoot = TestTempRoot();
    const struct RemovedAtExit {
        QString path;
        ~RemovedAtExit() { QDir(path).removeRecursively(); }
    } tempRootGoes{tempRoot};
    qputenv("TMPDIR", QFile::encodeName(tempRoot));
    QTemporaryDir programDir, configDir, dataDir, stateDir, tempDir;
    qputenv("PICTAVIO_PROGRAM_DIR", programDir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", dataDir.path().toLocal8Bit());
    qputenv("XDG_STATE_HOME", stateDir.path().toLocal8Bit());
    // The private temp folder holds fixed names (the Run show, the clipboard
    // helper file): test processes running side by side each get their own.
    qputenv("TMPDIR", tempDir.path().toLocal8Bit());
    // Sound never reaches a device: each channel plays into a sink that keeps
    // time as a device would.
    qputenv("PICTAVIO_AUDIO_SINK", "fakesink sync=true");
    TApplication app(argc, argv);
    TestEnv::Prompts().OnUnscripted = [](const PromptRequest &r) {
        ADD_FAILURE() << "unscripted prompt: " << r.Text.toStdString();
    };
    Prompts::SetInstance(&TestEnv::Prompts());
    ::testing::UnitTest::GetInstance()->listeners().Append(new PromptCheck);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateCheck);
    ::testing::UnitTest::GetInstance()->listeners().Append(new HangWatch);
    const int rc = RUN_ALL_TESTS();
    TestEnvDetail::RemoveTempDirs();
    Prompts::SetInstance(nullptr);
    return rc;
}
