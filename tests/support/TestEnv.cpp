/*
 * Carries out the test environment helpers: temp folders that last until RemoveTempDirs and are
 * removed by their raw name bytes, file reads, writes and listings through native bytes so that
 * names which are no text still work, a register of process-state snapshots, and runs of the
 * pvtool programs and other programs bounded by kHangMs. EnvironmentVariable sets or unsets a
 * variable for the life of the object and puts back the earlier state when it goes.
 */
#include "tests/support/TestEnv.h"

#include "platform/base/NativeNames.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <memory>
#include <thread>
#include <vector>

namespace {
// A test's folder, removed by its names' bytes: the framework's removal
// leaves a name whose bytes are no text.
struct TTempDir {
    // The destructor's body runs before Dir's own destructor, so the tree is already gone when Dir
    // is destroyed.
    QTemporaryDir Dir;
    ~TTempDir()
    {
        if (!Dir.isValid()) return;
        ::nftw(
            NativeNames::Encode(Dir.path()).constData(),
            [](const char *path, const struct stat *, int kind, FTW *) {
                // FTW_DEPTH hands over a folder's entries before the folder itself, so each folder
                // is empty by the time rmdir meets it; FTW_PHYS unlinks a symbolic link instead of
                // walking into where it points.
                if (kind == FTW_DP) ::rmdir(path);
                else ::unlink(path);
                // Returning 0 goes on with the walk even when a removal failed.
                return 0;
            },
            16, FTW_DEPTH | FTW_PHYS);
    }
};
// Each folder stays until RemoveTempDirs clears this list, whose destructors then remove them.
std::vector<std::unique_ptr<TTempDir>> g_dirs;
TScriptedPromptService g_prompts;
}

namespace TestEnvDetail {
void RemoveTempDirs() { g_dirs.clear(); }
// A function-local static is built on first use, whatever order the files' statics are set up in.
std::vector<std::pair<const char *, std::function<QStringList()>>> &WatchedStates()
{
    static std::vector<std::pair<const char *, std::function<QStringList()>>> states;
    return states;
}
}

namespace TestEnv {

TScriptedPromptService &Prompts() { return g_prompts; }

// Adds standard output to what the caller already saw until text turns up, the process ends or
// kHangMs passes. It returns all of it, so that the caller can pass it back to wait for the next
// text.
QByteArray ReadOutputUntil(QProcess &process, const QByteArray &text, QByteArray seen)
{
    QElapsedTimer waited;
    waited.start();
    seen += process.readAllStandardOutput();
    while (!seen.contains(text) && waited.elapsed() < kHangMs) {
        if (process.state() == QProcess::NotRunning) {
            // Once the process has ended, output still buffered is read one last time, so output
            // written just before it ended is kept.
            process.waitForFinished(0);
            seen += process.readAllStandardOutput();
            break;
        }
        // The 50 ms step bounds how long the state and the clock go unchecked.
        process.waitForReadyRead(50);
        seen += process.readAllStandardOutput();
    }
    return seen;
}

void WatchProcessState(const char *what, std::function<QStringList()> snapshot)
{
    TestEnvDetail::WatchedStates().emplace_back(what, std::move(snapshot));
}

void RunPosted()
{
    // Shared so that the timer, which can still fire after a timed-out wait, never writes to a
    // variable that is gone.
    const auto reached = std::make_shared<bool>(false);
    // A zero-time timer is queued behind the events already posted, so reaching it means those
    // events have run.
    QTimer::singleShot(0, [reached] { *reached = true; });
    EXPECT_TRUE(QTest::qWaitFor([reached] { return *reached; }, kHangMs)) << "the event loop hangs";
}

void LetPass(int ms) { QTest::qWait(ms); }

QString ProgramDir() { return QString::fromLocal8Bit(qgetenv("PICTAVIO_PROGRAM_DIR")); }
QString ConfigDir() { return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")); }

QString MakeTempDir()
{
    g_dirs.push_back(std::make_unique<TTempDir>());
    return g_dirs.back()->Dir.path();
}

QString DataDir()
{
    // PV_TEST_DATA wins when set and not empty; otherwise the source folder compiled into the
    // binary is used.
    const QString set = QString::fromLocal8Bit(qgetenv("PV_TEST_DATA"));
    return set.isEmpty() ? SourceDataDir() : set;
}

QString WriteFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray native = NativeNames::Encode(path);
    // Makes each parent folder in turn and ignores those that exist; starting at index 1 skips the
    // root slash, so "/t/a/f" makes "/t" and then "/t/a".
    for (qsizetype slash = native.indexOf('/', 1); slash > 0; slash = native.indexOf('/', slash + 1))
        ::mkdir(native.left(slash).constData(), 0777);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return path;
    // Loops because write may take fewer bytes than asked; it stops on an error, leaving a short
    // file.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) break;
        done += n;
    }
    ::close(fd);
    return path;
}

