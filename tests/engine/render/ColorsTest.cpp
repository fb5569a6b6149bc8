// The named colour table and the Colors constants taken from it.
#include <gtest/gtest.h>

#include <iterator>

#include "engine/render/ColorTable.h"
#include "engine/render/Colors.h"

namespace {

// Checks the colour table as a whole, then spot-checks constants against literal ARGB values. The
// table must hold exactly 140 entries, each with alpha 0xFF in its top byte, and a failing entry
// is reported by name.
TEST(Colors, NamedColourTable) {
    EXPECT_EQ(std::size(brindle::kNamedColors), 140u);
    for (const auto& c : brindle::kNamedColors) EXPECT_EQ(c.value >> 24, 0xFFu) << c.name;
    EXPECT_EQ(brindle::Colors::DarkCyan, 0xFF008B8Bu);
    EXPECT_EQ(brindle::Colors::LightGoldenrodYellow, 0xFFFAFAD2u);
    // Gray (0x80 per channel) is darker than DarkGray (0xA9), so the two are easily swapped by
    // mistake.
    EXPECT_EQ(brindle::Colors::Gray, 0xFF808080u);
    EXPECT_EQ(brindle::Colors::DarkGray, 0xFFA9A9A9u);
    EXPECT_EQ(brindle::Colors::Aqua, brindle::Colors::Cyan);
    EXPECT_EQ(brindle::Colors::Fuchsia, brindle::Colors::Magenta);
    EXPECT_EQ(brindle::Colors::Indigo, 0xFF4B0082u);
    EXPECT_EQ(brindle::Colors::Pink, 0xFFFFC0CBu);
    EXPECT_EQ(brindle::Colors::Green, 0xFF008000u);
    EXPECT_EQ(brindle::Colors::Maroon, 0xFF800000u);
    EXPECT_EQ(brindle::Colors::Purple, 0xFF800080u);
}

}  // namespace
