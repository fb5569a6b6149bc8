// The fatal error reporter.
#include "engine/shell/Fatal.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Platform.h"

namespace brindle {

void reportFatal(const char* file, int line, const char* message) {
    char text[8192];
    std::snprintf(text, sizeof text, "%s:%d : %s", file ? file : "", line, message ? message : "");
    platform::showMessageBox("Critical Error!", text);
    // No shutdown and no destructors: other threads may still be running.
    std::_Exit(kFatalExitStatus);
}

}  // namespace brindle
