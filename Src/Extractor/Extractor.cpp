// Extractor: the program in front of a single-file show. Started as the
// package itself, it reads the files packed behind it in its own file,
// checks all of them before it writes anything, unpacks them into a new
// private folder (in the first of the temp folders that takes them and lets
// programs run), plays the packed AUTOSHOW.QVP with the packed replayer
// Start, and removes what it wrote when the replayer ends.
//
// Exit code: the replayer's (128 + the signal that ended it); 2 when the
// package is refused or cannot be unpacked or started, with the reason on
// one line on stderr and nothing left behind. Started without a terminal
// (from the desktop), it also shows the reason in a window.
#include "Src/Extractor/DesktopNotice.h"
#include "Src/Extractor/PackageFormat.h"
#include "Src/Extractor/ShowRunner.h"
#include "Src/Extractor/UnpackedShow.h"
#include "platform/base/TempPlaces.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace SingleFilePackage;

const std::string kReplayer = "Start";
const std::string kShow = "AUTOSHOW.QVP";

// Unpacking stopped by a signal.
struct Interrupted {
    int signal;
};

std::string ProgramName(const char *argv0)
{
    const std::string path = argv0 && *argv0 ? argv0 : "Extractor";
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void RequireEntry(const Listing &listing, const std::string &name)
{
    const bool found = std::any_of(listing.entries.begin(), listing.entries.end(),
                                   [&name](const Entry &e) { return e.name == name; });
    if (!found) throw PackageError("the package holds no \"" + name + "\"");
}

int RefuseToRun(const std::string &program, const std::string &text)
{
    std::fprintf(stderr, "%s: %s\n", program.c_str(), text.c_str());
    if (!::isatty(STDERR_FILENO)) {
        // One reason a line in the window.
        std::string lines = text;
        for (size_t at = lines.find("; "); at != std::string::npos; at = lines.find("; ", at))
            lines.replace(at, 2, "\n");
        DesktopNotice::Show(program, lines);
    }
    return 2;
}

void CheckForSignal()
{
    if (const int signal = ShowRunner::PendingSignal()) throw Interrupted{signal};
}

// The show unpacked into the first temp folder that takes it and lets its
// replayer run; the refusal names every folder tried and why it failed.
std::unique_ptr<UnpackedShow> Unpack(ByteSource &self, const Listing &listing)
{
    std::string reasons;
    for (const std::string &parent : TempPlaces::InOrder()) {
        std::string reason = ShowRunner::NoProgramsReason(parent);
        if (reason.empty()) {
            try {
                return std::make_unique<UnpackedShow>(self, listing, parent, kReplayer, CheckForSignal);
            } catch (const PackageError &e) {
                reason = e.what();
            }
        }
        reasons += (reasons.empty() ? "" : "; ") + reason;
    }
    throw PackageError("no temp folder takes it: " + reasons);
}

}

int main(int argc, char **argv)
{
    const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
    ShowRunner::CatchSignals();
    try {
        FileSource self("/proc/self/exe");
        Listing listing;
        try {
            listing = Read(self);
            RequireEntry(listing, kReplayer);
            RequireEntry(listing, kShow);
        } catch (const PackageError &e) {
            return RefuseToRun(program, std::string("this show package is damaged: ") + e.what());
        }
        const std::unique_ptr<UnpackedShow> show = Unpack(self, listing);
        // The replayer keeps its own temp files where the show went: the
        // places before it were tried and refused.
        const std::string parent = show->Folder().substr(0, show->Folder().rfind('/'));
        ::setenv("TMPDIR", parent.empty() ? "/" : parent.c_str(), 1);
        // The show by its name in the folder the replayer runs in: the
        // folder's path may hold bytes the replayer cannot take as text.
        std::vector<std::string> arguments{kShow};
        for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
        const int code = ShowRunner::Run(show->Folder(), show->PathOf(kReplayer), arguments);
        const std::string left = show->Remove();
        if (!left.empty()) std::fprintf(stderr, "%s: %s\n", program.c_str(), left.c_str());
        return code;
    } catch (const Interrupted &i) {
        return 128 + i.signal;
    } catch (const PackageError &e) {
        return RefuseToRun(program, std::string("cannot play this show: ") + e.what());
    }
}
