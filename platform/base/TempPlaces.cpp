#include "platform/base/TempPlaces.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace TempPlaces {

namespace {

std::string Variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

}

std::vector<std::string> InOrder()
{
    std::vector<std::string> places;
    std::string tmp = Variable("TMPDIR");
    if (tmp.empty()) tmp = P_tmpdir;
    if (tmp.front() != '/') {
        // A program may run in another folder than the one it was started
        // in (the stub's replayer runs in the show's): the path must not
        // depend on it.
        char *here = ::getcwd(nullptr, 0);
        tmp = here ? std::string(here) + "/" + tmp : std::string();
        std::free(here);
    }
    if (!tmp.empty()) places.push_back(tmp);
    std::string cache = Variable("XDG_CACHE_HOME");
    const std::string home = Variable("HOME");
    if (cache.empty() || cache.front() != '/') cache = home.empty() ? home : home + "/.cache";
    for (const std::string &place : {Variable("XDG_RUNTIME_DIR"), cache})
        if (!place.empty() && place.front() == '/' && std::find(places.begin(), places.end(), place) == places.end())
            places.push_back(place);
    return places;
}

}
