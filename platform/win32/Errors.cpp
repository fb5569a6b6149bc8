// Words for the error codes of WIC, Direct3D 9, DirectSound 8 and DirectInput 8 that the
// system's message table has no text for (FormatMessageW knows only the Win32 and COM codes),
// so that a box or a log line says what happened instead of a bare number.
#include "platform/win32/Win32.h"

#include <mmsystem.h>
#include <d3d9.h>
#include <dsound.h>
#include <wincodec.h>
// Turns a failed HRESULT into a short English phrase by searching one fixed table, and gives null
// when no row matches. Both sides of the comparison are first brought to the same unsigned form,
// the rows at compile time through code() and the argument by a cast in knownErrorWords, so a
// match depends on the bits and not on how a header declares its constant. Nothing changes at run
// time, so calls need no set-up and no order. The macro here has to stand before dinput.h, which
// chooses its declarations by it.
#define DIRECTINPUT_VERSION 0x0800
#include <dinput.h>

namespace platform::win32 {
namespace {

// One row of the table. A row owns nothing, so copying one or handing out its pointer needs no
// clean-up.
struct Known {
    unsigned long code;  // as the bits read: DirectInput's own codes are written unsigned
    // A string literal, alive for the whole run, which is why knownErrorWords can return it
    // without a copy.
    const char* words;
};

// The long long parameter holds a negative HRESULT and an unsigned constant alike, and the cast
// keeps the low 32 bits, as unsigned long is 32 bits wide on Windows. D3DERR_INVALIDCALL, for
// example, is -2005530516 as a signed HRESULT and comes out as 0x8876086C, the same as if it had
// been written unsigned. Without this step a negative constant inside the braces of a row would be
// a narrowing error.
constexpr unsigned long code(long long value) { return static_cast<unsigned long>(value); }

// The grouping by library serves the reader only, since the search runs over all rows as one list.
// If two rows had the same code the upper one would win and the lower one would never be seen. A
// new row needs its constant wrapped in code() like the others.
constexpr Known kKnown[] = {
    // Windows Imaging Component (pictures)
    {code(WINCODEC_ERR_WRONGSTATE), "the picture decoder was used in the wrong order"},
    {code(WINCODEC_ERR_VALUEOUTOFRANGE), "a value of the picture is out of range"},
    {code(WINCODEC_ERR_UNKNOWNIMAGEFORMAT), "the picture's format is unknown"},
    {code(WINCODEC_ERR_UNSUPPORTEDVERSION), "this version of the picture format is not supported"},
    {code(WINCODEC_ERR_NOTINITIALIZED), "the picture decoder is not initialised"},
    {code(WINCODEC_ERR_PALETTEUNAVAILABLE), "the picture has no palette"},
    {code(WINCODEC_ERR_CODECTOOMANYSCANLINES), "the picture decoder was asked for too many rows"},
    {code(WINCODEC_ERR_INTERNALERROR), "the picture decoder failed internally"},
    {code(WINCODEC_ERR_COMPONENTNOTFOUND), "no decoder recognises the file: it is not a picture, or it is damaged"},
    {code(WINCODEC_ERR_IMAGESIZEOUTOFRANGE), "the picture is too large"},
    {code(WINCODEC_ERR_BADIMAGE), "the picture's data is damaged"},
    {code(WINCODEC_ERR_BADHEADER), "the picture's header is damaged"},
    {code(WINCODEC_ERR_FRAMEMISSING), "the picture holds no image"},
    {code(WINCODEC_ERR_BADMETADATAHEADER), "the picture's metadata header is damaged"},
    {code(WINCODEC_ERR_BADSTREAMDATA), "the picture's data ends early or is damaged"},
    {code(WINCODEC_ERR_STREAMWRITE), "the picture cannot be written"},
    {code(WINCODEC_ERR_STREAMREAD), "the picture cannot be read"},
    {code(WINCODEC_ERR_STREAMNOTAVAILABLE), "the picture's file is not available"},
    {code(WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT), "the picture's pixel format is not supported"},
    {code(WINCODEC_ERR_UNSUPPORTEDOPERATION), "the picture decoder does not support this"},
    {code(WINCODEC_ERR_COMPONENTINITIALIZEFAILURE), "the picture decoder could not start"},
    {code(WINCODEC_ERR_INSUFFICIENTBUFFER), "the buffer for the picture is too small"},
    {code(WINCODEC_ERR_WIN32ERROR), "a system call of the picture decoder failed"},
    // Direct3D 9
    {code(D3DERR_WRONGTEXTUREFORMAT), "the graphics driver cannot use this texture format"},
    {code(D3DERR_DRIVERINTERNALERROR), "the graphics driver failed internally"},
    {code(D3DERR_NOTFOUND), "the graphics item asked for does not exist"},
    {code(D3DERR_DEVICELOST), "the graphics device was lost (another program took the display)"},
    {code(D3DERR_DEVICENOTRESET), "the graphics device was lost and must be reset"},
    {code(D3DERR_NOTAVAILABLE), "the graphics adapter does not offer this (no suitable Direct3D 9 device)"},
    {code(D3DERR_OUTOFVIDEOMEMORY), "the graphics adapter is out of video memory"},
    {code(D3DERR_INVALIDDEVICE), "the graphics device type asked for is not available"},
    {code(D3DERR_INVALIDCALL), "a graphics call was made with invalid parameters"},
    {code(D3DERR_DRIVERINVALIDCALL), "the graphics driver refused a call"},
    {code(D3DERR_WASSTILLDRAWING), "the graphics device is still drawing"},
    {code(D3DERR_DEVICEREMOVED), "the graphics adapter was removed"},
    {code(D3DERR_DEVICEHUNG), "the graphics adapter stopped responding"},
    // DirectSound 8
    {code(DSERR_ALLOCATED), "the sound device is in use by another program"},
    {code(DSERR_CONTROLUNAVAIL), "the sound device does not offer this control"},
    {code(DSERR_INVALIDCALL), "a sound call is not valid in this state"},
    {code(DSERR_PRIOLEVELNEEDED), "the sound device needs a higher cooperative level"},
    {code(DSERR_BADFORMAT), "the sound device does not support this wave format"},
    {code(DSERR_NODRIVER), "no sound driver is available"},
    {code(DSERR_ALREADYINITIALIZED), "the sound device is already initialised"},
    {code(DSERR_BUFFERLOST), "the sound buffer was lost"},
    {code(DSERR_OTHERAPPHASPRIO), "another program has priority on the sound device"},
    {code(DSERR_UNINITIALIZED), "the sound device is not initialised"},
    {code(DSERR_BUFFERTOOSMALL), "the sound buffer is too small"},
    {code(DSERR_DS8_REQUIRED), "DirectSound 8 is needed"},
    {code(DSERR_OBJECTNOTFOUND), "the sound object asked for does not exist"},
    // DirectInput 8 (its other codes are the system's own)
    {code(DIERR_INSUFFICIENTPRIVS), "not enough rights for the input device"},
    {code(DIERR_DEVICEFULL), "the input device is full"},
    {code(DIERR_MOREDATA), "the input device has more data than was asked for"},
    {code(DIERR_NOTEXCLUSIVEACQUIRED), "the input device is not acquired exclusively"},
    {code(DIERR_NOTBUFFERED), "the input device is not buffered"},
    {code(DIERR_UNPLUGGED), "the input device was unplugged"},
    {code(DIERR_REPORTFULL), "the input device's report is full"},
};

}  // namespace

// The caller must be ready for null, which also comes back for S_OK, as no row holds 0. The
// returned text must not be freed.
const char* knownErrorWords(HRESULT result) {
    // D3DERR_DEVICELOST, 0x88760868, runs past the picture rows and stops at its own row among the
    // Direct3D ones.
    for (const Known& k : kKnown)
        if (k.code == static_cast<unsigned long>(result)) return k.words;
    // Null rather than a general phrase, so that the caller can tell an unknown code and choose
    // its own wording.
    return nullptr;
}

}  // namespace platform::win32
