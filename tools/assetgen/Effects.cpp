// The seven sound effects, each well under a second, faded in over 5 ms and out at the end so
// that neither end clicks.
#include <cmath>

#include "tools/assetgen/Synth.h"

namespace assetgen {

namespace {

constexpr float kTwoPi = 6.2831853f;

Track finish(Track t) {
    fadeEnds(t, 0.005f, 0.02f);
    level(t, kEffectRms, kEffectCeiling);
    return t;
}

long samples(float seconds) { return static_cast<long>(seconds * kSampleRate); }

// A one-pole low-pass whose cutoff can move per sample.
struct LowPass {
    float y = 0;
    float run(float x, float hz) {
        const float a = 1 - std::exp(-kTwoPi * hz / kSampleRate);
        y += a * (x - y);
        return y;
    }
};

}  // namespace

Track decisionSound() {
    // Two bright notes, a fifth apart.
    Track t(static_cast<size_t>(samples(0.35f)));
    note(t, Voice::Bell, 0, 0.06f, 84, 0.6f);
    note(t, Voice::Pluck, 0, 0.06f, 84, 0.3f);
    note(t, Voice::Bell, samples(0.07f), 0.1f, 91, 0.6f);
    note(t, Voice::Pluck, samples(0.07f), 0.1f, 91, 0.3f);
    return finish(t);
}

Track jumpSound() {
    // A rising sweep, a square-ish tone from 320 to 980 Hz.
    const long n = samples(0.26f);
    Track t(static_cast<size_t>(n));
    float phase = 0;
    for (long i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) / n;
        phase += kTwoPi * (320 * std::pow(980.0f / 320, u)) / kSampleRate;
        const float s = std::sin(phase) + std::sin(3 * phase) / 4 + std::sin(5 * phase) / 9;
        t.samples[static_cast<size_t>(i)] = s * (1 - u) * (1 - u * 0.3f);
    }
    return finish(t);
}

Track swingSound() {
    // A whoosh: noise through a low-pass that opens and closes, swelling in the middle.
    const long n = samples(0.32f);
    Track t(static_cast<size_t>(n));
    Rng rng(9);
    LowPass a, b;
    for (long i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) / n;
        const float swell = std::sin(3.14159f * std::pow(u, 0.6f));
        const float hz = 400 + 3200 * swell;
        const float x = rng.range(-1, 1);
        t.samples[static_cast<size_t>(i)] = (b.run(a.run(x, hz), hz) - 0.3f * a.y) * swell * swell;
    }
    return finish(t);
}

Track impactSound() {
    // A thump with a crack on top.
    const long n = samples(0.3f);
    Track t(static_cast<size_t>(n));
    Rng rng(21);
    float phase = 0;
    LowPass lp;
    for (long i = 0; i < n; ++i) {
        const float time = static_cast<float>(i) / kSampleRate;
        phase += kTwoPi * (50 + 180 * std::exp(-time * 25)) / kSampleRate;
        const float body = std::sin(phase) * std::exp(-time * 12);
        const float crack = lp.run(rng.range(-1, 1), 2500) * std::exp(-time * 40) * 2.5f;
        t.samples[static_cast<size_t>(i)] = body + crack;
    }
    return finish(t);
}

Track damageSound() {
    // A descending buzz with a wobble: the player got hurt.
    const long n = samples(0.45f);
    Track t(static_cast<size_t>(n));
    float phase = 0;
    for (long i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) / n, time = static_cast<float>(i) / kSampleRate;
        const float hz = (620 - 440 * u) * (1 + 0.06f * std::sin(kTwoPi * 28 * time));
        phase += kTwoPi * hz / kSampleRate;
        float s = 0;
        for (int h = 1; h <= 6; ++h) s += std::sin(h * phase) / h;  // a saw, band-limited
        t.samples[static_cast<size_t>(i)] = s * 0.6f * (1 - u);
    }
    return finish(t);
}

Track angrySound() {
    // A short cross "hmph!": a voiced buzz through two vowel formants, pitch up then down.
    const long n = samples(0.42f);
    Track t(static_cast<size_t>(n));
    float phase = 0;
    // Two resonators (state-variable band-passes) at the formants of an open "a".
    float l1 = 0, b1 = 0, l2 = 0, b2 = 0;
    for (long i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) / n, time = static_cast<float>(i) / kSampleRate;
        const float pitch = 330 + 170 * std::sin(3.14159f * std::min(1.0f, u * 1.6f)) - 80 * u;
        phase += kTwoPi * pitch * (1 + 0.02f * std::sin(kTwoPi * 30 * time)) / kSampleRate;
        float src = 0;
        for (int h = 1; h <= 12; ++h) src += std::sin(h * phase) / h;
        auto band = [](float x, float hz, float q, float& low, float& bandOut) {
            const float f = 2 * std::sin(3.14159f * hz / kSampleRate);
            low += f * bandOut;
            const float high = x - low - q * bandOut;
            bandOut += f * high;
            return bandOut;
        };
        const float v = band(src, 850, 0.25f, l1, b1) + 0.6f * band(src, 1250, 0.2f, l2, b2);
        const float env = std::min(1.0f, u * 12) * std::pow(1 - u, 1.5f);
        t.samples[static_cast<size_t>(i)] = v * env;
    }
    return finish(t);
}

Track catchSound() {
    // A sparkling rising arpeggio of bells.
    Track t(static_cast<size_t>(samples(0.8f)));
    const int notes[5] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; ++i) note(t, Voice::Bell, samples(0.055f * i), 0.08f, notes[i], 0.5f - i * 0.05f);
    for (int i = 0; i < 3; ++i) note(t, Voice::Pluck, samples(0.055f * i), 0.05f, notes[i] + 12, 0.12f);
    return finish(t);
}

}  // namespace assetgen
