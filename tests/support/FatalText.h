// The design's fatal texts as the tests expect them: the box's first line, "file:line : text",
// taken from the engine's table (engine/core/FatalTexts.h), plain or as a regular expression.
#pragma once

#include <string>

#include "engine/core/FatalTexts.h"

namespace testing_support {

inline std::string fatalLine(const brindle::FatalText& fatal) {
    return std::string(fatal.file) + ":" + std::to_string(fatal.line) + " : " + fatal.text;
}

// fatalLine with the regular expression's special characters escaped, for death tests.
inline std::string fatalPattern(const brindle::FatalText& fatal) {
    std::string out;
    for (char c : fatalLine(fatal)) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

}  // namespace testing_support
