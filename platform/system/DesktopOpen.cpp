#include "platform/system/DesktopOpen.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"
#include "platform/base/NativeNames.h"
#include "platform/base/Paths.h"
#include "platform/system/FileListFormats.h"
#include "platform/system/Processes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <atomic>
#include <unistd.h>

namespace Desktop {

namespace {

struct DesktopEntry {
    QString file;
    QString exec;
    QString tryExec;
    QString name;
    QString icon;
    bool hidden = false;
    bool terminal = false;
};

QString XdgQuery(const QStringList &args)
{
    QByteArray out;
    if (Processes::RunAndWait(QStringLiteral("xdg-mime"), args, &out) != 0) return QString();
    return QString::fromUtf8(out).trimmed();
}

QStringList ApplicationDirs()
{
    QString home = Folders::EnvironmentFolder("XDG_DATA_HOME");
    if (home.isEmpty()) home = Folders::HomeDir() + QStringLiteral("/.local/share");
    QString dirs = Folders::EnvironmentFolder("XDG_DATA_DIRS");
    if (dirs.isEmpty()) dirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList result{home + QStringLiteral("/applications")};
    for (const QString &d : dirs.split(u':', Qt::SkipEmptyParts)) result << d + QStringLiteral("/applications");
    return result;
}

// A desktop id "vendor-app.desktop" may also live as "vendor/app.desktop".
QString FindEntryFile(const QString &id)
{
    if (id.isEmpty() || id.contains(u'/') || id.startsWith(u'.')) return QString();
    QStringList candidates{id};
    QString nested = id;
    for (qsizetype i = nested.indexOf(u'-'); i >= 0; i = nested.indexOf(u'-', i + 1)) {
        nested[i] = u'/';
        candidates << nested;
    }
    for (const QString &dir : ApplicationDirs())
        for (const QString &c : candidates) {
            const QString path = dir + u'/' + c;
            if (FileSystem::IsFile(path)) return path;
        }
    return QString();
}

// The string escapes of desktop entry values.
QString UnescapeValue(const QString &v)
{
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] != u'\\' || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        const QChar c = v[++i];
        if (c == u's') out += u' ';
        else if (c == u'n') out += u'\n';
        else if (c == u't') out += u'\t';
        else if (c == u'r') out += u'\r';
        else if (c == u'\\') out += u'\\';
        else {
            out += u'\\';
            out += c;
        }
    }
    return out;
}

bool ReadEntry(const QString &path, DesktopEntry &entry)
{
    QFile f;
    try {
        FileSystem::OpenForReading(f, path);
    } catch (const EFOpenError &) {
        return false;
    }
    entry.file = path;
    bool inMain = false;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMain) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = UnescapeValue(line.mid(eq + 1).trimmed());
        if (key == QLatin1String("Exec")) entry.exec = value;
        else if (key == QLatin1String("TryExec")) entry.tryExec = value;
        else if (key == QLatin1String("Name")) entry.name = value;
        else if (key == QLatin1String("Icon")) entry.icon = value;
        else if (key == QLatin1String("Hidden")) entry.hidden = value == QLatin1String("true");
        else if (key == QLatin1String("Terminal")) entry.terminal = value == QLatin1String("true");
    }
    return !entry.exec.isEmpty();
}

// Splits an Exec value into its arguments: blanks separate them, double
// quotes group them, and inside quotes a backslash keeps the next " ` $ or \.
QStringList SplitExec(const QString &exec)
{
    QStringList args;
    QString cur;
    bool inArg = false, quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < exec.size() && QStringLiteral("\"`$\\").contains(exec[i + 1])) cur += exec[++i];
            else if (c == u'"') quoted = false;
            else cur += c;
        } else if (c == u' ' || c == u'\t') {
            if (inArg) args << cur;
            cur.clear();
            inArg = false;
        } else if (c == u'"') {
            quoted = inArg = true;
        } else {
            cur += c;
            inArg = true;
        }
    }
    if (inArg) args << cur;
    return args;
}

bool IsFileCode(const QString &arg)
{
    return arg == QLatin1String("%f") || arg == QLatin1String("%F") || arg == QLatin1String("%u") ||
           arg == QLatin1String("%U");
}

