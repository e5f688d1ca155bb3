/*
 * Turns a help request into a page from a folder of HTML pages opened on the desktop, or into a
 * message box when no page can be shown. PageAddress maps a help file, a command and its data to a
 * file URL inside the pages folder. HtmlHelp opens that URL in one of two ways. Through OpenPage,
 * it answers at once and leaves the verdict in m_foundNoProgram or m_failedPage for a following
 * WinHelp call. Through the desktop, the later verdict shows a box itself. WinHelp reads and
 * clears that state, so the box it shows matches why the last page was not shown.
 */
#include "platform/system/HelpViewer.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/NativeNames.h"
#include "platform/base/Paths.h"
#include "platform/base/TextCodec.h"
#include "platform/system/DesktopOpen.h"
#include "platform/ui/AppHelp.h"
#include "platform/ui/Prompts.h"

#include <QDir>
#include <QObject>
#include <QRegularExpression>

namespace {

// The page "context.txt" gives for a context number; empty when it names
// none or cannot be read.
QString ContextPage(const QString &folder, const QVariant &data)
{
    bool ok = false;
    // A context that is no integer names no page, and the file is not read.
    const qlonglong number = data.toLongLong(&ok);
    if (!ok) return QString();
    QString text;
    try {
        text = TextCodec::ReadFile(folder + QStringLiteral("/context.txt"));
    } catch (const Exception &) {
        return QString();
    }
    // Each trimmed line is a number, blanks, then a page; lines with no blank are skipped, and the
    // first line whose number equals the data wins. Example: data 42 and the line "42
    // topics/a.html#b" give "topics/a.html#b".
    static const QRegularExpression separator(QStringLiteral("\\s+"));
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        const qsizetype blank = line.indexOf(separator);
        if (blank <= 0) continue;
        bool isNumber = false;
        if (line.left(blank).toLongLong(&isNumber) == number && isNumber) return line.mid(blank).trimmed();
    }
    return QString();
}

}

TDesktopHelpViewer::TDesktopHelpViewer() : HasPageProgram(Desktop::MayOpenPages), m_verdicts(std::make_unique<QObject>())
{
}

TDesktopHelpViewer::~TDesktopHelpViewer() = default;

// Also false when a caller has emptied HasPageProgram, not only when it answers no.
bool TDesktopHelpViewer::HtmlHelpAvailable() { return HasPageProgram && HasPageProgram(); }

// Drops the last extension from the file's name and adds "-help" in the file's folder: "Show.chm"
// gives "Show-help", "Show.v2.chm" gives "Show.v2-help". A name without a dot is kept whole; a
// name that is only an extension, such as ".chm", has an empty base and so no folder.
QString TDesktopHelpViewer::PagesFolder(const QString &file)
{
    const QString name = Paths::NativeFileName(file);
    const QString base = name.left(name.lastIndexOf(u'.') < 0 ? name.size() : name.lastIndexOf(u'.'));
    if (base.isEmpty()) return QString();
    return QDir::cleanPath(Paths::AbsoluteFolder(file) + u'/' + base + QStringLiteral("-help"));
}

QString TDesktopHelpViewer::PageAddress(const QString &file, unsigned command, const QVariant &data)
{
    const QString folder = PagesFolder(file);
    if (folder.isEmpty()) return QString();
    QString page, fragment;
    switch (command) {
    case HH_DISPLAY_TOC: page = QStringLiteral("index.html"); break;
    case HH_DISPLAY_INDEX:
        page = QStringLiteral("keywords.html");
        fragment = data.toString();
        break;
    case HH_HELP_CONTEXT:
        page = ContextPage(folder, data);
        // A page may name a place in it: "a.html#part".
        if (const qsizetype hash = page.indexOf(u'#'); hash >= 0) {
            fragment = page.mid(hash + 1);
            page.truncate(hash);
        }
        break;
    default: return QString();
    }
    if (page.isEmpty()) return QString();
    // Only pages inside the help folder.
    const QString path = QDir::cleanPath(folder + u'/' + page);
    if (!path.startsWith(folder + u'/') || !FileSystem::IsFile(path)) return QString();
    // The fragment as an address writes it; the path by its bytes.
    const QString url = NativeNames::FileUrl(path);
    // Example: HH_DISPLAY_INDEX with the keyword "Sound & video" adds "#Sound%20&%20video" to the
    // URL; the space is encoded and "&" is among the characters kept.
    return fragment.isEmpty() ? url : url + u'#' + QString::fromLatin1(fragment.toUtf8().toPercentEncoding("!$&'()*+,;=:@/?"));
}

