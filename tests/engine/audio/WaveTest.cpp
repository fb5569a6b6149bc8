// Reading WAV files: a table of RIFF layouts, path limits, and the fatal errors of loading.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/core/Fatal.h"

#include "engine/audio/Wave.h"
#include "support/WaveFixtures.h"
#include "support/FatalText.h"

using namespace testing_support;
using platform::audio::WaveFormat;

namespace {

const std::vector<uint8_t> kSamples = {1, 2, 3, 4, 5, 6, 7, 8};  // four 16-bit mono frames
std::vector<uint8_t> pcm16() { return fmtBody(1, 1, 22050, 16); }

struct RiffCase {
    const char* name;
    std::vector<uint8_t> file;
    bool loads;
    const char* reason;  // part of the error when it fails
};

std::vector<RiffCase> riffCases() {
    std::vector<uint8_t> truncated = riffFile("WAVE", {{"fmt ", pcm16()}, {"data", kSamples, 1000}});
    std::vector<uint8_t> shortFmt = riffFile("WAVE", {{"fmt ", pcm16(), 18}});
    shortFmt.resize(12 + 8 + 10);
    return {
        {"PlainPcm", riffFile("WAVE", {{"fmt ", pcm16()}, {"data", kSamples}}), true, ""},
        {"ListChunkBetweenFmtAndData",
         riffFile("WAVE", {{"fmt ", pcm16()}, {"LIST", {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 2, 0, 0, 0, 'x', 0}}, {"data", kSamples}}),
         true, ""},
        {"OddChunkPaddedBeforeData",
         riffFile("WAVE", {{"fmt ", pcm16()}, {"junk", {9, 9, 9}}, {"data", kSamples}}), true, ""},
        {"ExtensibleFmtKeepsEighteenBytes",
         riffFile("WAVE", {{"fmt ", fmtBody(0xFFFE, 1, 22050, 16, 40)}, {"data", kSamples}}), true, ""},
        {"DataShorterThanDeclared", truncated, false, "shorter than its declared 1000"},
        {"DataBeforeFmt", riffFile("WAVE", {{"data", kSamples}, {"fmt ", pcm16()}}), false, "no \"data\""},
        {"NoFmt", riffFile("WAVE", {{"data", kSamples}}), false, "no \"fmt \""},
        {"FmtShorterThanDeclared", shortFmt, false, "\"fmt \" chunk is shorter"},
        {"FmtShorterThanARecord", riffFile("WAVE", {{"fmt ", {1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC}}, {"data", kSamples}}),
         false, "\"fmt \" chunk holds 10 bytes, fewer than the 16 of a format record"},
        {"OtherForm", riffFile("AVI ", {{"fmt ", pcm16()}, {"data", kSamples}}), false, "not a RIFF"},
        {"NotRiff", riffFile("WAVE", {{"fmt ", pcm16()}, {"data", kSamples}}, {}, "RIFX"), false, "not a RIFF"},
        // A RIFF size field that undercounts: the chunks are read by their own sizes as far
        // as the file goes, so one that ends before "data", or that counts only the form
        // type, loses nothing.
        {"RiffSizeEndsBeforeData", riffFile("WAVE", {{"fmt ", pcm16()}, {"data", kSamples}}, 4 + 8 + 16), true, ""},
        {"RiffSizeCountsOnlyTheForm", riffFile("WAVE", {{"fmt ", pcm16()}, {"data", kSamples}}, 4), true, ""},
        {"RiffSizeZero", riffFile("WAVE", {{"fmt ", pcm16()}, {"data", kSamples}}, 0), true, ""},
        // The file's real end still bounds every chunk.
        {"RiffSizeTooSmallAndDataCutShort",
         [] {
             auto f = riffFile("WAVE", {{"fmt ", pcm16()}, {"data", kSamples}}, 4);
             f.pop_back();
             return f;
         }(),
         false, "shorter than its declared 8"},
        {"HugeDeclaredData", riffFile("WAVE", {{"fmt ", pcm16()}, {"data", kSamples, 0xFFFFFFF0u}}),
         false, "shorter than its declared"},
        {"Empty", {}, false, "not a RIFF"},
    };
}

}  // namespace

