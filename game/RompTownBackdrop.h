// What the gallery and the how-to-play scene share: the town of the play scene under a dark
// veil, and their one-line labels.
#pragma once

#include <cstdint>
#include <string>

namespace brindle {
class Label;
class Node;
}  // namespace brindle

namespace romp {

// Adds "bg" (the battle background, z -1) and "shade" (the veil over it, z 0) to scene: calm
// behind light text.
void addTownBackdrop(brindle::Node& scene);

// A label of text on one line however long, at scale, in colour.
brindle::Label* oneLineLabel(const std::string& text, float scale, uint32_t colour);

}  // namespace romp
