// The message box's prologue, the same on every backend.
#include "platform/common/Dialog.h"

#include <cstdio>
#include <cstdlib>

namespace platform::detail {

bool announceMessage(const char* caption, const char* text, bool headless) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    return !headless && !std::getenv("MIMOSA_NO_DIALOGS");
}

}  // namespace platform::detail
