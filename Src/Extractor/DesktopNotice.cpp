#include "Src/Extractor/DesktopNotice.h"

#include "Src/Extractor/ShowRunner.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace DesktopNotice {

namespace {

// The program name in the absolute folders of PATH; empty when not there.
std::string FindProgram(const std::string &name)
{
    const char *path = std::getenv("PATH");
    const std::string folders = path ? path : "";
    size_t begin = 0;
    while (begin <= folders.size()) {
        size_t end = folders.find(':', begin);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(begin, end - begin);
        // A relative entry would run whatever lies in the folder the show
        // was started from.
        if (!folder.empty() && folder.front() == '/') {
            const std::string candidate = folder + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        begin = end + 1;
    }
    return {};
}

// Starts program with the arguments, detached from this program's input and
// output; true once it runs.
bool Start(const std::string &program, const std::vector<std::string> &arguments)
{
    std::vector<char *> argv = ShowRunner::ExecArguments(program, arguments);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        ::setsid();
        const int none = ::open("/dev/null", O_RDWR);
        if (none >= 0)
            for (int fd = 0; fd <= 2; ++fd) ::dup2(none, fd);
        ::execv(program.c_str(), argv.data());
        ShowRunner::FailStart(report[1]);
    }
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        return false;
    }
    if (ShowRunner::StartReport(report[0]) == 0) return true;
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return false;
}

}

bool Show(const std::string &title, const std::string &text)
{
    const char *x = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(x && *x) && !(wayland && *wayland)) return false;
    // Every value in a form no program reads as an option of its own (the
    // text given to xmessage never starts with a dash).
    const struct {
        const char *name;
        std::vector<std::string> arguments;
    } viewers[] = {
        {"zenity", {"--error", "--no-markup", "--title=" + title, "--text=" + text}},
        {"xmessage", {"-title", title, "-center", text}},
        {"notify-send", {"--", title, text}},
    };
    for (const auto &viewer : viewers) {
        const std::string program = FindProgram(viewer.name);
        if (!program.empty() && Start(program, viewer.arguments)) return true;
    }
    return false;
}

}
