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

// The sizes of the Windows icon: the shell's small and large icons, the 48 px list view and
// the 256 px tile of Explorer's large views.
const std::vector<int>& windowsIconSizes();

// Writes the Windows icon file (.ico) holding every size of windowsIconSizes(), each as a
// 32-bit image with alpha (and the 1-bit mask older readers want), replaced whole.
bool writeWindowsIcon(const std::string& path, std::string* error);

}  // namespace assetgen
