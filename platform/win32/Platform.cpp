// Start-up, the window (class "tessella"), the message pump, message boxes and the clocks,
// on Win32. The frame loop itself is the engine's; this module only drains the queue.
#include "platform/Platform.h"

#include <objbase.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Clock.h"
#include "platform/common/Dialog.h"
#include "platform/win32/Win32.h"

namespace platform {
namespace {

// The window class keeps the name the engine's design gives it; the platform knows no program.
constexpr wchar_t kClassName[] = L"tessella";

struct State {
    bool started = false;
    bool headless = false;
    bool comStarted = false;
    bool timerPeriod = false;
    bool classRegistered = false;
    HWND window = nullptr;
    // Fullscreen: the window's style and place before it covered the display.
    bool fullscreen = false;
    LONG_PTR savedStyle = 0;
    WINDOWPLACEMENT savedPlacement{};
} gState;

// The outer size of a window of this style whose client area is width x height at `dpi`;
// AdjustWindowRectExForDpi is Windows 10's, so older systems take the system's metrics.
RECT outerRect(int width, int height, DWORD style, UINT dpi) {
    RECT r{0, 0, width, height};
    using ForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto forDpi = reinterpret_cast<ForDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (!(dpi && forDpi && forDpi(&r, style, FALSE, 0, dpi))) AdjustWindowRectEx(&r, style, FALSE, 0);
    return r;
}

void keepClientArea(HWND hwnd, UINT dpi, const RECT& suggested) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const RECT outer = outerRect(client.right, client.bottom, static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), dpi);
    SetWindowPos(hwnd, nullptr, suggested.left, suggested.top, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    if (message == WM_DPICHANGED && hwnd == gState.window && !gState.fullscreen) {
        // The manifest makes the program per-monitor DPI aware: moved to a display of another
        // scale, the frame changes size and the client area keeps its pixels (the picture
        // stays 1:1) at the place the system suggests.
        keepClientArea(hwnd, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    }
    if (message == WM_ERASEBKGND && gState.fullscreen && hwnd == gState.window) {
        // The bars beside the picture.
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return 1;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool registerClass(std::string* error) {
    if (gState.classRegistered) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_CLASSDC;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    // The program's own icon (resource 1) in the caption, the taskbar and Alt+Tab, at the sizes
    // the system asks for; a program without one (the unit tests) gets the system's.
    wc.hIcon = static_cast<HICON>(LoadImageW(wc.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    wc.hIconSm = static_cast<HICON>(LoadImageW(wc.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                               LR_DEFAULTCOLOR));
    wc.lpszClassName = kClassName;
    if (!RegisterClassExW(&wc)) {
        if (error) *error = "cannot register the window class \"tessella\": " +
                            win32::describeError(HRESULT_FROM_WIN32(GetLastError()));
        return false;
    }
    gState.classRegistered = true;
    return true;
}

}  // namespace

namespace win32 {

std::wstring widen(const std::string& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

std::string describeError(HRESULT result) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    std::string text = code;
    wchar_t* message = nullptr;
    if (FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t*>(&message), 0,
                       nullptr) &&
        message) {
        std::string words = narrow(message);
        LocalFree(message);
        while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                                  words.back() == '.'))
            words.pop_back();
        if (!words.empty()) return text + " (" + words + ")";
    }
    if (const char* words = knownErrorWords(result)) text += " (" + std::string(words) + ")";
    return text;
}

HWND mainWindow() { return gState.window; }
bool isFullscreen(HWND window) { return gState.fullscreen && window == gState.window; }
bool headless() { return gState.headless; }

}  // namespace win32

bool startUp(const StartOptions& options, std::string* error) {
    gState.headless = options.headless;
    // WIC is COM; the window, the device and the dialogs all live on this thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    gState.comStarted = SUCCEEDED(com);
    // Frame pacing sleeps 1 ms at a time; the default period of the system timer (15.6 ms)
    // would stretch every frame to 31 ms.
    gState.timerPeriod = timeBeginPeriod(1) == TIMERR_NOERROR;
    if (!registerClass(error)) {
        shutDown();
        return false;
    }
    gState.started = true;
    return true;
}

void shutDown() {
    if (gState.classRegistered) UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
    gState.classRegistered = false;
    if (gState.timerPeriod) timeEndPeriod(1);
    gState.timerPeriod = false;
    if (gState.comStarted) CoUninitialize();
    gState.comStarted = false;
    gState.started = false;
}

std::unique_ptr<Window> Window::create(const char* title, int width, int height,
                                       std::string* error) {
    if (!registerClass(error)) return nullptr;
    const DWORD style = WS_OVERLAPPEDWINDOW;
    // The size asked for is the client area's, so that the 800 x 600 picture is drawn 1:1: the
    // outer size adds the frame this style has on this system (an outer 800 x 600 would leave a
    // smaller client area and Present would squash the picture into it).
    const RECT r = outerRect(width, height, style, 0);
    const int outerWidth = r.right - r.left, outerHeight = r.bottom - r.top;
    HWND hwnd = CreateWindowExW(0, kClassName, win32::widen(title).c_str(), style, CW_USEDEFAULT,
                                CW_USEDEFAULT, outerWidth, outerHeight, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) {
        if (error) *error = "cannot create the window: " +
                            win32::describeError(HRESULT_FROM_WIN32(GetLastError()));
        return nullptr;
    }
    gState.window = hwnd;
    gState.fullscreen = false;
    return std::unique_ptr<Window>(new Window(hwnd));
}

Window::~Window() {
    HWND hwnd = static_cast<HWND>(window_);
    if (gState.window == hwnd) gState.window = nullptr, gState.fullscreen = false;
    if (IsWindow(hwnd)) {
        DestroyWindow(hwnd);
        // The destruction posted a quit message that belongs to this window's life only.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
}

void Window::show() {
    if (gState.headless) return;
    ShowWindow(static_cast<HWND>(window_), SW_SHOWDEFAULT);
    UpdateWindow(static_cast<HWND>(window_));
}

bool Window::setFullscreen(bool on, std::string* error) {
    HWND hwnd = static_cast<HWND>(window_);
    if (on == gState.fullscreen) return true;
    if (on) {
        // Borderless over the whole display, at the display's own mode.
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        gState.savedPlacement.length = sizeof(WINDOWPLACEMENT);
        if (!GetWindowPlacement(hwnd, &gState.savedPlacement) ||
            !GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor)) {
            if (error) *error = "cannot read the window's display: " +
                                win32::describeError(HRESULT_FROM_WIN32(GetLastError()));
            return false;
        }
        gState.savedStyle = GetWindowLongPtrW(hwnd, GWL_STYLE);
        SetWindowLongPtrW(hwnd, GWL_STYLE, (gState.savedStyle & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
        const RECT& r = monitor.rcMonitor;
        gState.fullscreen = true;
        SetWindowPos(hwnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
        SetWindowLongPtrW(hwnd, GWL_STYLE, gState.savedStyle);
        SetWindowPlacement(hwnd, &gState.savedPlacement);
        gState.fullscreen = false;
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

bool Window::fullscreen() const { return win32::isFullscreen(static_cast<HWND>(window_)); }

void Window::clientSize(int* width, int* height) const {
    RECT r{};
    GetClientRect(static_cast<HWND>(window_), &r);
    if (width) *width = r.right - r.left;
    if (height) *height = r.bottom - r.top;
}

bool pumpEvents() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return true;
        if (msg.message == win32::kScriptedInputMessage && msg.hwnd == nullptr) {
            win32::fileScriptedEvent(msg.wParam, msg.lParam);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    win32::pollInputDevices();
    return false;
}

void requestQuit() { PostQuitMessage(0); }

void showMessageBox(const char* caption, const char* text) {
    if (!detail::announceMessage(caption, text, gState.headless)) return;
    MessageBoxW(nullptr, win32::widen(text).c_str(), win32::widen(caption).c_str(), MB_OK | MB_ICONERROR);
}

void endProcessNow(int status) {
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    std::_Exit(status);  // not reached: TerminateProcess on the process itself does not return
}

// The multimedia timer: milliseconds since the system started, wrapping at 2^32, at the
// 1 ms resolution startUp asks for.
uint32_t RealClock::now() { return timeGetTime(); }

void RealClock::waitUntil(uint32_t deadline) {
    while (now() < deadline) Sleep(1);
}

}  // namespace platform
