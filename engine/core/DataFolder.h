// The data folder (texture/, sound/), which every file name of the engine and the game is
// relative to. A program finds it beside its own executable, so that it starts from any
// working folder: <executable folder>/data in the build tree, and the installed share folder
// (<prefix>/share/mimosa-rush beside <prefix>/bin) once installed.
#pragma once

#include <filesystem>
#include <string>

namespace brindle {

// The first of the build tree's and the installed tree's data folders that holds
// texture/default.png; empty when neither does.
std::filesystem::path findDataFolder();

// Makes the data folder the working folder: `chosen` when it is not empty (a --data option),
// else findDataFolder(); when nothing is found the working folder stays, and the start-up
// reports the missing default sheet. False, with a reason naming the folder, when the folder
// cannot be entered.
bool enterDataFolder(const std::filesystem::path& chosen, std::string* error);

// What a player can do about a data file (relative to the data folder) that cannot be used, for
// the fatal box: when the working folder is no data folder at all, that the data folder should
// be beside the program (naming where it was looked for); otherwise the file's full path and
// "reinstall the game".
std::string dataFileAdvice(const std::string& file);

}  // namespace brindle
