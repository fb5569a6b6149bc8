// Test fixtures for sound: RIFF files built byte by byte, files written for one test and
// removed after it, and a capture of what the sound output mixed.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Audio.h"
#include "support/TestDataFolder.h"

namespace testing_support {

struct WaveChunk {
    WaveChunk(std::string chunkId, std::vector<uint8_t> chunkBody,
              std::optional<uint32_t> declaredSize = {})
        : id(std::move(chunkId)), body(std::move(chunkBody)), declared(declaredSize) {}
    std::string id;  // four characters
    std::vector<uint8_t> body;
    std::optional<uint32_t> declared;  // the size written in the header, when not the body's
};

inline void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A "RIFF" file of the form type with the chunks in order, each padded to an even length.
inline std::vector<uint8_t> riffFile(const std::string& form, const std::vector<WaveChunk>& chunks,
                                     std::optional<uint32_t> riffDeclared = {},
                                     const std::string& riffId = "RIFF") {
    std::vector<uint8_t> body(form.begin(), form.end());
    for (const WaveChunk& c : chunks) {
        body.insert(body.end(), c.id.begin(), c.id.end());
        put32(body, c.declared.value_or(static_cast<uint32_t>(c.body.size())));
        body.insert(body.end(), c.body.begin(), c.body.end());
        if (c.body.size() % 2) body.push_back(0);
    }
    std::vector<uint8_t> file(riffId.begin(), riffId.end());
    put32(file, riffDeclared.value_or(static_cast<uint32_t>(body.size())));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// A format chunk's body: the 16-byte PCM record, or longer (18, or 40 for the extensible
// form) with the extra size filled in and the rest patterned so a misplaced read shows.
inline std::vector<uint8_t> fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                                    size_t length = 16) {
    std::vector<uint8_t> b;
    const uint16_t align = static_cast<uint16_t>(channels * (bits / 8));
    put16(b, tag);
    put16(b, channels);
    put32(b, rate);
    put32(b, rate * align);
    put16(b, align);
    put16(b, bits);
    if (length >= 18) put16(b, static_cast<uint32_t>(length - 18));
    while (b.size() < length) b.push_back(static_cast<uint8_t>(0xA0 + b.size()));
    return b;
}

// The extensible form's format chunk body (40 bytes): the record with tag 0xFFFE and the
// container size, then valid bits, channel mask and the standard GUID of the sub-format tag.
inline std::vector<uint8_t> extensibleFmtBody(uint16_t subFormat, uint16_t channels, uint32_t rate,
                                              uint16_t bits, uint16_t validBits) {
    std::vector<uint8_t> b = fmtBody(0xFFFE, channels, rate, bits, 18);
    b[16] = 22;  // extra size
    put16(b, validBits);
    put32(b, channels == 1 ? 0x4u : 0x3u);  // front centre, or front left and right
    put16(b, subFormat);
    for (uint8_t byte : {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
        b.push_back(byte);
    return b;
}

// PCM samples that all hold value (signed for 16 bits; 8-bit samples are stored unsigned).
inline std::vector<uint8_t> constantSamples(uint16_t channels, uint16_t bits, int value,
                                            uint32_t frames) {
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < frames * channels; ++i) {
        if (bits == 8)
            out.push_back(static_cast<uint8_t>(value + 128));
        else
            put16(out, static_cast<uint16_t>(static_cast<int16_t>(value)));
    }
    return out;
}

inline std::vector<uint8_t> constantWave(uint16_t channels, uint32_t rate, uint16_t bits,
                                         int value, uint32_t frames) {
    return riffFile("WAVE", {{"fmt ", fmtBody(1, channels, rate, bits)},
                             {"data", constantSamples(channels, bits, value, frames)}});
}

// A file that exists for the lifetime of the object. A relative path is taken in the temporary
// data folder (support/TestDataFolder.h), so sounds load by name without touching the staged data.
class ScopedFile {
public:
    ScopedFile(std::string path, const std::vector<uint8_t>& bytes) : path_(std::move(path)) {
        enterTestDataFolder();
        replaceLink(path_);
        const auto parent = std::filesystem::path(path_).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent);
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~ScopedFile() { std::remove(path_.c_str()); }
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Polls until done() holds, for at most timeout: generous, since a loaded machine (or the
// thread sanitizer) can hold the audio and loader threads back for seconds.
inline bool waitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(60000)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Keeps every stereo frame the output mixes while it lives.
class OutputCapture {
public:
    OutputCapture() {
        platform::audio::setOutputTap([this](const int16_t* samples, size_t count) {
            std::lock_guard<std::mutex> lock(mutex_);
            samples_.insert(samples_.end(), samples, samples + count);
        });
    }
    ~OutputCapture() { platform::audio::setOutputTap({}); }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        samples_.clear();
    }
    size_t frames() {
        std::lock_guard<std::mutex> lock(mutex_);
        return samples_.size() / 2;
    }
    // Frames whose two channels both lie within tolerance of value.
    size_t framesNear(int value, int tolerance = 2) {
        return count([&](int l, int r) { return std::abs(l - value) <= tolerance && std::abs(r - value) <= tolerance; });
    }
    size_t count(const std::function<bool(int left, int right)>& match) {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t n = 0;
        for (size_t i = 0; i + 1 < samples_.size(); i += 2)
            if (match(samples_[i], samples_[i + 1])) ++n;
        return n;
    }

private:
    std::mutex mutex_;
    std::vector<int16_t> samples_;
};

}  // namespace testing_support
