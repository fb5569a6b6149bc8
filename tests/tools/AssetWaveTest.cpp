// Every generated tune and effect as the engine itself reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/Wave.h"
#include "game/Assets.h"

namespace {

struct Sound {
    const char* folder;
    const char* name;
    bool tune;
};

const Sound kSounds[] = {
    {romp::assets::kMusicDir, romp::assets::kTitleTune, true},
    {romp::assets::kMusicDir, romp::assets::kPlayTune, true},
    {romp::assets::kEffectDir, romp::assets::kDecisionSound, false},
    {romp::assets::kEffectDir, romp::assets::kJumpSound, false},
    {romp::assets::kEffectDir, romp::assets::kSwingSound, false},
    {romp::assets::kEffectDir, romp::assets::kImpactSound, false},
    {romp::assets::kEffectDir, romp::assets::kDamageSound, false},
    {romp::assets::kEffectDir, romp::assets::kAngrySound, false},
    {romp::assets::kEffectDir, romp::assets::kCatchSound, false},
};

int16_t sampleAt(const std::vector<uint8_t>& data, size_t index) {
    int16_t s;
    std::memcpy(&s, data.data() + index * 2, 2);
    return s;
}

TEST(AssetWave, EveryTuneAndEffectReadsAsSixteenBitPcm) {
    for (const Sound& sound : kSounds) {
        const std::string path = std::string(MIMOSA_DATA) + "/" + sound.folder + sound.name;
        platform::audio::WaveFormat format{};
        std::vector<uint8_t> samples;
        std::string error;
        ASSERT_TRUE(brindle::readWave(path, &format, &samples, &error)) << path << ": " << error;
        EXPECT_EQ(format.formatTag, platform::audio::kFormatPcm) << path;
        EXPECT_EQ(format.bitsPerSample, 16) << path;
        EXPECT_TRUE(format.samplesPerSecond == 22050 || format.samplesPerSecond == 44100) << path;
        ASSERT_GT(samples.size(), 4u) << path;
        const size_t frames = samples.size() / format.blockAlign;
        const double seconds = static_cast<double>(frames) / format.samplesPerSecond;
        if (sound.tune) {
            EXPECT_GE(seconds, 16.0) << path;
            // The loop point: the last sample leads into the first without a jump.
            const size_t n = samples.size() / 2;
            EXPECT_LT(std::abs(sampleAt(samples, n - 1) - sampleAt(samples, 0)), 2000) << path;
        } else {
            EXPECT_LT(seconds, 1.0) << path;
            // No click: the effect starts and ends at (near) silence.
            EXPECT_LT(std::abs(sampleAt(samples, 0)), 64) << path;
            EXPECT_LT(std::abs(sampleAt(samples, samples.size() / 2 - 1)), 64) << path;
        }
    }
}

std::vector<float> readSamples(const Sound& sound) {
    const std::string path = std::string(MIMOSA_DATA) + "/" + sound.folder + sound.name;
    platform::audio::WaveFormat format{};
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(brindle::readWave(path, &format, &bytes, &error)) << path << ": " << error;
    std::vector<float> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = sampleAt(bytes, i) / 32768.0f;
    return out;
}

float decibels(float v) { return 20.0f * std::log10(std::max(v, 1e-9f)); }

// The mixer adds the tune and the effects at full volume. Every effect is laid over the
// loudest second of each tune at every millisecond of that second, and the sum must stay
// 6 dB below full scale, so that it cannot clip even with a second effect or a louder device.
TEST(AssetWave, AnEffectOverEitherTunesLoudestSecondKeepsSixDecibelsOfHeadroom) {
    constexpr size_t kSecond = 22050, kStep = 22;
    float worst = 0.0f;
    std::string where;
    for (const Sound& tune : kSounds) {
        if (!tune.tune) continue;
        const std::vector<float> music = readSamples(tune);
        ASSERT_GT(music.size(), 2 * kSecond);
        size_t loudest = 0;
        float loudestPeak = -1.0f;
        for (size_t start = 0; start + kSecond <= music.size(); start += kSecond / 10) {
            float peak = 0.0f;
            for (size_t i = start; i < start + kSecond; ++i) peak = std::max(peak, std::abs(music[i]));
            if (peak > loudestPeak) loudestPeak = peak, loudest = start;
        }
        for (const Sound& effect : kSounds) {
            if (effect.tune) continue;
            const std::vector<float> fx = readSamples(effect);
            for (size_t offset = 0; offset < kSecond; offset += kStep)
                for (size_t i = 0; i < fx.size(); ++i) {
                    // The tune loops, so an effect near its end runs on into its start.
                    const float sum = std::abs(music[(loudest + offset + i) % music.size()] + fx[i]);
                    if (sum > worst) worst = sum, where = std::string(effect.name) + " over " + tune.name;
                }
        }
    }
    EXPECT_LE(decibels(worst), -6.0f) << "loudest mix " << worst << " (" << decibels(worst) << " dBFS): " << where;
}

TEST(AssetWave, EffectsAreWithinSixDecibelsRmsOfEachOther) {
    float quietest = 1e9f, loudest = -1e9f;
    std::string names;
    for (const Sound& effect : kSounds) {
        if (effect.tune) continue;
        const std::vector<float> fx = readSamples(effect);
        double sum = 0;
        for (float v : fx) sum += static_cast<double>(v) * v;
        const float rms = decibels(static_cast<float>(std::sqrt(sum / fx.size())));
        quietest = std::min(quietest, rms);
        loudest = std::max(loudest, rms);
        names += std::string(" ") + effect.name + " " + std::to_string(rms);
    }
    EXPECT_LE(loudest - quietest, 6.0f) << "RMS in dBFS:" << names;
    EXPECT_GE(quietest, -30.0f) << "effects still heard:" << names;
}

}  // namespace
