#pragma once
// Opening a document or an address with the program the desktop associates
// with it, in place of the Windows shell's "open" verb. The association comes
// from the desktop's MIME defaults (xdg-mime): the document's type, or
// "x-scheme-handler/<scheme>" for an address, names a desktop entry whose
// command line is started with the document as one argument. Without such an
// entry xdg-open gets the document instead. No shell is involved anywhere.
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

namespace Desktop {

enum class OpenResult {
    Started,        // the associated program was started
    NotFound,       // no such file
    NoAssociation,  // nothing on this desktop opens it (no program at all)
    Failed,         // the program could not be started, or failed at once
};

// True when the text is an address with a scheme ("http://...", "mailto:...")
// rather than a path.
bool IsAddress(const QString &target);

// How long OpenDocument waits for xdg-open's verdict: it ends when it finds
// no program, but runs on while a program it started in the foreground does.
// A failure it reports later is that program's, which did start.
constexpr int kOpenerVerdictMs = 3000;

// Opens a file or an address with its associated program. Through xdg-open
// (no desktop entry named one) the opener's exit code counts: NoAssociation
// when it found no program, NotFound when it found no file, Failed when the
// program it chose failed at once.
OpenResult OpenDocument(const QString &target);

// The argument list (program first) that opens a file or an address with its
// associated program: the desktop entry's command, or xdg-open when no entry
// answers. Empty when nothing can open it; *failure then says why.
QStringList AssociatedCommand(const QString &target, OpenResult *failure = nullptr);

// As the shell's open of a file with parameters: a program file (an ELF
// executable we may run) is started itself with the parameters, split as a
// command line, in workDir; any other file or address is opened with its
// associated program, and the parameters play no part.
OpenResult Execute(const QString &target, const QString &parameters, const QString &workDir);

// The command line of a desktop entry's Exec value for one document, as the
// desktop entry rules build it: quoting and escapes resolved, %f %F %u %U
// replaced by the document (appended when the line names none), %c by the
// entry's name, %i by "--icon" and its icon, %k by the entry's file, %% by
// "%", and the obsolete codes dropped.
QStringList ExpandExec(const QString &exec, const QString &document, const QString &name = QString(),
                       const QString &icon = QString(), const QString &entryFile = QString());

// The desktop's program for HTML pages, started with one page's address
// (a file:// address may carry a fragment): its argument list, program
// first; without a default program for HTML pages, xdg-open with the
// address, which may still find a browser. Empty when neither is there.
QStringList PageCommand(const QString &url);
// Starts that program with the address: Started, NoAssociation when there
// is none (also when xdg-open found none), Failed when it could not be
// started or failed at once.
OpenResult OpenPage(const QString &url);

// Whether this desktop may have a program for HTML pages at all: its tools
// that name one (xdg-mime) or find one (xdg-open) are there. Asks nothing,
// starts nothing.
bool MayOpenPages();

// As OpenDocument and OpenPage, without holding up the caller's thread: the
// desktop is asked, and the opener's verdict awaited, on a thread of their
// own. The call returns at once; verdict runs on receiver's thread when the
// verdict is in (not at all when receiver is gone by then). Through xdg-open
// its finding no program, or no file, counts whenever it comes: on a busy
// machine that takes it seconds.
using OpenVerdict = std::function<void(OpenResult)>;
void OpenDocumentThen(const QString &target, QObject *receiver, OpenVerdict verdict);
void OpenPageThen(const QString &url, QObject *receiver, OpenVerdict verdict);
// The verdicts asked for that have not been handed over yet (test scripts
// wait for them as for any work under way).
int PendingVerdicts();

}
