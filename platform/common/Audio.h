// Inside platform/ only: what every sound backend checks and says the same way, so that a
// file is refused in the same words on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Audio.h"

namespace platform::audio::detail {

// A WAV format record that SoundBuffer::create takes, with what it takes it as.
struct CheckedFormat {
    uint16_t tag = 0;           // kFormatPcm or kFormatFloat, the extensible form resolved
    uint32_t frameBytes = 0;    // one sample of every channel
    uint32_t wholeBytes = 0;    // the whole frames of sampleBytes
};

// The checks SoundBuffer::create makes before any backend's own: integer PCM of 8, 16, 24 or
// 32 bits or 32-bit float, one or two channels, a block align that matches, a rate of 1 to
// 2^31 - 1 Hz, at least one whole frame. False with the reason in why.
bool checkFormat(const WaveFormat& format, uint32_t sampleBytes, CheckedFormat* checked, std::string* why);

// Sets *error (when given) to why; null, for a SoundBuffer::make that refuses the format.
std::nullptr_t refuse(std::string* error, const std::string& why);

// SoundBuffer::fill's check that it is given the sample create was sized for.
bool checkFillSize(uint32_t given, uint32_t declared, std::string* error);

// Says once per process, on stderr, that there is no usable output and why.
void sayRunsSilent(const std::string& reason);

}  // namespace platform::audio::detail
