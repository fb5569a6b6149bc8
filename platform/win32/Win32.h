// Inside platform/win32/ only: what the Win32 backend's modules share — text conversion, the
// game window's handle and the hooks pumpEvents runs for input.
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32 {

// UTF-8 (the platform's narrow encoding) to UTF-16 and back.
std::wstring widen(const std::string& text);
std::string narrow(const std::wstring& text);
// "0x8876086C (the system's message)" for an HRESULT or Win32 error code.
std::string describeError(HRESULT result);
// Our words for the WIC, Direct3D, DirectSound and DirectInput codes the system has no text
// for; null for any other code.
const char* knownErrorWords(HRESULT result);

// The window the game made last (DirectSound's and DirectInput's cooperative window); null
// before one exists.
HWND mainWindow();
bool headless();
// Whether the window covers its display (Window::setFullscreen); the device then presents
// into the largest 4:3 rectangle of the client area, the rest painted black.
bool isFullscreen(HWND window);

// Posted to the thread by scripted input; pumpEvents hands it to fileScriptedEvent.
constexpr UINT kScriptedInputMessage = WM_APP + 17;
void fileScriptedEvent(WPARAM device, LPARAM packed);
// Called by pumpEvents after the message queue is empty: moves DirectInput's buffered
// events into the per-device queues.
void pollInputDevices();

}  // namespace platform::win32
