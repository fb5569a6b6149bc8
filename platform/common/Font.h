// Inside platform/ only: how every font backend sizes the face it was given.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Font.h"

namespace platform::font::detail {

// Whether the family the system chose is one of the requested ones (ASCII letters compared
// without case).
bool isRequestedFamily(const Request& request, const std::string& family);

// The em (pixels) and ascent (whole pixels) that put a face of these design units into a cell
// of cellHeight pixels: ascent + descent fill the cell. A requested family is fitted with its
// own units; a substitute with the wanted shape's (Request::wanted).
struct CellFit {
    double emPixels = 0;
    int32_t ascent = 0;
};
CellFit fitToCell(int cellHeight, double unitsPerEm, double ascentUnits, double descentUnits);
CellFit fitSubstitute(const Request& request);

}  // namespace platform::font::detail