bool TDesktopHelpViewer::HtmlHelp(QWidget *, const QString &file, unsigned command, const QVariant &data)
{
    const QString url = PageAddress(file, command, data);
    // The verdict state is cleared first, so WinHelp only ever sees what the latest HtmlHelp call
    // found.
    m_failedPage.clear();
    m_foundNoProgram = false;
    if (url.isEmpty()) return false;
    if (!OpenPage) {
        // Without OpenPage, the call counts as handled as soon as the desktop is asked. Only a
        // missing program or a failed start, found later, shows a box.
        Desktop::OpenPageThen(url, m_verdicts.get(), [this, file](Desktop::OpenResult result) {
            if (result == Desktop::OpenResult::NoAssociation) TellNoProgram(file);
            else if (result != Desktop::OpenResult::Started) TellNotStarted(file);
        });
        return true;
    }
    // A probe's answer is kept for a WinHelp call after an unhandled HtmlHelp: a missing program
    // sets m_foundNoProgram, and any other failure records the page.
    const Desktop::OpenResult result = OpenPage(url);
    if (result == Desktop::OpenResult::Started) return true;
    if (result == Desktop::OpenResult::NoAssociation) m_foundNoProgram = true;
    else m_failedPage = url;
    return false;
}

namespace {
// Where the pages of a help file are, for a box that cannot show them.
QString WhereThePagesAre(const QString &file)
{
    // Names the folder only when its index.html exists, so the box never points to a folder
    // without pages.
    const QString folder = TDesktopHelpViewer::PagesFolder(file);
    return !folder.isEmpty() && FileSystem::IsFile(folder + QStringLiteral("/index.html"))
               ? QStringLiteral("\nThe help pages are in the folder \"%1\"; open \"index.html\" there with a web "
                                "browser.")
                     .arg(QDir::toNativeSeparators(folder))
               : QString();
}
}

void TDesktopHelpViewer::TellNoProgram(const QString &file)
{
    // Shown at most once in the viewer's life, whichever file asked.
    if (m_toldNoProgram) return;
    m_toldNoProgram = true;
    Prompts::MessageDlg(QStringLiteral("The help cannot be shown: this desktop has no program for HTML pages "
                                       "(a web browser).") +
                            WhereThePagesAre(file),
                        mtInformation, Btn(mbOK));
}

// Unlike TellNoProgram, this box comes at every failed start.
void TDesktopHelpViewer::TellNotStarted(const QString &file)
{
    Prompts::MessageDlg(QStringLiteral("The help page could not be opened: this desktop's program for HTML "
                                       "pages (a web browser) did not start.") +
                            WhereThePagesAre(file),
                        mtWarning, Btn(mbOK));
}

// Shows at most one box, chosen in this order: a missing program (from the last HtmlHelp or asked
// now), then a page whose program did not start, then once per file that the file is not
// available. HELP_QUIT shows nothing.
bool TDesktopHelpViewer::WinHelp(QWidget *, const QString &file, unsigned command, const QVariant &)
{
    if (command == HELP_QUIT) return false;
    // The help is HTML pages here: what keeps them from the user is the
    // missing program, not a file of an old format.
    const bool noProgram = m_foundNoProgram || !HtmlHelpAvailable();
    // Cleared at once, so the finding serves one WinHelp call only.
    m_foundNoProgram = false;
    if (noProgram) {
        m_failedPage.clear();
        TellNoProgram(file);
        return false;
    }
    // The page is there and so is a program for it, which did not start:
    // the help file of an old format is not what is missing.
    if (!m_failedPage.isEmpty()) {
        m_failedPage.clear();
        TellNotStarted(file);
        return false;
    }
    // Files are kept as given, so two spellings of one file each get a box.
    if (m_toldMissing.contains(file)) return false;
    m_toldMissing.insert(file);
    Prompts::MessageDlg(QStringLiteral("The help file \"%1\" is not available.").arg(Paths::NativeFileName(file)),
                        mtInformation, Btn(mbOK));
    return false;
}
