// Inside platform/sdl only (and its fuzz target): the list of faces remembered in the font-choice
// cache, read back from the file's text.
#pragma once

#include <string>
#include <vector>

namespace platform::font::detail {

struct RememberedFace {
    std::string file, family;
    int index = 0;
    bool coversLanguage = false;
};

// The faces the text remembers for key (the lines the file starts with for this request in
// this environment). Empty when the text is for another key, damaged, or anything it was
// worked out from changed (the stamps are compared with the files as they are now): the
// ordinary reasons to ask fontconfig again. An entry that could never be opened (a relative
// path, a negative face index, a file that is not a regular file) also gives an empty list,
// with the reason in unusable.
std::vector<RememberedFace> parseRememberedChoice(const std::string& text, const std::string& key,
                                                  std::string* unusable);

// Why the file cannot be a font file, without opening it: empty when it can be tried.
std::string notAFontFile(const std::string& file);

}  // namespace platform::font::detail
