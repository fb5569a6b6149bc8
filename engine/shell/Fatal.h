// The fatal error reporter: "file:line : message" in a "Critical Error!" box (and on
// stderr), then the process ends at once with a non-zero status. Callable from any thread.
#pragma once

namespace brindle {

[[noreturn]] void reportFatal(const char* file, int line, const char* message);

// Exit status of a process ended by reportFatal.
inline constexpr int kFatalExitStatus = 3;

}  // namespace brindle
