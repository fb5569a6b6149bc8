// Window, event pump, message box and SDL start-up.
#include "platform/Platform.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#if defined(__unix__)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Memory.h"
#include "platform/common/Dialog.h"
#include "platform/sdl/Events.h"
#include "platform/sdl/Threads.h"
#include "platform/Gfx.h"

namespace platform {
namespace {
bool gHeadless = false;
bool gStarted = false;

std::vector<detail::EventHandler>& handlers() {
    static std::vector<detail::EventHandler> list;
    return list;
}
}  // namespace

void detail::addEventHandler(EventHandler handler) {
    for (auto h : handlers())
        if (h == handler) return;
    handlers().push_back(handler);
}

void detail::settleBeforeThreads() {
    static std::once_flag once;
    std::call_once(once, [] {
        SDL_HasSSE2();
        SDL_AudioCVT cvt;  // the sample converters, picked from those features
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, 22050, AUDIO_F32SYS, 2, 44100);
        // SDL shares one record per RGB pixel format between every surface of that format,
        // made by the first SDL_AllocFormat and freed with the last surface, under a spin
        // lock of its own. The thread sanitizer cannot see that lock inside SDL, and reported
        // the record made and freed by one picture thread as read by another. Held here for
        // the life of the process, the records pictures decode and convert to are made
        // before any thread starts and never freed.
        for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGBA8888,
                              SDL_PIXELFORMAT_BGRA8888, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGR24,
                              SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888})
            SDL_AllocFormat(format);
    });
}

bool startUp(const StartOptions& options, std::string* error) {
    detail::settleBeforeThreads();
    memory::routeLibraryAllocations();  // before SDL allocates for itself
    gHeadless = options.headless;
    if (gHeadless) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    } else if (!std::getenv("SDL_VIDEODRIVER")) {
        // Without DISPLAY, SDL would quietly fall back to its offscreen driver and the game
        // would run with no window anyone can see: ask for a real display only.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Naming a render driver turns SDL's command batching off unless asked for; every draw
    // would then rasterise at once instead of in present.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        if (error) {
            const char* display = std::getenv("DISPLAY");
            *error = std::string("cannot open the display") +
                     (display ? std::string(" \"") + display + "\"" : std::string(" (DISPLAY is not set)")) +
                     ": " + SDL_GetError();
        }
        return false;
    }
    gStarted = true;
    return true;
}

void shutDown() {
    // Their threads call into SDL.
    gfx::dropPrefetches();
    audio::closeOutput();
    if (gStarted) SDL_Quit();
    gStarted = false;
}

namespace {

// Under X11 with no window manager nobody answers the fullscreen request SDL sends: the
// window keeps its size while SDL takes it for the display's, so the picture is drawn for
// the display and cropped to the window, and leaving does not bring it back. There the
// window is moved and sized over the display by hand, and back again. A window manager
// frames the window (SDL reads the frame's extents); a window with no frame at all is taken
// for one with no manager, where the same by-hand fullscreen does no harm either.
bool noWindowManager(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return false;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return true;
    return top == 0 && left == 0 && bottom == 0 && right == 0;
}

constexpr char kWindowedKey[] = "mimosa-windowed";  // the window's place before fullscreen by hand

}  // namespace

std::unique_ptr<Window> Window::create(const char* title, int width, int height,
                                       std::string* error) {
    SDL_Window* w = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!w) {
        if (error) *error = std::string("cannot create the window: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(w));
}

Window::~Window() {
    SDL_Window* w = static_cast<SDL_Window*>(window_);
    delete static_cast<SDL_Rect*>(SDL_SetWindowData(w, kWindowedKey, nullptr));
    SDL_DestroyWindow(w);
}

void Window::show() { SDL_ShowWindow(static_cast<SDL_Window*>(window_)); }

bool Window::setFullscreen(bool on, std::string* error) {
    SDL_Window* w = static_cast<SDL_Window*>(window_);
    auto* windowed = static_cast<SDL_Rect*>(SDL_GetWindowData(w, kWindowedKey));
    if (windowed) {
        // Fullscreen by hand: only leaving it is left to do.
        if (on) return true;
        SDL_SetWindowData(w, kWindowedKey, nullptr);
        SDL_SetWindowSize(w, windowed->w, windowed->h);
        SDL_SetWindowPosition(w, windowed->x, windowed->y);
        delete windowed;
        return true;
    }
    if (on && !(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) && noWindowManager(w)) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w)), &bounds) != 0) {
            if (error) *error = SDL_GetError();
            return false;
        }
        auto* place = new SDL_Rect{};
        SDL_GetWindowPosition(w, &place->x, &place->y);
        SDL_GetWindowSize(w, &place->w, &place->h);
        SDL_SetWindowData(w, kWindowedKey, place);
        SDL_SetWindowPosition(w, bounds.x, bounds.y);
        SDL_SetWindowSize(w, bounds.w, bounds.h);
        return true;
    }
    // Desktop fullscreen keeps the display's mode; the renderer's logical size letterboxes.
    if (SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) return true;
    if (error) *error = SDL_GetError();
    return false;
}