// A program file we may run: executable for us and an ELF image.
bool IsProgramFile(const QString &path)
{
    if (!FileSystem::IsFile(path) || ::access(NativeNames::Encode(path).constData(), X_OK) != 0) return false;
    QFile f;
    try {
        FileSystem::OpenForReading(f, path);
    } catch (const Exception &) {
        return false;
    }
    return f.read(4) == QByteArray("\x7f" "ELF", 4);
}

// The command of the desktop's default program for a MIME type, for one
// document; *named tells whether the desktop names a program we can use.
QStringList EntryCommand(const QString &mime, const QString &document, bool *named)
{
    *named = false;
    const QString id = XdgQuery({QStringLiteral("query"), QStringLiteral("default"), mime});
    DesktopEntry entry;
    const QString file = FindEntryFile(id);
    if (file.isEmpty() || !ReadEntry(file, entry) || entry.hidden || entry.terminal ||
        (!entry.tryExec.isEmpty() && Processes::FindProgram(entry.tryExec).isEmpty()))
        return {};
    *named = true;
    return ExpandExec(entry.exec, document, entry.name, entry.icon, entry.file);
}

}

bool IsAddress(const QString &target)
{
    // Two characters at least, so that a drive letter ("C:") is no scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(target).hasMatch();
}

QStringList ExpandExec(const QString &exec, const QString &document, const QString &name, const QString &icon,
                       const QString &entryFile)
{
    QStringList out;
    bool documentPlaced = false;
    for (const QString &arg : SplitExec(exec)) {
        if (IsFileCode(arg)) {
            out << document;
            documentPlaced = true;
            continue;
        }
        if (arg == QLatin1String("%i")) {
            if (!icon.isEmpty()) out << QStringLiteral("--icon") << icon;
            continue;
        }
        QString expanded;
        for (qsizetype i = 0; i < arg.size(); ++i) {
            if (arg[i] != u'%' || i + 1 == arg.size()) {
                expanded += arg[i];
                continue;
            }
            const QChar code = arg[++i];
            if (code == u'%') expanded += u'%';
            else if (code == u'c') expanded += name;
            else if (code == u'k') expanded += entryFile;
            else if (code == u'f' || code == u'F' || code == u'u' || code == u'U') {
                expanded += document;
                documentPlaced = true;
            }
            // Every other code is obsolete or unknown and is dropped.
        }
        // An argument that was nothing but dropped codes goes with them.
        if (expanded.isEmpty() && !arg.isEmpty()) continue;
        out << expanded;
    }
    if (!documentPlaced && !out.isEmpty()) out << document;
    return out;
}

