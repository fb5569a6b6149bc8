// Inside platform/ only: what every backend's message box does before its system's dialog.
#pragma once

namespace platform::detail {

// Writes "caption: text" to stderr, flushed. True when a dialog should show as well: not
// headless and MIMOSA_NO_DIALOGS unset (a dialog no one can see would wait forever).
bool announceMessage(const char* caption, const char* text, bool headless);

}  // namespace platform::detail
