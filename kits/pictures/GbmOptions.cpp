/*
 * Tests whether a codec option string contains a given word. The string is split on blanks, tabs
 * and commas, and the comparison ignores case, so a string such as "ydown,16" can be tested one
 * word at a time.
 */
#include "kits/pictures/GbmOptions.h"

#include <cctype>
#include <cstring>

namespace {
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }
}

bool gbm_find_word(const char *opt, const char *word)
{
    if (opt == nullptr || word == nullptr) return false;
    const size_t len = std::strlen(word);
    const char *p = opt;
    while (*p != '\0') {
        while (IsSeparator(*p)) ++p;
        const char *start = p;
        while (*p != '\0' && !IsSeparator(*p)) ++p;
        // An empty word never matches, even where two separators meet.
        if (static_cast<size_t>(p - start) == len && len > 0) {
            size_t i = 0;
            while (i < len && std::tolower(static_cast<unsigned char>(start[i])) ==
                                  std::tolower(static_cast<unsigned char>(word[i])))
                ++i;
            if (i == len) return true;
        }
    }
    return false;
}
