#pragma once
// The program's help router: it takes over the application's help requests
// (context help, contents, index, quit) and serves them as HTML help when
// that can be shown, else (unless told HTML help only) from the WinHelp file
// of the same name. The help file is the application's, a window's own when
// the active window (or the router's owner) has one, or the router's
// Helpfile above both. Only one router may exist in a program.
#include "platform/system/HelpViewer.h"
#include "platform/ui/AppHelp.h"

#include <QObject>
#include <memory>

enum THelpType { htAuto, htWinhelp, htHTMLhelp };
enum TShowType { stDefault, stMain, stPopup };

class THTMLhelpRouter : public QObject {
    Q_OBJECT
public:
    // Installs the router as the application's help handler, remembering
    // the one before; the desktop's viewers unless one is given.
    explicit THTMLhelpRouter(QObject *owner = nullptr, std::unique_ptr<IHelpViewer> viewer = nullptr);
    // Puts the handler from before back.
    ~THTMLhelpRouter() override;

    static THTMLhelpRouter *Instance();

    THelpType HelpType() const { return m_helpType; }
    void SetHelpType(THelpType type) { m_helpType = type; }
    // With stMain, WinHelp pop-up requests open in the main help window.
    TShowType ShowType = stDefault;
    // Overrides the application's and the windows' help files.
    QString Helpfile;
    // Asked first for every request.
    THelpEvent OnHelp;
    QString Version() const { return QStringLiteral("2.02"); }
    void SetVersion(const QString &) {}

    // The application's help handler.
    bool HandleHelp(unsigned command, const QVariant &data, bool &callHelp);

    IHelpViewer &Viewer() { return *m_viewer; }

private:
    bool Route(unsigned command, const QVariant &data);

    std::unique_ptr<IHelpViewer> m_viewer;
    THelpType m_helpType = htAuto;
    THelpEvent m_previous;
};
