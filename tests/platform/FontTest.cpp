// The platform font: the substituted Japanese face, its cell metrics, glyph bitmaps in the
// 17-level, 4-byte-row format, and the choice remembered between starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Font.h"
#include "support/Process.h"

namespace {

using platform::font::Font;
using platform::font::Glyph;
using testing_support::ScopedEnv;
using platform::font::Request;

const Font& defaultFont() {
    static std::unique_ptr<Font> font = [] {
        std::string error;
        auto f = Font::open(Request{}, &error);
        if (!f) ADD_FAILURE() << error;
        return f;
    }();
    return *font;
}

// The ink of a black box touches all four of its edges.
void expectTightBox(const Glyph& g) {
    const auto& m = g.metrics;
    bool top = false, bottom = false, left = false, right = false;
    for (uint32_t y = 0; y < m.gmBlackBoxY; ++y) {
        for (uint32_t x = 0; x < m.gmBlackBoxX; ++x) {
            if (g.bitmap[y * g.pitch + x] == 0) continue;
            top |= y == 0, bottom |= y == m.gmBlackBoxY - 1;
            left |= x == 0, right |= x == m.gmBlackBoxX - 1;
        }
    }
    EXPECT_TRUE(top && bottom && left && right);
}

}  // namespace

TEST(Font, SubstitutesAJapaneseFaceSizedAsTheFaceAskedFor) {
    const Font& font = defaultFont();
    EXPECT_TRUE(font.coversLanguage()) << font.family() << " " << font.file();
    const auto& m = font.textMetrics();
    EXPECT_EQ(m.tmHeight, 260);
    EXPECT_EQ(m.tmAscent + m.tmDescent, 260);
    // Meiryo's cell is 1.5 em with an ascent of 2171 of its 2048 units: a 260-pixel cell has
    // an em of 173 pixels and an ascent of 184, and the substitute is sized the same way.
    EXPECT_EQ(m.tmAscent, 184);
    EXPECT_NEAR(font.glyph(U'ミ').metrics.gmCellIncX, 173, 1);
}

TEST(Font, KanjiAndKanaGiveTightSeventeenLevelBitmaps) {
    const Font& font = defaultFont();
    const char32_t text[] = U"女の子を捕える";
    for (const char32_t* c = text; *c; ++c) {
        SCOPED_TRACE(static_cast<uint32_t>(*c));
        const Glyph g = font.glyph(*c);
        const auto& m = g.metrics;
        ASSERT_GT(m.gmBlackBoxX, 20u);
        ASSERT_GT(m.gmBlackBoxY, 20u);
        EXPECT_EQ(g.pitch % 4, 0);
        EXPECT_GE(g.pitch, static_cast<int>(m.gmBlackBoxX));
        EXPECT_LT(g.pitch, static_cast<int>(m.gmBlackBoxX) + 4);
        ASSERT_EQ(g.bitmap.size(), static_cast<size_t>(g.pitch) * m.gmBlackBoxY);
        int full = 0;
        for (uint32_t y = 0; y < m.gmBlackBoxY; ++y) {
            for (int x = 0; x < g.pitch; ++x) {
                const uint8_t level = g.bitmap[y * g.pitch + x];
                ASSERT_LE(level, 16);
                if (x >= static_cast<int>(m.gmBlackBoxX)) {
                    ASSERT_EQ(level, 0) << "padding";
                }
                full += level == 16;
            }
        }
        EXPECT_GT(full, 100);  // solid strokes reach full coverage
        expectTightBox(g);
        // Full-width characters advance one em and sit inside the cell.
        EXPECT_NEAR(m.gmCellIncX, 173, 1);
        EXPECT_LE(m.gmptGlyphOrigin.y, font.textMetrics().tmAscent);
        EXPECT_GE(m.gmptGlyphOrigin.y - static_cast<int>(m.gmBlackBoxY), -font.textMetrics().tmDescent);
    }
}

TEST(Font, ASpaceIsABlankOnePixelBoxThatAdvances) {
    const Glyph g = defaultFont().glyph(U' ');
    EXPECT_EQ(g.metrics.gmBlackBoxX, 1u);
    EXPECT_EQ(g.metrics.gmBlackBoxY, 1u);
    EXPECT_TRUE(g.bitmap.empty());
    EXPECT_GT(g.metrics.gmCellIncX, 20);
    // Latin is proportional: "i" is narrower than "W".
    EXPECT_LT(defaultFont().glyph(U'i').metrics.gmCellIncX, defaultFont().glyph(U'W').metrics.gmCellIncX);
}

