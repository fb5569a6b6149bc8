// The fatal error reporter.
#include "engine/core/Fatal.h"

#include <cstdio>

#include "platform/Platform.h"

namespace brindle {

void reportFatal(const char* file, int line, const char* message) { reportFatal(file, line, message, {}); }

void reportFatal(const FatalText& fatal, const std::string& reason) {
    reportFatal(fatal.file, fatal.line, fatal.text, reason);
}

void reportFatal(const char* file, int line, const char* message, const std::string& reason) {
    char text[8192];
    std::snprintf(text, sizeof text, "%s:%d : %s%s%s", file ? file : "", line, message ? message : "",
                  reason.empty() ? "" : "\n\n", reason.c_str());
    platform::showMessageBox("Critical Error!", text);
    // No shutdown and no destructors: other threads may still be running.
    platform::endProcessNow(kFatalExitStatus);
}

}  // namespace brindle
