// The program's icon in the desktop's hicolor sizes, drawn from the game's own art: the first
// runner girl's head and shoulders on a mimosa-yellow tile.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

// The sizes written, in pixels (each icon is square).
const std::vector<int>& iconSizes();

// Writes OUTDIR/hicolor/<N>x<N>/apps/mimosa-rush.png for every size.
bool writeIcons(const std::string& outDir, std::string* error);

}  // namespace assetgen