TEST(Font, NoFontAtAllIsAnErrorNamingTheRequest) {
    // A fontconfig configuration without a single font directory.
    const auto config = std::filesystem::temp_directory_path() / "mimosa-fonts-empty.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    const char* old = std::getenv("FONTCONFIG_FILE");
    const std::string saved = old ? old : "";
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    std::string error;
    const auto font = Font::open(Request{}, &error);
    if (old) {
        setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    } else {
        unsetenv("FONTCONFIG_FILE");
    }
    std::filesystem::remove(config);
    EXPECT_EQ(font, nullptr);
    EXPECT_NE(error.find("\"メイリオ\", \"Meiryo\""), std::string::npos) << error;
    EXPECT_NE(error.find("lang=ja"), std::string::npos) << error;
}

namespace {

std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A cache folder of the test's own, empty at the start and gone at the end.
class FontChoice : public testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(home); }
    const std::filesystem::path home = testing_support::makeTempDir("mimosa-font-choice");
    ScopedEnv cache{"XDG_CACHE_HOME", home.string()};
    const std::filesystem::path file = home / "mimosa-rush" / "font-choice";
    // The caller names the folder; the platform knows no program's name.
    const Request request = [] {
        Request r;
        r.cacheFolder = "mimosa-rush";
        return r;
    }();
};

}  // namespace

TEST_F(FontChoice, NothingIsRememberedWithoutACacheFolder) {
    std::string error;
    ASSERT_NE(Font::open(Request{}, &error), nullptr) << error;
    EXPECT_TRUE(std::filesystem::is_empty(home));
}

TEST_F(FontChoice, RememberedUntilWhatItCameFromChanges) {
    std::string error;

    // fontconfig's answer, remembered.
    auto chosen = Font::open(request, &error);
    ASSERT_NE(chosen, nullptr) << error;
    const std::string remembered = readText(file);
    const std::string choiceLine = "choice 0 1 " + chosen->family() + "\t" + chosen->file() + "\n";
    ASSERT_NE(remembered.find(choiceLine), std::string::npos) << remembered;

    // While nothing changed, the list is taken as it stands: a family written into it shows.
    writeText(file, replaced(remembered, choiceLine, "choice 0 1 Remembered Family\t" + chosen->file() + "\n"));
    auto again = Font::open(request, &error);
    ASSERT_NE(again, nullptr) << error;
    EXPECT_EQ(again->family(), "Remembered Family");
    EXPECT_EQ(again->file(), chosen->file());
    EXPECT_EQ(again->textMetrics().tmAscent, chosen->textMetrics().tmAscent);

    // Anything it came from that changed, and any damage, sends the request to fontconfig,
    // which remembers its answer again.
    const std::string edited = readText(file);
    const size_t stamp = edited.find("stamp ");
    ASSERT_NE(stamp, std::string::npos);
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a changed time stamp", edited.substr(0, stamp) + "stamp 1.0 1" + edited.substr(edited.find(' ', stamp + 6))},
        {"a folder that appeared", replaced(edited, "\nend\n", "\nstamp - - " + home.string() + "\nend\n")},
        {"cut short", edited.substr(0, edited.size() - 4)},
        {"an unknown line", replaced(edited, "\nend\n", "\nsomething else\nend\n")},
        {"a choice without a file", replaced(edited, "Remembered Family\t" + chosen->file(), "Remembered Family")},
        {"an older version", replaced(edited, "font choice 2", "font choice 1")},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(file, c.text);
        auto reopened = Font::open(request, &error);
        ASSERT_NE(reopened, nullptr) << error;
        EXPECT_EQ(reopened->family(), chosen->family());
        EXPECT_NE(readText(file).find(choiceLine), std::string::npos);
    }

    // Another fontconfig configuration is another question: here, one without fonts.
    writeText(file, edited);
    const auto config = home / "empty.conf";
    writeText(config, "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    {
        ScopedEnv fontconfig("FONTCONFIG_FILE", config.string());
        EXPECT_EQ(Font::open(request, &error), nullptr);
    }
}

