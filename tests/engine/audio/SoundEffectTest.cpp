// Sound effects: loaded once by name, the same effect restarts instead of doubling, and
// different effects mix in the output.
#include <gtest/gtest.h>

#include "engine/audio/SoundEffect.h"
#include "support/Support.h"
#include "support/WaveFixtures.h"

using namespace testing_support;
using platform::audio::bufferCounts;

namespace {

// The harness opens the audio output as the game does, and closes it after the engine.
class SoundEffectTest : public testing::Test {
protected:
    HeadlessEngine engine;
};

}  // namespace

TEST_F(SoundEffectTest, RegistryLoadsOnceAndKeepsTheEffect) {
    ScopedFile file("sound/effect/test-effect-kept.wav", constantWave(1, 22050, 8, 10, 2205));
    brindle::SoundEffectRegistry& effects = *engine.context().soundEffects;
    brindle::SoundEffect* effect = effects.get("test-effect-kept.wav");
    EXPECT_EQ(effect->referenceCount, 2);  // the object registry's hold and the map's
    engine.tick();
    engine.tick();
    EXPECT_EQ(effects.get("test-effect-kept.wav"), effect);
    EXPECT_EQ(bufferCounts().alive, 1);
}

TEST_F(SoundEffectTest, SameEffectTwiceRestartsWithOneCopy) {
    constexpr uint32_t kFrames = 17640;  // 0.4 s
    ScopedFile file("sound/effect/test-effect-again.wav", constantWave(1, 44100, 16, 1000, kFrames));
    OutputCapture capture;
    brindle::SoundEffect* effect = engine.context().soundEffects->get("test-effect-again.wav");
    effect->play();
    ASSERT_TRUE(waitUntil([&] { return capture.framesNear(1000, 0) >= kFrames / 4; }));
    effect->play();
    EXPECT_EQ(bufferCounts().playing, 1);
    ASSERT_TRUE(waitUntil([&] { return !effect->playing(); }));
    // Heard from the first trigger to the end of the second: longer than one copy, never two.
    // The channel ends when the mixer takes its last samples, which the tap may not have seen
    // yet: wait for it.
    waitUntil([&] { return capture.framesNear(1000, 0) >= kFrames + kFrames / 4; });
    EXPECT_GE(capture.framesNear(1000, 0), kFrames + kFrames / 4);
    EXPECT_EQ(capture.count([](int l, int r) { return l > 1000 || r > 1000; }), 0u);
}

TEST_F(SoundEffectTest, DifferentEffectsMix) {
    // 16-bit stereo at the output's rate, and 8-bit mono at half of it (converted on loading).
    ScopedFile a("sound/effect/test-effect-a.wav", constantWave(2, 44100, 16, 1000, 13230));
    ScopedFile b("sound/effect/test-effect-b.wav", constantWave(1, 22050, 8, 8, 6615));
    OutputCapture capture;
    brindle::SoundEffect* first = engine.context().soundEffects->get("test-effect-a.wav");
    brindle::SoundEffect* second = engine.context().soundEffects->get("test-effect-b.wav");
    first->play();
    second->play();
    EXPECT_EQ(bufferCounts().playing, 2);
    ASSERT_TRUE(waitUntil([&] { return !first->playing() && !second->playing(); }));
    waitUntil([&] { return capture.framesNear(3044, 4) >= 11000u; });  // the tap's last mix
    // 8-bit 136 is 8 << 8 = 2048 in 16 bits (2043..2045 after resampling); with 1000 that
    // is about 3044 for most of the 0.3 s both last. The resampler rings at the edges, but
    // nowhere near a second copy of either (4044 or 5088).
    EXPECT_GE(capture.framesNear(3044, 4), 11000u);
    EXPECT_EQ(capture.count([](int l, int r) { return l > 3500 || r > 3500; }), 0u);
}
