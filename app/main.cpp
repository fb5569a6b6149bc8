// mimosa-rush: the game in a window. It finds its data beside its own executable; --data
// names another folder.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/Shell.h"
#include "engine/core/DataFolder.h"
#include "game/RompTitleScene.h"

#ifndef MIMOSA_VERSION
#define MIMOSA_VERSION "unknown"
#endif

namespace {

const char kUsage[] =
    "usage: mimosa-rush [--data DIR]\n"
    "\n"
    "Mimosa Rush, a two-lane arcade game. Space jumps between the lanes, Z strikes forward;\n"
    "catch the girls, knock the enemies away, keep your three hearts. Close the window to quit.\n"
    "\n"
    "  --data DIR  the folder holding texture/ and sound/ (default: found beside the program,\n"
    "              data/ in the build tree or ../share/mimosa-rush once installed)\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
    std::string data;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("mimosa-rush %s\n", MIMOSA_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
            data = argv[++i];
            continue;
        }
        std::fprintf(stderr, "mimosa-rush: %s %s\n%s", std::strcmp(argv[i], "--data") == 0 ? "missing value after" : "unknown option", argv[i], kUsage);
        return 2;
    }
    std::string error;
    if (!brindle::enterDataFolder(data, &error)) {
        std::fprintf(stderr, "mimosa-rush: %s\n", error.c_str());
        return 2;
    }

    brindle::RunOptions options;
    options.createFirstScene = [] { return static_cast<brindle::Scene*>(romp::RompTitleScene::create()); };
    options.firstNeeds = romp::RompTitleScene::firstNeeds();
    return brindle::runApplication(options);
}
