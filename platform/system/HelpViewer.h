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
// WinHelp files have no viewer here: a request for one says once per file
// that it is not available and is not handled.
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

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
    // How a page is shown: the desktop's program for HTML pages unless a
    // caller (a probe) gives its own; true when it started.
    std::function<bool(const QString &url)> OpenPage;

    TDesktopHelpViewer();
    // Asked of the desktop once, then remembered.
    bool HtmlHelpAvailable() override;
    bool HtmlHelp(QWidget *caller, const QString &file, unsigned command, const QVariant &data) override;
    bool WinHelp(QWidget *caller, const QString &file, unsigned command, const QVariant &data) override;

    // The address of the page a call shows, empty when it shows none.
    static QString PageAddress(const QString &file, unsigned command, const QVariant &data);

private:
    int m_available = -1;
    QSet<QString> m_toldMissing;
};
