// libFuzzer target for a WAV file's way into a sound buffer: readWave, then the buffer made
// for its format and filled with its samples (the conversion to the output's format). Any
// bytes either stop at a clear refusal or give a buffer of whole output frames, without
// reading or writing outside what was allocated.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/Wave.h"
#include "platform/Audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::audio::WaveFormat format;
    std::vector<uint8_t> samples;
    std::string error;
    if (!brindle::readWave(data, size, &format, &samples, &error)) return 0;
    const auto buffer = platform::audio::SoundBuffer::create(format, static_cast<uint32_t>(samples.size()), &error);
    if (!buffer) {
        if (error.empty()) __builtin_trap();  // a refusal says why
        return 0;
    }
    if (!buffer->fill(samples.data(), static_cast<uint32_t>(samples.size()), &error) && error.empty()) __builtin_trap();
    return 0;
}
