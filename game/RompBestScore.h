// The best catch so far, kept between runs in the user's data folder
// ($XDG_DATA_HOME/mimosa-rush/best.txt, else ~/.local/share/mimosa-rush/best.txt) as one
// decimal number. A file that is missing, empty, corrupt or unreadable counts as no best score:
// it is said in one line on stderr and the game goes on; one that is there but holds no count
// is first renamed aside (best.txt.broken), so that no lower count silently replaces it.
#pragma once

#include <optional>
#include <string>

namespace romp {

// The game's own folder under the user's folders: the best score is kept in the data one,
// the font's choice (remembered by the platform) in the cache one.
inline constexpr char kUserFolder[] = "mimosa-rush";

// The file's path; empty when no data folder is known.
std::string bestScorePath();

// The number a file holds: decimal digits within 0..72 (no game catches more than its deck
// holds), leading zeros and surrounding spaces, tabs and line ends (CR LF too) allowed.
// Anything else is nothing.
std::optional<int> parseBestScore(const std::string& text);

std::optional<int> loadBestScore();
// Writes count atomically (platform::files::replaceFile) unless the file, read again under a
// lock shared with other games, already holds as much; false, said on stderr, on failure.
bool saveBestScore(int count);

}  // namespace romp
