#pragma once
// The desktop's wallpaper on Linux desktops: read and set through each
// desktop's own settings tool, always a program and an argument list. The
// back-end is chosen by the names in XDG_CURRENT_DESKTOP; where none fits,
// feh when installed; else the wallpaper cannot be changed and Set says so.
// Styles: 0 centre, 1 tile, 2 stretch; -1 unknown (Current) or keep the
// desktop's (Set). Current reads a desktop's other ways of placing its
// picture as the nearest of these: scaled to the screen in any way (zoomed,
// fitted, filled, spanned) is stretch.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace Wallpaper {

struct TCurrent {
    QString Path;  // empty: no wallpaper, or none known
    int Style = -1;
};

struct TSetResult {
    bool Ok = false;
    // Failure: the reason; success: a note for the user, or empty.
    QString Text;
};

// What the back-ends need of the system; tests record the calls.
struct TSystem {
    // Runs program with args and waits; the exit code (-1: not started), its
    // standard output to *output when given.
    std::function<int(const QString &program, const QStringList &args, QByteArray *output)> Run;
    std::function<bool(const QString &program)> Installed;
    QString Home;
    // The system's own: Processes, the user's home folder.
    static TSystem Real();
};

class TSetter {
public:
    virtual ~TSetter() = default;
    virtual QString Name() const = 0;
    virtual TCurrent Current() = 0;
    // Sets the picture (empty: none) and the style; a picture is never set
    // with a style that shows none (an unknown style is then centre). The
    // setters of MakeSetter read the desktop back afterwards where they can
    // and report a set that did not take as a failure.
    virtual TSetResult Set(const QString &path, int style) = 0;
    // Current reads what the desktop shows.
    virtual bool CanReadBack() const { return false; }
};

// The text of a desktop whose wallpaper cannot be set.
QString CannotChangeText();

// The back-end for the desktop names (XDG_CURRENT_DESKTOP, colon-separated).
std::unique_ptr<TSetter> MakeSetter(const QString &desktopNames, const TSystem &system);
// The back-end for this session.
std::unique_ptr<TSetter> MakeSetter();

} // namespace Wallpaper
