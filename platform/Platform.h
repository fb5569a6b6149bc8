// The platform layer's window, event pump, message box and start-up: the engine's only
// view of the operating system. No type of a backend's system leaks out of platform/.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct StartOptions {
    // Headless: no window on screen, no sound device, the deterministic software renderer,
    // whatever display there is. Used by mimosa-capture and the tests.
    bool headless = false;
};

// Brings up what the window, the events and the clock need. On failure returns false and
// says why (the display it could not open).
bool startUp(const StartOptions& options, std::string* error);
void shutDown();

class Window {
public:
    // A window of the given client size, created hidden; show() maps it.
    static std::unique_ptr<Window> create(const char* title, int width, int height,
                                          std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void show();
    void clientSize(int* width, int* height) const;
    // Fullscreen on the window's display at the display's own resolution; the picture keeps
    // its proportions with black bars. False, with *error, when the system refuses.
    bool setFullscreen(bool on, std::string* error);
    bool fullscreen() const;
    // The system's own window (the backend's handle type), for the rest of the backend.
    void* handle() const { return window_; }

private:
    explicit Window(void* window) : window_(window) {}
    void* window_;
};

// Handles every queued event. Returns true once the window has been closed (the quit
// request), after which the caller runs no further frame.
bool pumpEvents();
// Posts the quit request a closed window makes: the next pumpEvents returns true.
void requestQuit();

// The fatal and device-error dialog, waiting until it is closed. The text always goes to
// stderr too; the dialog itself is skipped headless or when MIMOSA_NO_DIALOGS is set (a
// dialog under Xvfb without a window manager would wait forever). A backend tries what its
// system offers; when no dialog can show, stderr says so and repeats the message. Safe from
// any thread.
void showMessageBox(const char* caption, const char* text);

// Ends the process at once with `status`, running nothing of the program's: no destructors, no
// exit handlers, no library clean-up (another thread may hold any lock). On Windows that is
// TerminateProcess: ExitProcess would still run every DLL's detach code, which can wait for a
// lock a killed thread held, and under Wine takes long enough for its server to kill the
// process and lose the status.
[[noreturn]] void endProcessNow(int status);

}  // namespace platform