TEST(ReadWave, RiffLayoutTable) {
    for (const RiffCase& c : riffCases()) {
        SCOPED_TRACE(c.name);
        for (bool fromFile : {false, true}) {
            WaveFormat format;
            format.channels = 77;  // must stay untouched on failure
            std::vector<uint8_t> samples = {42};
            std::string error;
            bool loaded;
            if (fromFile) {
                ScopedFile file(std::string("wave-case-") + c.name + ".wav", c.file);
                loaded = brindle::readWave(file.path(), &format, &samples, &error);
            } else {
                loaded = brindle::readWave(c.file.data(), c.file.size(), &format, &samples, &error);
            }
            ASSERT_EQ(loaded, c.loads) << error;
            if (c.loads) {
                EXPECT_EQ(samples, kSamples);
                EXPECT_EQ(format.channels, 1);
                EXPECT_EQ(format.samplesPerSecond, 22050u);
                EXPECT_EQ(format.blockAlign, 2);
                EXPECT_EQ(format.bitsPerSample, 16);
            } else {
                EXPECT_NE(error.find(c.reason), std::string::npos) << error;
                EXPECT_EQ(format.channels, 77);
                EXPECT_EQ(samples, std::vector<uint8_t>{42});
            }
        }
    }
}

TEST(ReadWave, ExtensibleFormatRecordIsItsFirstEighteenBytes) {
    const auto file = riffFile("WAVE", {{"fmt ", fmtBody(0xFFFE, 2, 48000, 16, 40)}, {"data", kSamples}});
    WaveFormat format;
    std::vector<uint8_t> samples;
    ASSERT_TRUE(brindle::readWave(file.data(), file.size(), &format, &samples));
    EXPECT_EQ(format.formatTag, 0xFFFE);
    EXPECT_EQ(format.averageBytesPerSecond, 48000u * 4);
    EXPECT_EQ(format.extraSize, 22);
    EXPECT_EQ(samples, kSamples);
}

