// The sound backends' shared checks and their wording.
#include "platform/common/Audio.h"

#include <atomic>
#include <cstdio>

namespace platform::audio::detail {

// Decides whether a sound's format record is usable before a backend sees it, and words the
// refusals. SoundBuffer::create runs checkFormat first and hands the resulting CheckedFormat to
// make, so a backend starts from a resolved tag and a non-zero frame size. The result is written
// only on success, the reason only on failure. The order of the checks matters: the frame
// arithmetic near the end relies on the depth and channel checks before it.
bool checkFormat(const WaveFormat& f, uint32_t sampleBytes, CheckedFormat* checked, std::string* why) {
    const uint16_t tag = f.formatTag == kFormatExtensible ? f.subFormat : f.formatTag;
    if (tag != kFormatPcm && tag != kFormatFloat) {
        *why = f.formatTag == kFormatExtensible
                   ? "the extensible format's sub-format is neither PCM nor float"
                   : "format tag " + std::to_string(f.formatTag) + " is neither PCM nor float";
        return false;
    }
    if (tag == kFormatPcm && f.bitsPerSample != 8 && f.bitsPerSample != 16 && f.bitsPerSample != 24 &&
        f.bitsPerSample != 32) {
        *why = std::to_string(f.bitsPerSample) + "-bit PCM samples are not supported (8, 16, 24 or 32)";
        return false;
    }
    if (tag == kFormatFloat && f.bitsPerSample != 32) {
        *why = std::to_string(f.bitsPerSample) + "-bit float samples are not supported (float samples must be 32-bit)";
        return false;
    }
    if (f.channels == 0) {
        *why = "the format has no channels";
        return false;
    }
    // The output is stereo and a backend could mix more channels down, but a file of three or
    // more channels was never made for this game: refused, as a device of its own would.
    if (f.channels > 2) {
        *why = std::to_string(f.channels) + " channels are not supported (1 or 2)";
        return false;
    }
    // One sample of each channel: 16-bit stereo gives 2 * (16 / 8) = 4 bytes.
    const uint32_t frameBytes = uint32_t{f.channels} * (f.bitsPerSample / 8u);
    if (f.blockAlign != frameBytes) {
        *why = "block align " + std::to_string(f.blockAlign) + " does not match " + std::to_string(f.channels) +
               " channels of " + std::to_string(f.bitsPerSample) + " bits";
        return false;
    }
    if (f.samplesPerSecond == 0 || f.samplesPerSecond > 0x7FFFFFFFu) {
        *why = "sample rate " + std::to_string(f.samplesPerSecond) + " is not usable";
        return false;
    }
    // Drops a partial frame at the end: with 4-byte frames, 1003 bytes become 1000, while 3 bytes
    // become 0 and are refused. frameBytes cannot be zero here, since at least one channel of at
    // least 8 bits got this far.
    const uint32_t wholeBytes = sampleBytes - sampleBytes % frameBytes;
    if (wholeBytes == 0) {
        *why = "the sample holds no whole frame";
        return false;
    }
    *checked = CheckedFormat{tag, frameBytes, wholeBytes};
    return true;
}

}  // namespace platform::audio::detail

namespace platform::audio {

std::unique_ptr<SoundBuffer> SoundBuffer::create(const WaveFormat& format, uint32_t sampleBytes, std::string* error) {
    detail::CheckedFormat checked;
    std::string why;
    if (!detail::checkFormat(format, sampleBytes, &checked, &why)) {
        if (error) *error = why;
        return nullptr;
    }
    // make gets the byte count as the caller gave it, beside the count rounded to whole frames in
    // checked.
    return make(format, checked, sampleBytes, error);
}

}  // namespace platform::audio

namespace platform::audio::detail {

std::nullptr_t refuse(std::string* error, const std::string& why) {
    if (error) *error = why;
    return nullptr;
}

bool checkFillSize(uint32_t given, uint32_t declared, std::string* error) {
    if (given == declared) return true;
    if (error) *error = "the sample has " + std::to_string(given) + " bytes, the buffer " + std::to_string(declared);
    return false;
}

void sayRunsSilent(const std::string& reason) {
    static std::atomic<bool> told{false};
    // exchange sets the flag and returns its old value in one step, so of several threads arriving
    // together just one prints; the reasons of later calls are dropped.
    if (told.exchange(true)) return;
    std::fprintf(stderr, "audio: %s; the game runs silent\n", reason.c_str());
    std::fflush(stderr);
}

}  // namespace platform::audio::detail
