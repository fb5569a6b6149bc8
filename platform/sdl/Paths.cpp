// The executable's folder through SDL, which reads /proc/self/exe on Linux.
#include "platform/Paths.h"

#include <SDL.h>

namespace platform {

std::filesystem::path executableFolder() {
    char* base = SDL_GetBasePath();  // works before SDL_Init; ends with a separator
    if (!base) return {};
    std::filesystem::path folder(base);
    SDL_free(base);
    return folder.parent_path();
}

}  // namespace platform
