// The font backends' shared words and sizing.
#include "platform/common/Font.h"

#include <cmath>

namespace platform::font {

// Puts a font request into words for messages, compares family names and scales a face's design
// units to a pixel cell. fitSubstitute feeds the request's wanted shape through fitToCell, so a
// substitute and a requested face share one formula.
std::string describe(const Request& request) {
    std::string text;
    for (const std::string& family : request.families)
        text += (text.empty() ? "\"" : ", \"") + family + "\"";
    text += " (lang=" + request.lang + ", weight " + std::to_string(request.weight) +
            ", cell height " + std::to_string(request.cellHeight) + " px)";
    return text;
}

namespace detail {

bool isRequestedFamily(const Request& request, const std::string& family) {
    // Folds only A-Z, whatever the locale; other bytes, such as those of a non-Latin name, must
    // match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const std::string& wanted : request.families) {
        if (wanted.size() != family.size()) continue;
        bool same = true;
        for (size_t i = 0; i < wanted.size() && same; ++i) same = lower(wanted[i]) == lower(family[i]);
        if (same) return true;
    }
    return false;
}

CellFit fitToCell(int cellHeight, double unitsPerEm, double ascentUnits, double descentUnits) {
    // Without usable units the em and the ascent both become the full cell height, which also
    // avoids dividing by zero.
    if (unitsPerEm <= 0 || ascentUnits + descentUnits <= 0) unitsPerEm = ascentUnits = 1, descentUnits = 0;
    // A 25-pixel cell with ascent 900 and descent 350 gives 0.02 pixels a unit: an em of 1000
    // becomes 20 pixels, the ascent 18.
    const double cellToPixels = cellHeight / (ascentUnits + descentUnits);
    return CellFit{unitsPerEm * cellToPixels, static_cast<int32_t>(std::lround(ascentUnits * cellToPixels))};
}

CellFit fitSubstitute(const Request& request) {
    return fitToCell(request.cellHeight, request.wanted.unitsPerEm, request.wanted.ascent, request.wanted.descent);
}

}  // namespace detail
}  // namespace platform::font
