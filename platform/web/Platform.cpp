// The page as the program's window: its 800 x 600 canvas (the page scales it to the tab with
// bars), its fullscreen state, and an in-page dialog as the message box.
#include "platform/Platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Gfx.h"
#include "platform/common/Dialog.h"
#include "platform/web/Web.h"

// clang-format off
EM_JS(void, mimosa_show_dialog, (const char* caption, const char* text), {
    const c = UTF8ToString(caption);
    const t = UTF8ToString(text);
    if (Module.mimosaShowDialog) Module.mimosaShowDialog(c, t);
    else alert(c + "\n\n" + t);
});
EM_JS(void, mimosa_note_exit, (int status), { Module.mimosaExitStatus = status; });
// clang-format on

namespace platform {
namespace {
bool gHeadless = false;
bool gQuitRequested = false;
}  // namespace

bool startUp(const StartOptions& options, std::string* error) {
    (void)error;
    gHeadless = options.headless;
    return true;
}

void shutDown() {}

bool isHeadless() { return gHeadless; }

std::unique_ptr<Window> Window::create(const char* title, int width, int height, std::string* error) {
    (void)error;
    emscripten_set_window_title(title);
    // The drawing buffer keeps the game's own size; the page decides how large it is shown.
    emscripten_set_canvas_element_size("#canvas", width, height);
    return std::unique_ptr<Window>(new Window(nullptr));
}

Window::~Window() = default;

void Window::show() {}

void Window::clientSize(int* width, int* height) const {
    emscripten_get_canvas_element_size("#canvas", width, height);
}

// The page's own F11 and Alt+Enter handler and its button switch fullscreen, since a page may
// ask for it only inside the key's or the click's event; by the time the game's frame sees the
// key the page has done it, so this only reports success.
bool Window::setFullscreen(bool on, std::string* error) {
    (void)on;
    (void)error;
    return true;
}

bool Window::fullscreen() const {
    return EM_ASM_INT({ return document.fullscreenElement ? 1 : 0; }) != 0;
}

bool pumpEvents() {
    web::fileInputEvents();
    web::runArrivals();
    return gQuitRequested;
}

// Nothing to close: a page ends with its tab. The frame loop stops at its own request only.
void requestQuit() { gQuitRequested = true; }

void showMessageBox(const char* caption, const char* text) {
    if (!detail::announceMessage(caption, text, gHeadless)) return;
    mimosa_show_dialog(caption, text);
}

// A page has no process to end: the program stops where it is, the browser's frame loop with
// it, and the page (with any dialog it shows) stays. Unwinding to the browser runs none of the
// program's destructors or exit handlers.
void endProcessNow(int status) {
    std::fflush(stderr);
    mimosa_note_exit(status);
    emscripten_cancel_main_loop();
    emscripten_exit_with_live_runtime();
    __builtin_unreachable();
}

}  // namespace platform