QByteArray ReadFile(const QString &path)
{
    const int fd = ::open(NativeNames::Encode(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return QByteArray();
    QFile f;
    // QFile takes the descriptor and closes it; if it will not open it, the descriptor is closed
    // here. A failure and an empty file both give an empty array.
    return f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) ? f.readAll() : (::close(fd), QByteArray());
}

bool Exists(const QString &path)
{
    struct stat st;
    // lstat, so a link whose target is missing still counts as existing.
    return ::lstat(NativeNames::Encode(path).constData(), &st) == 0;
}

void MakeLinks(const QByteArray &root, const QList<QPair<QByteArray, QByteArray>> &links)
{
    // root and link are joined as bytes with nothing between them.
    for (const auto &[link, target] : links)
        EXPECT_EQ(::symlink(target.constData(), (root + link).constData()), 0) << link.constData() << ": " << std::strerror(errno);
}

QByteArray RealPath(const QByteArray &path)
{
    // With a null buffer realpath allocates the result, which is freed once copied.
    char *real = ::realpath(path.constData(), nullptr);
    EXPECT_NE(real, nullptr) << path.constData();
    if (!real) return {};
    const QByteArray result(real);
    ::free(real);
    return result;
}

QStringList Entries(const QString &folder)
{
    QStringList names;
    DIR *dir = ::opendir(NativeNames::Encode(folder).constData());
    if (!dir) return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") names << NativeNames::Decode(name);
    }
    ::closedir(dir);
    names.sort();
    return names;
}

QList<QByteArray> HostileNames(const QByteArray &extension)
{
    QList<QByteArray> names = {"caf\xE9", "caf\xE8", "caf\xEF\xBF\xBD", "a\\b", "caf%E9", "a+b", "line\nfeed", "carriage\rreturn"};
    for (QByteArray &name : names) name += extension;
    // The last name is 255 bytes long with its extension: for ".txt", 251 n's and the four
    // extension bytes.
    names << QByteArray(255 - extension.size(), 'n') + extension;
    return names;
}

// The bytes a name turns into after decoding to text and encoding back with Qt's file-name coding;
// they differ from the name where that round trip is lossy.
QByteArray LookAlike(const QByteArray &name) { return QFile::encodeName(QFile::decodeName(name)); }

QString ToolPath(const QString &name)
{
    return QStringLiteral(PV_BUILD_DIR "/tools/pvtool/") + name;
}

QString RunTool(const QString &name, const QStringList &args, int *exitCode, QString *errors)
{
    QProcess p;
    p.start(ToolPath(name), args);
    p.waitForFinished(kHangMs);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    if (errors) *errors = err;
    // Without an exitCode pointer, any exit code but 0 fails the test.
    if (exitCode) *exitCode = p.exitCode();
    else EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray RunToolBytes(const QString &name, const QList<QByteArray> &args, int *exitCode, QByteArray *errors)
{
    const QString folder = MakeTempDir();
    const QByteArray program = NativeNames::Encode(ToolPath(name));
    const QByteArray out = NativeNames::Encode(folder) + "/out", err = NativeNames::Encode(folder) + "/err";
    // argv points into the buffers of owned, which must outlive posix_spawn; data() gives writable
    // pointers as argv needs, and the bytes reach the tool unchanged.
    QList<QByteArray> owned = QList<QByteArray>{program} + args;
    std::vector<char *> argv;
    for (QByteArray &arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    // Output goes to files in a fresh folder, so nothing needs reading while the tool runs and
    // stdin at /dev/null ends any read at once.
    posix_spawn_file_actions_addopen(&files, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int started = ::posix_spawn(&pid, program.constData(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawn returns the error number itself rather than setting errno.
    if (started != 0) {
        ADD_FAILURE() << "cannot start " << program.constData() << ": " << std::strerror(started);
        return {};
    }
    // Polled: the end of a second process is the state waited for, bounded
    // by the hang bound.
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (clock.elapsed() > kHangMs) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << name.toStdString() << " did not end within the hang bound";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A process ended by a signal, the kill above included, reports -1.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const QByteArray errorText = ReadFile(NativeNames::Decode(err));
    if (errors) *errors = errorText;
    if (exitCode) *exitCode = code;
    else EXPECT_EQ(code, 0) << errorText.toStdString();
    return ReadFile(NativeNames::Decode(out));
}

}

EnvironmentVariable::EnvironmentVariable(const char *name, const QByteArray &value)
    : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
{
    // A null value unsets the variable; an empty one that is not null sets it to empty.
    if (value.isNull()) qunsetenv(name);
    else qputenv(name, value);
}

EnvironmentVariable::~EnvironmentVariable()
{
    // Puts back the value from before, or unsets the variable if it was unset.
    if (m_wasSet) qputenv(m_name, m_old);
    else qunsetenv(m_name);
}

QString RunProgram(const QString &program, const QStringList &args, int *exitCode)
{
    QProcess p;
    // Standard error goes into the returned text too.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(TestEnv::kHangMs)) {
        ADD_FAILURE() << "cannot start " << program.toStdString();
        return QString();
    }
    const bool ended = p.waitForFinished(TestEnv::kHangMs);
    if (!ended) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString()
                      << " did not end within the hang bound";
        p.kill();
        p.waitForFinished();
    }
    // A process that crashed or was killed for hanging reports -1; the output gathered so far is
    // still returned.
    if (exitCode) *exitCode = ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll());
}
