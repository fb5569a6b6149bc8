// Sample formats the output converts: each file is written by the test in one format, loaded
// the way a sound effect is, played, and what the output mixed must hold the file's values in
// 16-bit stereo at the output rate, left and right apart, for the file's whole length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/Wave.h"
#include "support/WaveFixtures.h"

using namespace testing_support;

namespace {

enum class Encoding { U8, S16, S24, S32, F32 };

// One sample of a 16-bit value in the encoding, with low bits set where the encoding has more
// of them than the output keeps, so that a conversion reading the wrong bytes shows.
void putSample(std::vector<uint8_t>& out, Encoding e, int16_t v) {
    switch (e) {
    case Encoding::U8: out.push_back(static_cast<uint8_t>((v >> 8) + 128)); return;
    case Encoding::S16: put16(out, static_cast<uint16_t>(v)); return;
    case Encoding::S24: {
        const uint32_t s = (static_cast<uint32_t>(static_cast<int32_t>(v)) << 8) | 0x5A;
        out.push_back(static_cast<uint8_t>(s));
        out.push_back(static_cast<uint8_t>(s >> 8));
        out.push_back(static_cast<uint8_t>(s >> 16));
        return;
    }
    case Encoding::S32: put32(out, (static_cast<uint32_t>(static_cast<int32_t>(v)) << 16) | 0x5A5A); return;
    case Encoding::F32: {
        const float f = static_cast<float>(v) / 32768.0f;
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        put32(out, bits);
        return;
    }
    }
}

uint16_t bitsOf(Encoding e) {
    switch (e) {
    case Encoding::U8: return 8;
    case Encoding::S16: return 16;
    case Encoding::S24: return 24;
    default: return 32;
    }
}

struct ConversionCase {
    const char* name;
    Encoding encoding;
    bool extensible;  // the extensible form with the matching sub-format instead of a plain tag
    uint16_t channels;
    uint32_t rate;
    double seconds = 0.1;
};

class WaveConversion : public testing::Test {
protected:
    void SetUp() override { platform::audio::openOutput(); }
    void TearDown() override { platform::audio::closeOutput(); }
};

}  // namespace

TEST_F(WaveConversion, EveryPcmAndFloatFormatPlaysItsValuesInStereoAtTheOutputRate) {
    const ConversionCase cases[] = {
        {"pcm24-stereo-44100", Encoding::S24, false, 2, 44100},
        {"pcm24-mono-8000", Encoding::S24, false, 1, 8000},
        {"pcm32-stereo-48000", Encoding::S32, false, 2, 48000},
        {"pcm32-mono-96000", Encoding::S32, false, 1, 96000},
        {"float-stereo-22050", Encoding::F32, false, 2, 22050},
        {"float-mono-11025", Encoding::F32, false, 1, 11025},
        {"extensible-pcm24-stereo-96000", Encoding::S24, true, 2, 96000},
        {"extensible-pcm32-stereo-44100", Encoding::S32, true, 2, 44100},
        {"extensible-float-mono-8000", Encoding::F32, true, 1, 8000},
        {"extensible-pcm16-stereo-32000", Encoding::S16, true, 2, 32000},
        {"pcm16-stereo-96000", Encoding::S16, false, 2, 96000},
        {"pcm8-mono-8000", Encoding::U8, false, 1, 8000},
        // The game's own tracks' format, long enough that the conversion's work is a large
        // block whose unused end goes back once the buffer is filled: the end must still sound.
        {"pcm16-mono-44100-long", Encoding::S16, false, 1, 44100, 1.2},
    };
    constexpr int kOutputRate = 44100;
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // 8-bit keeps only the top byte; the others must come out as written.
        const int16_t left = c.encoding == Encoding::U8 ? 0x1200 : 0x1234;
        const int16_t right = c.encoding == Encoding::U8 ? -0x2300 : -9030;
        const uint16_t bits = bitsOf(c.encoding);
        const uint16_t tag = c.encoding == Encoding::F32 ? 3 : 1;
        const uint32_t frames = static_cast<uint32_t>(c.rate * c.seconds);
        std::vector<uint8_t> data;
        for (uint32_t i = 0; i < frames; ++i) {
            putSample(data, c.encoding, left);
            if (c.channels == 2) putSample(data, c.encoding, right);
        }
        const auto fmt = c.extensible ? extensibleFmtBody(tag, c.channels, c.rate, bits, bits)
                                      : fmtBody(tag, c.channels, c.rate, bits);
        const std::string name = std::string("test-convert-") + c.name + ".wav";
        ScopedFile file("sound/effect/" + name, riffFile("WAVE", {{"fmt ", fmt}, {"data", data}}));

        auto buffer = brindle::loadSound(brindle::SoundVariant::SoundEffect, name);
        const double expectedFrames = kOutputRate * c.seconds;
        EXPECT_NEAR(static_cast<double>(buffer->frames()), expectedFrames, 8.0);

        OutputCapture capture;
        buffer->play(false);
        ASSERT_TRUE(waitUntil([&] { return !buffer->playing(); }));
        const int expectedRight = c.channels == 2 ? right : left;  // mono sounds on both sides
        // SDL's resampler passes a constant at a little under full gain (0.13 % at 22,050 Hz):
        // a tolerance of 0.4 % and 4, where a wrong byte order or scale misses by far more.
        auto near = [](int heard, int wanted) { return std::abs(heard - wanted) <= std::abs(wanted) / 256 + 4; };
        auto heard = [&] {
            return capture.count([&](int l, int r) { return near(l, left) && near(r, expectedRight); });
        };
        // Resampling softens a few frames at each end. The channel counts as finished once the
        // mixer has taken its last samples, which can be before the tap has seen that mix: wait
        // for the tap too.
        waitUntil([&] { return static_cast<double>(heard()) >= expectedFrames - 40; });
        EXPECT_GE(static_cast<double>(heard()), expectedFrames - 40) << "of " << capture.frames() << " frames mixed";
    }
}
