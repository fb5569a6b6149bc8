// The fatal error reporter: "file:line : message" in a "Critical Error!" box (and on
// stderr), then the process ends at once with a non-zero status. Callable from any thread.
#pragma once

#include <string>

#include "engine/core/FatalTexts.h"

namespace brindle {

[[noreturn]] void reportFatal(const char* file, int line, const char* message);

// The same box with the reason under the design's line, after a blank line: which file, what is
// wrong with it and what the player can do. A desktop program's stderr goes nowhere, so the box
// is all a player ever sees.
[[noreturn]] void reportFatal(const char* file, int line, const char* message, const std::string& reason);

// The same for one of the design's texts (engine/core/FatalTexts.h), with the reason under it
// when there is one.
[[noreturn]] void reportFatal(const FatalText& fatal, const std::string& reason = {});

// Exit status of a process ended by reportFatal.
inline constexpr int kFatalExitStatus = 3;

}  // namespace brindle
