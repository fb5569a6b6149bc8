// Writing output files so that a failure is never silent and never leaves half a file: the
// screenshots and dumps of mimosa-capture, the generated assets.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Writes size bytes to path. A regular file (new or old) is written through a temporary file
// in the same folder, every write and the close checked, then renamed over path, so a failed
// write leaves the old file as it was. A device or pipe already at path (/dev/stdout) is
// written in place, with the same checks. On failure returns false with a reason that names
// the file and says why ("No space left on device", "is a folder").
bool writeFileSafely(const std::string& path, const void* data, size_t size, std::string* error);

}  // namespace platform