bool Window::fullscreen() const {
    SDL_Window* w = static_cast<SDL_Window*>(window_);
    return (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0 || SDL_GetWindowData(w, kWindowedKey) != nullptr;
}

void Window::clientSize(int* width, int* height) const {
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), width, height);
}

bool pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
            return true;
        for (auto handler : handlers()) handler(event);
    }
    return false;
}

void requestQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

namespace {

#if defined(__unix__)
// The fallback dialog: xmessage draws with the core "fixed" font that every X server has,
// where SDL's own X11 dialog needs fonts the server may lack. Run as a separate program, it
// is safe from any thread, as reportFatal may be called from the music loader.
bool showWithXmessage(const char* caption, const char* text, std::string* why) {
    if (!std::getenv("DISPLAY")) {
        *why = "no X display (DISPLAY is not set)";
        return false;
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        *why = std::string("cannot start xmessage: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    char* const argv[] = {const_cast<char*>("xmessage"), const_cast<char*>("-title"), const_cast<char*>(caption),
                          const_cast<char*>("-center"), const_cast<char*>("-buttons"), const_cast<char*>("OK:0"),
                          const_cast<char*>("-default"), const_cast<char*>("OK"), const_cast<char*>(text), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "xmessage", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        *why = std::string("cannot start xmessage: ") + std::strerror(spawned);
        return false;
    }
    std::string output;
    char buffer[512];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) != 0) {
        if (n > 0) output.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR) break;
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // 0 is the OK button and 1 the window's close box, except when it never got a window: it
    // then says so and also ends with 1 (a shell's 127 when the program is missing).
    if (WIFEXITED(status) && WEXITSTATUS(status) <= 1 && output.find("Can't open display") == std::string::npos)
        return true;
    const size_t lineEnd = output.find('\n');
    *why = "xmessage failed" + (output.empty() ? std::string() : ": " + output.substr(0, lineEnd));
    return false;
}
#endif

// Neither SDL's X11 dialog nor xmessage wraps its text, and a reason naming a path runs wider
// than the screen: lines longer than `columns` characters are broken at spaces (a word longer
// than that stays whole).
std::string wrapForDialog(const char* text, size_t columns) {
    std::string out;
    size_t lineLength = 0;  // in characters, not bytes
    for (const char* p = text; *p;) {
        const char* wordEnd = p;
        while (*wordEnd && *wordEnd != ' ' && *wordEnd != '\n') ++wordEnd;
        size_t wordLength = 0;
        for (const char* q = p; q < wordEnd; ++q) wordLength += (static_cast<unsigned char>(*q) & 0xC0) != 0x80;
        if (lineLength > 0 && lineLength + 1 + wordLength > columns) {
            out += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            out += ' ';
            ++lineLength;
        }
        out.append(p, wordEnd);
        lineLength += wordLength;
        if (*wordEnd == '\n') out += '\n', lineLength = 0;
        p = *wordEnd ? wordEnd + 1 : wordEnd;
    }
    return out;
}

}  // namespace

void showMessageBox(const char* caption, const char* text) {
    if (!detail::announceMessage(caption, text, gHeadless)) return;
    // SDL 2.26 on Linux tries its own X11 dialog (in a child process, needing a server font
    // that matches "-*-*-medium-r-normal--*-120-*"), then zenity whatever the session. Both
    // fail on a server with only the built-in fonts and no zenity installed.
    const std::string wrapped = wrapForDialog(text, 72);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, wrapped.c_str(), nullptr) == 0) return;
    std::string why = std::string("SDL: ") + SDL_GetError();
#if defined(__unix__)
    std::string fallback;
    if (showWithXmessage(caption, wrapped.c_str(), &fallback)) return;
    why += "; " + fallback;
#endif
    std::fprintf(stderr, "dialog: no dialog could be shown (%s); the message was: %s: %s\n", why.c_str(),
                 caption, text);
    std::fflush(stderr);
}

void endProcessNow(int status) {
    std::fflush(stderr);
    std::_Exit(status);
}

// Milliseconds since the system started, wrapping at 2^32, as the frame loop's clock was
// designed against: its first frame is measured from 0 and must come out overlong (counted as
// 16 ms), which SDL's ticks, counting from SDL's own start, do not promise after a quick start-up.
uint32_t RealClock::now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint32_t>(static_cast<uint64_t>(t.tv_sec) * 1000u +
                                 static_cast<uint64_t>(t.tv_nsec) / 1000000u);
}

void RealClock::waitUntil(uint32_t deadline) {
    while (now() < deadline) SDL_Delay(1);
}

}  // namespace platform
