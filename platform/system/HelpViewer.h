#pragma once
// Where help requests end: the two viewers the help router knows, behind one
// interface (tests record the calls instead).
//
// HTML help: a help file "X.chm" stands for the folder "X-help" beside it,
// which holds HTML pages opened in the desktop's program for HTML pages:
// the contents are "index.html", the keyword index "keywords.html" with the
// keyword as the address's fragment, and a context number is the page that
// "context.txt" (lines "NUMBER PAGE") gives for it. A call that shows no page
// (no such folder, page or number) has no window and so is not handled. The
// browser is not ours to close: closing all windows does nothing.
//
// The desktop is asked for its program, and its opener's verdict awaited,
// off the window's thread (which stays responsive meanwhile): a call with a
// page is handled at once, and should the desktop then find no program, or
// the program not start, the box WinHelp would show comes when the verdict
// does.
//
// WinHelp files have no viewer here. A request for one, which is also where
// help ends when the desktop has no program for HTML pages, is not handled:
// without such a program it says once that the help needs one (and where
// the pages are), else once per file that the file is not available. The
// desktop is asked at each request, so a browser set up while the program
// runs serves the next one.
#include "platform/system/DesktopOpen.h"

#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QObject;
class QWidget;

constexpr unsigned HH_DISPLAY_TOC = 1;
constexpr unsigned HH_DISPLAY_INDEX = 2;
constexpr unsigned HH_HELP_CONTEXT = 15;
constexpr unsigned HH_CLOSE_ALL = 18;

class IHelpViewer {
public:
    virtual ~IHelpViewer() = default;
    // Whether HTML help can be shown at all.
    virtual bool HtmlHelpAvailable() = 0;
    // True when the call shows a window.
    virtual bool HtmlHelp(QWidget *caller, const QString &file, unsigned command, const QVariant &data) = 0;
    // True when the request was served.
    virtual bool WinHelp(QWidget *caller, const QString &file, unsigned command, const QVariant &data) = 0;
};

class TDesktopHelpViewer : public IHelpViewer {
public:
    // How a page is shown when a caller (a probe) gives its own way, which
    // answers at once; without one, the desktop's program for HTML pages,
    // asked off the window's thread.
    std::function<Desktop::OpenResult(const QString &url)> OpenPage;
    // Whether the desktop may have a way to open HTML pages (the tools that
    // name or find a program are there), unless a caller (a probe) answers
    // it.
    std::function<bool()> HasPageProgram;

    TDesktopHelpViewer();
    ~TDesktopHelpViewer() override;
    bool HtmlHelpAvailable() override;
    bool HtmlHelp(QWidget *caller, const QString &file, unsigned command, const QVariant &data) override;
    bool WinHelp(QWidget *caller, const QString &file, unsigned command, const QVariant &data) override;

    // The address of the page a call shows, empty when it shows none.
    static QString PageAddress(const QString &file, unsigned command, const QVariant &data);
    // The folder of HTML pages that stands for a help file ("X.chm",
    // "X.hlp": "X-help" beside it); empty for a file without a name.
    static QString PagesFolder(const QString &file);

private:
    // The boxes for a page the desktop did not open; file is the help file.
    void TellNoProgram(const QString &file);
    void TellNotStarted(const QString &file);
    // Where a verdict that comes later is taken: gone with the viewer.
    std::unique_ptr<QObject> m_verdicts;
    bool m_toldNoProgram = false;
    // The last HTML help call found that nothing on the desktop opens pages.
    bool m_foundNoProgram = false;
    QSet<QString> m_toldMissing;
    // The page the last HTML help call found, when the program for pages
    // did not start with it.
    QString m_failedPage;
};
