// mimosa-assetgen OUTDIR: writes the game's pictures and sounds into OUTDIR/texture and
// OUTDIR/sound, and a contact sheet OUTDIR/preview.png. mimosa-assetgen --icons OUTDIR: writes
// the program's icons into OUTDIR/hicolor. Deterministic: the same program writes the same bytes.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/assetgen/Icons.h"
#include "tools/assetgen/Writer.h"

int main(int argc, char** argv) {
    const bool icons = argc == 3 && std::string(argv[1]) == "--icons";
    if (argc != 2 && !icons) {
        std::fprintf(stderr, "usage: mimosa-assetgen OUTDIR\n       mimosa-assetgen --icons OUTDIR\n");
        return 2;
    }
    std::string error;
    if (icons ? !assetgen::writeIcons(argv[2], &error) : !assetgen::writeAll(argv[1], &error)) {
        std::fprintf(stderr, "mimosa-assetgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
