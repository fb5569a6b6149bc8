// The cast as the gallery and the how-to-play scene present it: every character picture in
// gallery order (the girls, the enemies family by family, the player), each with a name.
#pragma once

#include <string>
#include <vector>

namespace romp {

struct CastEntry {
    int number;           // character picture number (assets::characterTexture)
    std::string name;     // UTF-8
    int section;          // index into castSections()
};

// The section titles: the girls, the seven enemy families, the player.
const std::vector<std::string>& castSections();
// All 73 pictures in gallery order.
const std::vector<CastEntry>& cast();

}  // namespace romp
