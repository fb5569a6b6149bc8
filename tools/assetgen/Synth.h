// Sound synthesis for the generator: a mono float track at 22,050 Hz, simple voices (bell,
// pluck, pulse lead, bass, drums), and our own 16-bit PCM WAV writer. Tunes are rendered into a
// circular track, so a note that rings past the end continues at the start and the loop is seamless.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Raster.h"

namespace assetgen {

inline constexpr int kSampleRate = 44100;

struct Track {
    std::vector<float> samples;
    bool circular = false;  // notes past the end wrap to the start

    explicit Track(size_t length, bool loop = false) : samples(length, 0.0f), circular(loop) {}
    void add(long index, float value);
};

enum class Voice { Bell, Pluck, Lead, Bass, Pad };

// A note of `seconds` at MIDI pitch `midi`, starting at sample `start`, with its own release.
void note(Track& t, Voice v, long start, float seconds, int midi, float gain);
void kick(Track& t, long start, float gain);
void snare(Track& t, long start, float gain, Rng& rng);
void hat(Track& t, long start, float gain, float decaySeconds, Rng& rng);

float midiToHz(float midi);

// Scales the track so its peak is `peak` (of full scale).
void normalise(Track& t, float peak);
// Scales the track to an RMS of `rms` (of full scale), rounding off any peak above `ceiling`
// with a soft knee, so that effects of very different shapes sound equally loud.
void level(Track& t, float rms, float ceiling);

// Loudness budget. The mixer adds a tune and effects at full volume, so a tune's peak plus an
// effect's peak must stay 6 dB below full scale: 0.22 + 0.27 = 0.49 at most.
inline constexpr float kTunePeak = 0.22f;
inline constexpr float kEffectCeiling = 0.27f;
inline constexpr float kEffectRms = 0.1f;  // -20 dBFS
// Short fades at both ends (effects only): no click at start or end.
void fadeEnds(Track& t, float inSeconds, float outSeconds);

// 16-bit PCM mono RIFF/WAVE with a "fmt " chunk followed by a "data" chunk.
bool writeWav(const std::string& path, const Track& t, std::string* error);

// The game's sounds.
Track titleTune();
Track playTune();
Track decisionSound();
Track jumpSound();
Track swingSound();
Track impactSound();
Track damageSound();
Track angrySound();
Track catchSound();

}  // namespace assetgen
