// WAV files: readWave walks a RIFF "WAVE" file for its format record and its sample data, and
// loadSound turns a file under "sound/" into a filled sound buffer, ending the program with
// the owner's fatal error when the file or the buffer cannot be had.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace brindle {

// Paths longer than this many UTF-16 units are refused.
inline constexpr size_t kMaxWavePathLength = 255;

// The format chunk's first 18 bytes go into format (a shorter chunk leaves the rest zero, a
// longer one has its rest skipped, but for the extensible form's sub-format), the whole
// "data" chunk into samples. Chunks are read by their own sizes as far as the file really
// goes, whatever the RIFF chunk's size field says. On failure returns false, gives nothing,
// and says why in error.
bool readWave(const std::string& path, platform::audio::WaveFormat* format,
              std::vector<uint8_t>* samples, std::string* error = nullptr);
// The same over a file's bytes already in memory.
bool readWave(const uint8_t* bytes, size_t size, platform::audio::WaveFormat* format,
              std::vector<uint8_t>* samples, std::string* error = nullptr);

// Which owner loads: the folder, the fatal error lines, and what a failed fill means differ.
enum class SoundVariant {
    Music,        // "sound/bgm/", Music:52 / Music:72; a failed fill leaves silence
    SoundEffect,  // "sound/effect/", SoundEffect:34 / :54; a failed fill is SoundEffect:65
};

// Reads folder + name and returns a buffer holding the whole sample; never returns null,
// except when stillWanted is given and says no once the file has been read or the buffer made:
// the rest (most of the time of a long track: converting its samples) is then left undone.
// Nothing is started: the owner decides when its buffer plays.
std::unique_ptr<platform::audio::SoundBuffer> loadSound(SoundVariant variant, const std::string& name,
                                                        const std::function<bool()>& stillWanted = {});

}  // namespace brindle
