// mimosa-assetgen OUTDIR: writes the game's pictures and sounds into OUTDIR/texture and
// OUTDIR/sound, and a contact sheet OUTDIR/preview.png. mimosa-assetgen --icons OUTDIR: writes
// the program's icons into OUTDIR/hicolor. mimosa-assetgen --ico FILE: writes the Windows icon
// file the programs' resources hold. Deterministic: the same program writes the same bytes.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/assetgen/Icons.h"
#include "tools/assetgen/Writer.h"

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if (argc != 2 && mode != "--icons" && mode != "--ico") {
        std::fprintf(stderr,
                     "usage: mimosa-assetgen OUTDIR\n       mimosa-assetgen --icons OUTDIR\n"
                     "       mimosa-assetgen --ico FILE\n");
        return 2;
    }
    std::string error;
    const bool written = mode == "--icons" ? assetgen::writeIcons(argv[2], &error)
                         : mode == "--ico" ? assetgen::writeWindowsIcon(argv[2], &error)
                                           : assetgen::writeAll(argv[1], &error);
    if (!written) {
        std::fprintf(stderr, "mimosa-assetgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
