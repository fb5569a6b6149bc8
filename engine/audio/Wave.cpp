// Reading WAV files with the engine's RIFF reader, and loading them into sound buffers.
#include "engine/audio/Wave.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "engine/audio/RiffReader.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Fatal.h"

namespace brindle {

namespace {

constexpr size_t kFormatRecordBytes = 18;
// The extensible form's extension after the record: valid bits (2), channel mask (4) and the
// sub-format GUID (16), whose last 14 bytes are the same for every standard sub-format.
constexpr size_t kExtensionBytes = 22;
constexpr uint8_t kStandardGuidSuffix[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                             0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// UTF-16 units of a UTF-8 text: one per sequence, two for those beyond the basic plane.
size_t wideLength(const std::string& text) {
    size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++units;
        if (c >= 0xF0) ++units;
    }
    return units;
}

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

bool readWaveFrom(RiffReader& reader, platform::audio::WaveFormat* format,
                  std::vector<uint8_t>* samples, std::string* error) {
    RiffChunk riff;
    if (!reader.descendRiff(fourCC("WAVE"), &riff)) return fail(error, "not a RIFF \"WAVE\" file");
    // The chunks inside are read by their own sizes up to the file's real end: a RIFF size
    // field that undercounts (a writer that never went back to fix it) cuts nothing off.
    riff.size = static_cast<uint32_t>(std::min<uint64_t>(riff.limit - riff.dataOffset, UINT32_MAX));
    RiffChunk fmt;
    if (!reader.descend(riff, fourCC("fmt "), &fmt)) return fail(error, "no \"fmt \" chunk");
    // The record's first 16 bytes (tag to bits per sample) are its whole meaning; with fewer,
    // the fields past the chunk would read as zeros ("0-bit samples").
    constexpr size_t kShortestRecord = 16;
    if (fmt.size < kShortestRecord)
        return fail(error, "the \"fmt \" chunk holds " + std::to_string(fmt.size) + " bytes, fewer than the " +
                               std::to_string(kShortestRecord) + " of a format record");
    uint8_t record[kFormatRecordBytes] = {};
    const size_t wanted = fmt.size < kFormatRecordBytes ? fmt.size : kFormatRecordBytes;
    if (reader.read(fmt, record, wanted) != wanted)
        return fail(error, "the \"fmt \" chunk is shorter than its declared " +
                               std::to_string(fmt.size) + " bytes");
    // The extensible form's sub-format says what its samples are; anything else past the
    // record is skipped.
    uint16_t subFormat = 0;
    if (le16(record) == platform::audio::kFormatExtensible && le16(record + 16) >= kExtensionBytes) {
        uint8_t extension[kExtensionBytes];
        if (reader.read(fmt, extension, kExtensionBytes) == kExtensionBytes &&
            std::equal(std::begin(kStandardGuidSuffix), std::end(kStandardGuidSuffix), extension + 8))
            subFormat = le16(extension + 6);
    }
    reader.ascend(fmt);
    RiffChunk data;
    if (!reader.descend(riff, fourCC("data"), &data))
        return fail(error, "no \"data\" chunk after the \"fmt \" chunk");
    // Checked before allocating, so a size the file cannot back costs no memory.
    const uint64_t present = data.end() - data.dataOffset;
    if (present < data.size)
        return fail(error, "the \"data\" chunk is shorter than its declared " +
                               std::to_string(data.size) + " bytes (" + std::to_string(present) +
                               " in the file)");
    std::vector<uint8_t> block(data.size);
    if (reader.read(data, block.data(), block.size()) != block.size())
        return fail(error, "the \"data\" chunk could not be read");

    platform::audio::WaveFormat f;
    f.formatTag = le16(record);
    f.channels = le16(record + 2);
    f.samplesPerSecond = le32(record + 4);
    f.averageBytesPerSecond = le32(record + 8);
    f.blockAlign = le16(record + 12);
    f.bitsPerSample = le16(record + 14);
    f.extraSize = le16(record + 16);
    f.subFormat = subFormat;
    *format = f;
    *samples = std::move(block);
    return true;
}

}  // namespace

bool readWave(const std::string& path, platform::audio::WaveFormat* format,
              std::vector<uint8_t>* samples, std::string* error) {
    if (path.empty()) return fail(error, "the path is empty");
    if (wideLength(path) > kMaxWavePathLength)
        return fail(error, "the path is longer than " + std::to_string(kMaxWavePathLength) +
                               " characters");
    RiffReader reader(path);
    if (!reader.ok()) return fail(error, reader.error());
    return readWaveFrom(reader, format, samples, error);
}

bool readWave(const uint8_t* bytes, size_t size, platform::audio::WaveFormat* format,
              std::vector<uint8_t>* samples, std::string* error) {
    static const uint8_t empty = 0;
    RiffReader reader(bytes ? bytes : &empty, bytes ? size : 0);
    return readWaveFrom(reader, format, samples, error);
}

std::unique_ptr<platform::audio::SoundBuffer> loadSound(SoundVariant variant, const std::string& name,
                                                        const std::function<bool()>& stillWanted) {
    const bool music = variant == SoundVariant::Music;
    const std::string path = std::string(music ? "sound/bgm/" : "sound/effect/") + name;

    platform::audio::WaveFormat format;
    std::vector<uint8_t> samples;
    std::string why;
    if (!readWave(path, &format, &samples, &why)) {
        std::fprintf(stderr, "sound: cannot read \"%s\": %s\n", path.c_str(), why.c_str());
        reportFatal(music ? fatal::kMusicUnreadable : fatal::kEffectUnreadable,
                    "cannot read \"" + path + "\": " + why + "\n" + dataFileAdvice(path));
    }
    if (stillWanted && !stillWanted()) return nullptr;
    auto buffer = platform::audio::SoundBuffer::create(
        format, static_cast<uint32_t>(samples.size()), &why);
    if (!buffer) {
        std::fprintf(stderr, "sound: no sound buffer for \"%s\": %s\n", path.c_str(), why.c_str());
        reportFatal(music ? fatal::kMusicNoBuffer : fatal::kEffectNoBuffer, "no sound buffer for \"" + path + "\": " + why);
    }
    if (stillWanted && !stillWanted()) return nullptr;
    if (!buffer->fill(samples.data(), static_cast<uint32_t>(samples.size()), &why)) {
        std::fprintf(stderr, "sound: cannot fill the buffer of \"%s\": %s\n", path.c_str(),
                     why.c_str());
        if (!music) reportFatal(fatal::kEffectNotFilled, "cannot fill the buffer of \"" + path + "\": " + why);
        // Music goes on with the buffer's silence.
    }
    return buffer;
}

}  // namespace brindle
