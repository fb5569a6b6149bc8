// The icon writer: the girl is drawn at each size (not scaled down from one picture), so the
// small icons keep crisp outlines.
#include "tools/assetgen/Icons.h"

#include <filesystem>
#include <system_error>

#include "platform/Image.h"
#include "tools/assetgen/Characters.h"

namespace assetgen {

namespace fs = std::filesystem;

const std::vector<int>& iconSizes() {
    static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

namespace {

Canvas drawIcon(int size) {
    Canvas c(size, size);
    c.clear(Rgba{0, 0, 0, 0});
    // The tile, in pixels: a rounded square with a yellow-to-orange fall and an ink edge.
    const float edge = size / 32.0f;
    const Shape tile = roundRect(edge, edge, size - edge, size - edge, size * 0.2f);
    c.fill(grow(tile, edge), kInk);
    c.fill(tile, [size](float, float y) {
        return mix(hex(0xffe46a), hex(0xffb347), y / static_cast<float>(size));
    });
    // The girl's head and shoulders: units 4 to 66 of her 100-unit frame fill the tile.
    Canvas girl(size, size);
    const float k = size * 0.86f / 62.0f;
    girl.setTransform(k, size / 2.0f, size * 0.1f - 4.0f * k);
    drawGirl(girl, 0);
    // Only what lies inside the tile shows.
    Canvas clipped(size, size);
    clipped.fill(tile, Rgba{1, 1, 1, 1});
    std::vector<uint32_t> mask = clipped.argb(), art = girl.argb();
    for (size_t i = 0; i < art.size(); ++i) {
        const uint32_t coverage = mask[i] >> 24, alpha = art[i] >> 24;
        art[i] = (art[i] & 0x00FFFFFFu) | ((alpha * coverage / 255u) << 24);
    }
    c.blit(Canvas::fromArgb(art, size, size), 0, 0, 1.0f);
    return c;
}

}  // namespace

bool writeIcons(const std::string& outDir, std::string* error) {
    for (int size : iconSizes()) {
        const fs::path folder = fs::path(outDir) / "hicolor" /
                                (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            if (error) *error = "cannot make " + folder.string() + ": " + ec.message();
            return false;
        }
        const std::vector<uint32_t> px = drawIcon(size).argb();
        if (!platform::image::savePng((folder / "mimosa-rush.png").string(), px.data(), size, size, error))
            return false;
    }
    return true;
}

}  // namespace assetgen