TEST(ReadWave, ExtensibleSubFormatIsReadFromItsGuid) {
    struct Case {
        const char* name;
        std::vector<uint8_t> fmt;
        uint16_t subFormat;
    };
    std::vector<uint8_t> otherGuid = extensibleFmtBody(1, 2, 48000, 24, 24);
    otherGuid.back() ^= 0xFF;  // not the standard suffix: an unknown sub-format
    std::vector<uint8_t> shortExtension = extensibleFmtBody(3, 2, 48000, 32, 32);
    shortExtension.resize(30);  // the chunk ends inside the GUID
    const Case cases[] = {
        {"Pcm", extensibleFmtBody(1, 2, 48000, 24, 24), 1},
        {"Float", extensibleFmtBody(3, 1, 8000, 32, 32), 3},
        {"UnknownGuid", otherGuid, 0},
        {"ExtensionCutShort", shortExtension, 0},
        {"PlainPcmHasNone", fmtBody(1, 2, 48000, 16), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = riffFile("WAVE", {{"fmt ", c.fmt}, {"data", kSamples}});
        WaveFormat format;
        std::vector<uint8_t> samples;
        std::string error;
        ASSERT_TRUE(brindle::readWave(file.data(), file.size(), &format, &samples, &error)) << error;
        EXPECT_EQ(format.subFormat, c.subFormat);
        EXPECT_EQ(samples, kSamples);
    }
}

TEST(ReadWave, PathLimitsAndMissingFiles) {
    WaveFormat format;
    std::vector<uint8_t> samples;
    std::string error;
    EXPECT_FALSE(brindle::readWave("", &format, &samples, &error));
    EXPECT_EQ(error, "the path is empty");
    EXPECT_FALSE(brindle::readWave("no-such-dir/no-such.wav", &format, &samples, &error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;

    // 255 characters is the longest path that is read; one more fails before touching the disk.
    const std::string folder = "wave-path-limit/";
    const auto wave = constantWave(1, 8000, 8, 0, 4);
    const std::string longest = folder + std::string(255 - folder.size(), 'n');
    ScopedFile file(longest, wave);
    EXPECT_TRUE(brindle::readWave(longest, &format, &samples, &error)) << error;
    EXPECT_FALSE(brindle::readWave(longest + "n", &format, &samples, &error));
    EXPECT_NE(error.find("longer than 255"), std::string::npos) << error;
    // Counted in UTF-16 units, not bytes: 120 kana (360 bytes) fit.
    std::string kana;
    for (int i = 0; i < 120; ++i) kana += "ミ";
    EXPECT_FALSE(brindle::readWave(folder + kana, &format, &samples, &error));
    EXPECT_EQ(error.find("longer"), std::string::npos) << error;
    std::filesystem::remove_all(folder);
}

// Each failure ends the program with its owner's fatal error, after a line that names the file;
// the box says under its first line what is wrong with which file and what to do.
struct FatalCase {
    const char* name;
    brindle::SoundVariant variant;
    std::optional<std::vector<uint8_t>> file;  // none: the file is missing
    std::string expected;
};

TEST(LoadSoundDeathTest, FatalErrorsNameTheOwnerAndTheFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Formats no conversion serves: a compressed tag (IMA ADPCM), more than two channels.
    const auto adpcm = riffFile("WAVE", {{"fmt ", fmtBody(0x11, 1, 44100, 4)}, {"data", std::vector<uint8_t>(16)}});
    const auto quad = riffFile("WAVE", {{"fmt ", fmtBody(1, 4, 44100, 16)}, {"data", std::vector<uint8_t>(16)}});
    // A tune cut short, as a broken download leaves it: the data chunk promises more than is there.
    auto cut = constantWave(2, 44100, 16, 100, 1000);
    cut.resize(cut.size() - 1000);
    const std::string reinstall = "\n\n[^\n]*\\.wav[^\n]*\nThe file [^\n]*test-fatal-[a-z-]+\\.wav is damaged or missing: reinstall the game\\.";
    const FatalCase cases[] = {
        {"missing-music.wav", brindle::SoundVariant::Music, std::nullopt, testing_support::fatalPattern(brindle::fatal::kMusicUnreadable) + reinstall},
        {"cut-music.wav", brindle::SoundVariant::Music, cut,
         testing_support::fatalPattern(brindle::fatal::kMusicUnreadable) + "\n\ncannot read \"sound/bgm/test-fatal-cut-music\\.wav\": the \"data\" chunk is "
         "shorter than its declared 4000 bytes \\(3000 in the file\\)\nThe file [^\n]*test-fatal-cut-music\\.wav is "
         "damaged or missing: reinstall the game\\."},
        {"adpcm-music.wav", brindle::SoundVariant::Music, adpcm, "format tag 17.*" + testing_support::fatalPattern(brindle::fatal::kMusicNoBuffer)},
        {"missing-effect.wav", brindle::SoundVariant::SoundEffect, std::nullopt, testing_support::fatalPattern(brindle::fatal::kEffectUnreadable) + reinstall},
        {"quad-effect.wav", brindle::SoundVariant::SoundEffect, quad, "4 channels.*" + testing_support::fatalPattern(brindle::fatal::kEffectNoBuffer)},
    };
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = c.variant == brindle::SoundVariant::Music ? "sound/bgm/" : "sound/effect/";
        std::optional<ScopedFile> file;
        if (c.file) file.emplace(folder + "test-fatal-" + c.name, *c.file);
        EXPECT_EXIT(brindle::loadSound(c.variant, std::string("test-fatal-") + c.name),
                    testing::ExitedWithCode(brindle::kFatalExitStatus),
                    "\"" + folder + "test-fatal-" + c.name + "\".*" + c.expected);
    }
}

// A load its owner gives up on (the music of a game that is ending) stops once the file has
// been read or the buffer made, and leaves no buffer behind; one still wanted is whole.
TEST(LoadSound, StopsWhenNoLongerWanted) {
    ScopedFile file("sound/bgm/test-load-wanted.wav", constantWave(2, 44100, 16, 1000, 4410));
    for (int wantedChecks : {0, 1, 2}) {
        SCOPED_TRACE(wantedChecks);
        int asked = 0;
        auto buffer = brindle::loadSound(brindle::SoundVariant::Music, "test-load-wanted.wav",
                                         [&] { return asked++ < wantedChecks; });
        if (wantedChecks < 2) {
            EXPECT_EQ(buffer, nullptr);
            EXPECT_EQ(asked, wantedChecks + 1);
        } else {
            ASSERT_NE(buffer, nullptr);
            EXPECT_EQ(buffer->frames(), 4410u);
        }
    }
    EXPECT_EQ(platform::audio::bufferCounts().alive, 0);
}
