// The icon writer: the girl is drawn at each size (not scaled down from one picture), so the
// small icons keep crisp outlines.
#include "tools/assetgen/Icons.h"

#include <filesystem>
#include <system_error>

#include "platform/Files.h"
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

void put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// One icon image as an .ico stores it: a BITMAPINFOHEADER of twice the height (the colour
// image and the mask stacked), the BGRA rows bottom-up, then the AND mask (1 = transparent),
// bottom-up, each row padded to 32 bits.
std::string iconImage(int size) {
    const std::vector<uint32_t> px = drawIcon(size).argb();
    const size_t maskRow = ((static_cast<size_t>(size) + 31) / 32) * 4;
    std::string out;
    put32(out, 40);
    put32(out, static_cast<uint32_t>(size));
    put32(out, static_cast<uint32_t>(size) * 2);
    put16(out, 1);   // planes
    put16(out, 32);  // bits per pixel
    put32(out, 0);   // BI_RGB
    put32(out, static_cast<uint32_t>(size * size * 4 + maskRow * size));
    for (int i = 0; i < 4; ++i) put32(out, 0);  // resolution, palette
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) put32(out, px[static_cast<size_t>(y) * size + x]);  // ARGB = BGRA in memory
    for (int y = size - 1; y >= 0; --y) {
        std::string row(maskRow, '\0');
        for (int x = 0; x < size; ++x)
            if ((px[static_cast<size_t>(y) * size + x] >> 24) == 0) row[x / 8] |= static_cast<char>(0x80 >> (x % 8));
        out += row;
    }
    return out;
}

}  // namespace

const std::vector<int>& windowsIconSizes() {
    static const std::vector<int> sizes = {16, 32, 48, 256};
    return sizes;
}

bool writeWindowsIcon(const std::string& path, std::string* error) {
    const std::vector<int>& sizes = windowsIconSizes();
    std::vector<std::string> images;
    for (int size : sizes) images.push_back(iconImage(size));
    std::string out;
    put16(out, 0);  // reserved
    put16(out, 1);  // an icon, not a cursor
    put16(out, static_cast<uint32_t>(sizes.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        out += static_cast<char>(sizes[i] >= 256 ? 0 : sizes[i]);  // 0 stands for 256
        out += static_cast<char>(sizes[i] >= 256 ? 0 : sizes[i]);
        out += '\0';  // no palette
        out += '\0';
        put16(out, 1);
        put16(out, 32);
        put32(out, static_cast<uint32_t>(images[i].size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const std::string& image : images) out += image;
    return platform::files::replaceFile(path, out, error);
}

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
