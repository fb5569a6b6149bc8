// libFuzzer target for the font-choice cache reader: any text after the expected first lines
// gives a list or nothing, without reading outside it, and every face of a list names an
// absolute path of a regular file and a face index of 0 or more (what FreeType may be given).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sdl/FontChoice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string key = "mimosa-rush font choice 1\nrequest fuzz\n";
    // Half the inputs start with the key, so that the lines after it are reached.
    const bool keyed = size > 0 && data[0] % 2 == 0;
    const std::string text = (keyed ? key : std::string()) +
                             std::string(reinterpret_cast<const char*>(data) + (size ? 1 : 0), size ? size - 1 : 0);
    std::string unusable;
    const auto faces = platform::font::detail::parseRememberedChoice(text, key, &unusable);
    if (!faces.empty() && !unusable.empty()) __builtin_trap();
    for (const auto& face : faces) {
        if (face.index < 0 || face.file.empty() || face.file[0] != '/') __builtin_trap();
        if (!platform::font::detail::notAFontFile(face.file).empty()) __builtin_trap();
    }
    return 0;
}
