// Voices, drums and the WAV writer. Voices are additive (a few harmonics each), so they are free
// of aliasing at this rate; every envelope starts and ends at zero.
#include "tools/assetgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>

namespace assetgen {

namespace {
constexpr float kTwoPi = 6.2831853f;
}

void Track::add(long index, float value) {
    const long n = static_cast<long>(samples.size());
    if (circular) index = ((index % n) + n) % n;
    if (index >= 0 && index < n) samples[static_cast<size_t>(index)] += value;
}

float midiToHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

void note(Track& t, Voice v, long start, float seconds, int midi, float gain) {
    const float f = midiToHz(static_cast<float>(midi));
    const float attack = v == Voice::Pad ? 0.08f : 0.004f;
    const float release = v == Voice::Bell ? 0.9f : (v == Voice::Pad ? 0.3f : 0.08f);
    const long total = static_cast<long>((seconds + release) * kSampleRate);
    for (long i = 0; i < total; ++i) {
        const float time = static_cast<float>(i) / kSampleRate;
        float env = std::min(1.0f, time / attack);
        if (time > seconds) env *= std::max(0.0f, 1 - (time - seconds) / release);
        const float ph = kTwoPi * f * time;
        float s = 0;
        switch (v) {
            case Voice::Bell:  // soft electric-piano bell: fundamental, a ringing octave, a touch of 3rd
                env *= std::exp(-time * 2.2f);
                s = std::sin(ph) + 0.35f * std::sin(2 * ph) * std::exp(-time * 6) + 0.12f * std::sin(3 * ph + 0.3f * std::sin(ph));
                break;
            case Voice::Pluck:
                env *= std::exp(-time * 7.0f);
                s = std::sin(ph) + 0.5f * std::sin(2 * ph) + 0.25f * std::sin(3 * ph);
                break;
            case Voice::Lead: {  // pulse-like, odd harmonics with a gentle vibrato
                const float vib = 0.004f * std::sin(kTwoPi * 5.5f * time) * std::min(1.0f, time * 4);
                const float p = ph * (1 + vib);
                s = std::sin(p) + std::sin(3 * p) / 3 + std::sin(5 * p) / 6 + std::sin(7 * p) / 10;
                env *= 0.75f + 0.25f * std::exp(-time * 8);
                break;
            }
            case Voice::Bass:
                env *= 0.6f + 0.4f * std::exp(-time * 10);
                s = std::sin(ph) + 0.3f * std::sin(2 * ph) + 0.1f * std::sin(3 * ph);
                break;
            case Voice::Pad:
                s = std::sin(ph) + 0.2f * std::sin(2 * ph + 0.5f * std::sin(kTwoPi * 0.3f * time));
                break;
        }
        t.add(start + i, s * env * gain);
    }
}

void kick(Track& t, long start, float gain) {
    const long total = static_cast<long>(0.25f * kSampleRate);
    float phase = 0;
    for (long i = 0; i < total; ++i) {
        const float time = static_cast<float>(i) / kSampleRate;
        phase += kTwoPi * (45 + 110 * std::exp(-time * 30)) / kSampleRate;
        const float env = std::min(1.0f, time / 0.002f) * std::exp(-time * 14) * (1 - static_cast<float>(i) / total);
        t.add(start + i, std::sin(phase) * env * gain);
    }
}

void snare(Track& t, long start, float gain, Rng& rng) {
    const long total = static_cast<long>(0.18f * kSampleRate);
    float lp = 0;
    for (long i = 0; i < total; ++i) {
        const float time = static_cast<float>(i) / kSampleRate;
        const float n = rng.range(-1, 1);
        lp += 0.5f * (n - lp);
        const float env = std::min(1.0f, time / 0.002f) * std::exp(-time * 22) * (1 - static_cast<float>(i) / total);
        t.add(start + i, (0.7f * (n - lp * 0.5f) + 0.5f * std::sin(kTwoPi * 190 * time)) * env * gain);
    }
}

void hat(Track& t, long start, float gain, float decaySeconds, Rng& rng) {
    const long total = static_cast<long>(decaySeconds * 4 * kSampleRate);
    float prev = 0;
    for (long i = 0; i < total; ++i) {
        const float time = static_cast<float>(i) / kSampleRate;
        const float n = rng.range(-1, 1);
        const float hp = n - prev;  // a first difference keeps only the hiss
        prev = n;
        const float env = std::min(1.0f, time / 0.001f) * std::exp(-time / decaySeconds) * (1 - static_cast<float>(i) / total);
        t.add(start + i, hp * 0.5f * env * gain);
    }
}

void normalise(Track& t, float peak) {
    float m = 0;
    for (float s : t.samples) m = std::max(m, std::abs(s));
    if (m <= 0) return;
    for (float& s : t.samples) s *= peak / m;
}

float rmsOf(const Track& t) {
    double sum = 0;
    for (float s : t.samples) sum += static_cast<double>(s) * s;
    return t.samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / t.samples.size()));
}

void level(Track& t, float rms, float ceiling) {
    // Linear up to the knee, then a tanh curve that reaches the ceiling only in the limit.
    const float knee = 0.6f * ceiling, room = ceiling - knee;
    auto shape = [&](float x) {
        const float a = std::abs(x);
        if (a <= knee) return x;
        return std::copysign(knee + room * std::tanh((a - knee) / room), x);
    };
    const std::vector<float> dry = t.samples;
    float gain = rms / std::max(rmsOf(t), 1e-9f);
    // The knee takes a little loudness off spiky sounds: a few rounds make up for it.
    for (int round = 0; round < 6; ++round) {
        for (size_t i = 0; i < dry.size(); ++i) t.samples[i] = shape(dry[i] * gain);
        gain *= rms / std::max(rmsOf(t), 1e-9f);
    }
    for (float& s : t.samples) s = std::clamp(s, -ceiling, ceiling);
}

void fadeEnds(Track& t, float inSeconds, float outSeconds) {
    const size_t n = t.samples.size();
    const size_t in = std::min(n, static_cast<size_t>(inSeconds * kSampleRate));
    const size_t out = std::min(n, static_cast<size_t>(outSeconds * kSampleRate));
    for (size_t i = 0; i < in; ++i) t.samples[i] *= static_cast<float>(i) / in;
    for (size_t i = 0; i < out; ++i) t.samples[n - 1 - i] *= static_cast<float>(i) / out;
}

bool writeWav(const std::string& path, const Track& t, std::string* error) {
    std::vector<uint8_t> bytes;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { bytes.push_back(static_cast<uint8_t>(v)); bytes.push_back(static_cast<uint8_t>(v >> 8)); };
    auto tag = [&](const char* s) { for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(s[i])); };
    const uint32_t dataSize = static_cast<uint32_t>(t.samples.size() * 2);
    bytes.reserve(44 + dataSize);
    tag("RIFF");
    u32(36 + dataSize);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kSampleRate);
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataSize);
    for (float s : t.samples) {
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        *error = "cannot write " + path;
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace assetgen
