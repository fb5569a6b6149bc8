// The RIFF chunk reader over a file or a block of memory.
#include "engine/audio/RiffReader.h"

#include <cerrno>
#include <cstring>

namespace brindle {

namespace {
uint32_t littleEndian32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
}  // namespace

RiffReader::RiffReader(const std::string& path) {
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) {
        error_ = std::strerror(errno);
        return;
    }
    long size = -1;
    if (std::fseek(file_, 0, SEEK_END) == 0) size = std::ftell(file_);
    if (size < 0) {
        error_ = "cannot find the end of the file";
        std::fclose(file_);
        file_ = nullptr;
        return;
    }
    fileSize_ = static_cast<uint64_t>(size);
}

RiffReader::~RiffReader() {
    if (file_) std::fclose(file_);
}

size_t RiffReader::readAt(uint64_t offset, void* out, size_t count) {
    if (offset >= fileSize_) return 0;
    if (count > fileSize_ - offset) count = static_cast<size_t>(fileSize_ - offset);
    if (count == 0) return 0;
    if (bytes_) {
        std::memcpy(out, bytes_ + offset, count);
        return count;
    }
    if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return 0;
    return std::fread(out, 1, count, file_);
}

bool RiffReader::search(uint64_t limit, uint32_t id, bool riff, uint32_t formType,
                        RiffChunk* found) {
    if (limit > fileSize_) limit = fileSize_;
    uint64_t at = position_;
    // Offsets are 64-bit and sizes 32-bit, so stepping over a chunk never wraps.
    while (at + 8 <= limit) {
        uint8_t header[8];
        if (readAt(at, header, 8) != 8) return false;
        RiffChunk chunk;
        chunk.id = littleEndian32(header);
        chunk.size = littleEndian32(header + 4);
        chunk.dataOffset = at + 8;
        chunk.limit = limit;
        if (chunk.id == id) {
            if (!riff) {
                position_ = chunk.dataOffset;
                *found = chunk;
                return true;
            }
            uint8_t form[4];
            if (chunk.dataOffset + 4 <= limit &&
                readAt(chunk.dataOffset, form, 4) == 4) {
                chunk.formType = littleEndian32(form);
                if (chunk.formType == formType) {
                    position_ = chunk.dataOffset + 4;
                    *found = chunk;
                    return true;
                }
            }
        }
        at = chunk.dataOffset + chunk.size + (chunk.size & 1u);
    }
    return false;
}

bool RiffReader::descendRiff(uint32_t formType, RiffChunk* found) {
    return search(fileSize_, fourCC("RIFF"), true, formType, found);
}

bool RiffReader::descend(const RiffChunk& parent, uint32_t id, RiffChunk* found) {
    // The children of a RIFF or LIST chunk start after its form type.
    const bool hasForm = parent.id == fourCC("RIFF") || parent.id == fourCC("LIST");
    const uint64_t first = parent.dataOffset + (hasForm ? 4 : 0);
    if (position_ < first) position_ = first;
    return search(parent.end(), id, false, 0, found);
}

size_t RiffReader::read(const RiffChunk& chunk, void* out, size_t count) {
    const uint64_t end = chunk.end();
    if (position_ < chunk.dataOffset || position_ >= end) return 0;
    if (count > end - position_) count = static_cast<size_t>(end - position_);
    const size_t got = readAt(position_, out, count);
    position_ += got;
    return got;
}

void RiffReader::ascend(const RiffChunk& chunk) {
    position_ = chunk.dataOffset + chunk.size + (chunk.size & 1u);
}

}  // namespace brindle
