#pragma once
// The codecs' option strings: words separated by blanks, tabs or commas.

// True when one of the words of `opt` equals `word`, compared without regard to case.
bool gbm_find_word(const char *opt, const char *word);
