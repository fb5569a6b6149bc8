// libFuzzer target for the best score's parser: any bytes give a count of the deck or
// nothing, and a count is exactly the number the file's digits spell once the spacing round
// them is set aside.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/RompBestScore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto value = romp::parseBestScore(text);
    if (!value) return 0;
    if (*value < 0 || *value > 72) __builtin_trap();
    // The text holds digits, and only spaces, tabs and line ends besides; the digits, leading
    // zeros dropped, are the value.
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') digits += c;
        else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') __builtin_trap();
    }
    if (digits.empty()) __builtin_trap();
    int spelled = 0;
    for (char c : digits) spelled = spelled > 1000 ? spelled : spelled * 10 + (c - '0');
    if (spelled != *value) __builtin_trap();
    return 0;
}
