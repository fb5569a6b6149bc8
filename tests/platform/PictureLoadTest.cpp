// What the texture loader says about files that are not whole pictures: the system's reason,
// "is a folder", "empty file", and a warning (the picture still loads) when the file ends early.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/shell/Device.h"
#include "platform/Image.h"
#include "support/Process.h"
#include "support/Support.h"

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(PictureLoad, ReasonsAndWarningsTable) {
    testing_support::HeadlessEngine engine;
    const fs::path dir = testing_support::makeTempDir("pictures");
    // A noisy picture, so that its JPEG has plenty of scan data to cut.
    std::vector<uint32_t> px(96 * 64);
    for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    std::string error;
    ASSERT_TRUE(platform::image::savePng((dir / "whole.png").string(), px.data(), 96, 64, &error)) << error;
    ASSERT_TRUE(platform::image::saveJpeg((dir / "whole.jpg").string(), px.data(), 96, 64, 90, &error)) << error;
    const std::string png = bytesOf(dir / "whole.png"), jpg = bytesOf(dir / "whole.jpg");
    writeBytes(dir / "half.png", png.substr(0, png.size() / 2));
    writeBytes(dir / "no-end.png", png.substr(0, png.size() - 12));  // all but the IEND chunk
    writeBytes(dir / "half.jpg", jpg.substr(0, jpg.size() / 2));
    writeBytes(dir / "empty.png", "");
    writeBytes(dir / "text.png", "not a picture at all");
    writeBytes(dir / "plain", "x");
    fs::create_directory(dir / "folder.png");
    fs::create_symlink("loop.png", dir / "loop.png");

    struct Case {
        const char* name;
        const char* error;    // empty: it loads
        const char* warning;  // what loads says, if anything
    } cases[] = {
        {"whole.png", "", ""},
        {"whole.jpg", "", ""},
        {"half.jpg", "", "the picture is incomplete: the file ends early"},
        {"no-end.png", "", "the picture is incomplete: the file ends early"},
        {"half.png", "the picture is incomplete: the file ends early", ""},
        {"empty.png", "empty file", ""},
        {"folder.png", "is a folder", ""},
        {"missing.png", "No such file or directory", ""},
        {"loop.png", "Too many levels of symbolic links", ""},
        {"plain/child.png", "Not a directory", ""},
        {"text.png", "Unsupported image format", ""},
    };
    for (const Case& c : cases) {
        platform::gfx::ImageInfo info;
        std::string reason;
        auto texture = brindle::device->loadTexture((dir / c.name).string(), &info, &reason);
        ASSERT_NE(texture, nullptr) << c.name;
        if (*c.error) {
            EXPECT_EQ(reason.rfind(c.error, 0), 0u) << c.name << ": " << reason;
            EXPECT_EQ(info.imageWidth, 0) << c.name;
        } else {
            EXPECT_EQ(reason, "") << c.name;
            EXPECT_EQ(info.imageWidth, 96) << c.name;
            EXPECT_EQ(info.imageHeight, 64) << c.name;
        }
        EXPECT_EQ(info.warning, c.warning) << c.name;
    }

    // Permissions mean nothing to root, who reads the file anyway.
    if (geteuid() != 0) {
        fs::copy_file(dir / "whole.png", dir / "locked.png");
        fs::permissions(dir / "locked.png", fs::perms::none);
        platform::gfx::ImageInfo info;
        std::string reason;
        brindle::device->loadTexture((dir / "locked.png").string(), &info, &reason);
        EXPECT_EQ(reason, "Permission denied");
    }
}

}  // namespace