QStringList AssociatedCommand(const QString &target, OpenResult *failure)
{
    auto fail = [&](OpenResult why) {
        if (failure) *failure = why;
        return QStringList();
    };
    // Names go by their file-system bytes: a name that is no text exists too.
    const auto exists = [](const QString &path) {
        FileSystem::TEntryStatus status;
        return FileSystem::EntryStatus(path, status) == 0;
    };
    QString document = target;
    QString mime;
    // An existing file wins over an address reading of its name ("a:b.jpg").
    if (!exists(target) && IsAddress(target)) {
        const QUrl url(target);
        if (url.isLocalFile()) document = FileListFormats::PathOfUrl(target.toUtf8());
        else mime = QStringLiteral("x-scheme-handler/") + target.section(u':', 0, 0).toLower();
    }
    if (mime.isEmpty()) {
        if (!exists(document)) return fail(OpenResult::NotFound);
        document = Paths::Absolute(document);
        mime = XdgQuery({QStringLiteral("query"), QStringLiteral("filetype"), document});
    }
    if (!mime.isEmpty()) {
        bool named = false;
        const QStringList cmd = EntryCommand(mime, document, &named);
        if (named) return cmd.isEmpty() ? fail(OpenResult::Failed) : cmd;
    }
    // The desktop's own opener may know more (a browser setting, a desktop
    // environment's tool); its exit code tells whether it did
    // (OpenDocument).
    const QString opener = Processes::FindProgram(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return fail(OpenResult::NoAssociation);
    return {opener, document};
}

namespace {

// Starts an opening command; through xdg-open its exit code counts. The
// opener looks for a program itself and says by its exit code whether it
// found one: 3 when it found none (its "no method available"), 2 for a
// missing file. That it started tells nothing. waitMs bounds the wait for
// that verdict (negative: none); one still running then runs the program it
// chose, and so does one that fails after kOpenerVerdictMs.
OpenResult Start(const QStringList &cmd, int waitMs)
{
    if (Paths::NativeFileName(cmd.first()) != QLatin1String("xdg-open"))
        return Processes::StartDetached(cmd.first(), cmd.mid(1)) ? OpenResult::Started : OpenResult::Failed;
    QElapsedTimer clock;
    clock.start();
    const Processes::WatchedStart opener = Processes::StartWatched(cmd.first(), cmd.mid(1), waitMs);
    if (!opener.Started) return OpenResult::NoAssociation;
    if (!opener.Ended || opener.ExitCode == 0) return OpenResult::Started;
    if (opener.ExitCode == 3) return OpenResult::NoAssociation;
    if (opener.ExitCode == 2) return OpenResult::NotFound;
    return clock.elapsed() <= kOpenerVerdictMs ? OpenResult::Failed : OpenResult::Started;
}

OpenResult OpenDocumentWaiting(const QString &target, int waitMs)
{
    OpenResult failure = OpenResult::Failed;
    const QStringList cmd = AssociatedCommand(target, &failure);
    return cmd.isEmpty() ? failure : Start(cmd, waitMs);
}

OpenResult OpenPageWaiting(const QString &url, int waitMs)
{
    const QStringList cmd = PageCommand(url);
    return cmd.isEmpty() ? OpenResult::NoAssociation : Start(cmd, waitMs);
}

// Runs open on a watch of its own (Processes::StartWatch) and hands its
// result to verdict on receiver's thread. The thread holds no Qt object: the
// program may end while an opener still runs the browser it started, and
// the watch then ends without a verdict.
std::atomic<int> g_pendingVerdicts{0};

void OpenOffThread(std::function<OpenResult()> open, QObject *receiver, OpenVerdict verdict)
{
    QPointer<QObject> guard(receiver);
    ++g_pendingVerdicts;
    const bool started = Processes::StartWatch([open = std::move(open), guard = std::move(guard), verdict = std::move(verdict)]() mutable {
        const OpenResult result = open();
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || Processes::WatchesEnding()) {
            --g_pendingVerdicts;
            return;
        }
        QMetaObject::invokeMethod(
            app,
            [guard = std::move(guard), verdict = std::move(verdict), result] {
                --g_pendingVerdicts;
                if (guard && verdict) verdict(result);
            },
            Qt::QueuedConnection);
    });
    if (!started) --g_pendingVerdicts;
}

}

OpenResult OpenDocument(const QString &target) { return OpenDocumentWaiting(target, kOpenerVerdictMs); }

void OpenDocumentThen(const QString &target, QObject *receiver, OpenVerdict verdict)
{
    OpenOffThread([target] { return OpenDocumentWaiting(target, -1); }, receiver, std::move(verdict));
}

OpenResult Execute(const QString &target, const QString &parameters, const QString &workDir)
{
    if (IsProgramFile(target)) {
        const QString program = Paths::Absolute(target);
        return Processes::StartDetached(program, QProcess::splitCommand(parameters), workDir) ? OpenResult::Started
                                                                                             : OpenResult::Failed;
    }
    return OpenDocument(target);
}

QStringList PageCommand(const QString &url)
{
    bool named = false;
    const QStringList cmd = EntryCommand(QStringLiteral("text/html"), url, &named);
    if (named) return cmd;
    // A desktop without a default for pages may still have a browser its
    // opener finds ($BROWSER, or the opener's own list of browsers); the
    // opener's exit code tells (Start).
    const QString opener = Processes::FindProgram(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return {};
    return {opener, url};
}

OpenResult OpenPage(const QString &url) { return OpenPageWaiting(url, kOpenerVerdictMs); }

bool MayOpenPages()
{
    return !Processes::FindProgram(QStringLiteral("xdg-mime")).isEmpty() ||
           !Processes::FindProgram(QStringLiteral("xdg-open")).isEmpty();
}

void OpenPageThen(const QString &url, QObject *receiver, OpenVerdict verdict)
{
    OpenOffThread([url] { return OpenPageWaiting(url, -1); }, receiver, std::move(verdict));
}

int PendingVerdicts() { return g_pendingVerdicts.load(); }

}