TEST_F(FontChoice, ADeferredChoiceIsWrittenWhenItsWritingRuns) {
    std::string error;

    std::function<void()> deferred;
    auto chosen = Font::open(request, &error, &deferred);
    ASSERT_NE(chosen, nullptr) << error;
    ASSERT_TRUE(deferred);
    EXPECT_FALSE(std::filesystem::exists(file));
    deferred();
    EXPECT_NE(readText(file).find("choice 0 1 " + chosen->family() + "\t" + chosen->file() + "\n"),
              std::string::npos);

    // Taken from the file, there is nothing left to write.
    auto again = Font::open(request, &error, &deferred);
    ASSERT_NE(again, nullptr) << error;
    EXPECT_FALSE(deferred);
    EXPECT_EQ(again->file(), chosen->file());
}

// The remembered list is only a hint: an entry that cannot be a font, whatever put it there,
// is passed over with a message naming the cache file, and fontconfig's answer is taken and
// remembered again. Nothing that is not a regular file is opened (a FIFO would hold the start).
TEST_F(FontChoice, AnUnusableRememberedFaceSendsTheRequestToFontconfigAgain) {
    std::string error;
    auto chosen = Font::open(request, &error);
    ASSERT_NE(chosen, nullptr) << error;
    const std::string remembered = readText(file);
    const std::string choiceLine = "choice 0 1 " + chosen->family() + "\t" + chosen->file() + "\n";
    ASSERT_NE(remembered.find(choiceLine), std::string::npos) << remembered;

    const auto damaged = home / "damaged.ttf";
    writeText(damaged, std::string("\0\1\0\0\0\x0c\0\x80", 8) + std::string(200, 'x'));
    const auto fifo = home / "fifo.ttf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto choice = [&](const std::string& index, const std::string& path) {
        return replaced(remembered, choiceLine, "choice " + index + " 1 " + chosen->family() + "\t" + path + "\n");
    };
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not a font", choice("0", "/etc/passwd")},
        {"a folder", choice("0", home.string())},
        {"a device", choice("0", "/dev/zero")},
        {"a damaged font", choice("0", damaged.string())},
        {"a relative path", choice("0", std::filesystem::path(chosen->file()).filename().string())},
        {"face -1", choice("-1", chosen->file())},
        {"face 999", choice("999", chosen->file())},
        {"a FIFO", choice("0", fifo.string())},
        {"a bad face before a good one",
         replaced(remembered, choiceLine, "choice 0 1 Broken\t/etc/passwd\n" + choiceLine)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(file, c.text);
        testing::internal::CaptureStderr();
        auto reopened = Font::open(request, &error);
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_NE(reopened, nullptr) << error;
        EXPECT_EQ(reopened->file(), chosen->file());
        EXPECT_EQ(reopened->family(), chosen->family());
        EXPECT_NE(said.find("font choice remembered in " + file.string()), std::string::npos) << said;
        EXPECT_NE(said.find("asking fontconfig again"), std::string::npos) << said;
        EXPECT_NE(readText(file).find(choiceLine), std::string::npos);
        EXPECT_EQ(readText(file).find("Broken"), std::string::npos);
    }

    // The cache file itself as something other than a file.
    for (const char* what : {"a FIFO", "a folder"}) {
        SCOPED_TRACE(what);
        std::filesystem::remove_all(file);
        if (std::string(what) == "a FIFO") {
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        } else {
            std::filesystem::create_directories(file / "inside");
        }
        testing::internal::CaptureStderr();
        auto reopened = Font::open(request, &error);
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_NE(reopened, nullptr) << error;
        EXPECT_EQ(reopened->file(), chosen->file());
        EXPECT_NE(said.find(file.string()), std::string::npos) << said;
    }
}

// The list is written under a temporary name made new: a link put at that name leads nowhere.
TEST_F(FontChoice, ALinkAtTheTemporaryNameIsNotFollowed) {
    std::filesystem::create_directories(file.parent_path());
    const auto outside = home / "outside.txt";
    writeText(outside, "keep me\n");
    for (int i = 0; i < 4; ++i)
        std::filesystem::create_symlink(outside, file.string() + ".tmp." + std::to_string(getpid()) + "." + std::to_string(i));
    std::string error;
    ASSERT_NE(Font::open(Request{}, &error), nullptr) << error;
    EXPECT_EQ(readText(outside), "keep me\n");
}
