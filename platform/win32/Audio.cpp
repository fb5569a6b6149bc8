// Sound output on DirectSound 8: one device for the process (priority level on the game
// window) and one static secondary buffer per sound, holding the whole sample as signed
// 16-bit PCM at its own rate, played once or looping. Without a device the game runs silent and says so once.
#include "platform/Audio.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/common/Audio.h"
#include "platform/win32/Win32.h"

namespace platform::audio {

struct SoundBuffer::State {
    WaveFormat format;               // as the file gave it
    uint16_t sourceTag = 0;          // kFormatPcm or kFormatFloat, the extensible form resolved
    uint32_t declaredBytes = 0;
    uint32_t sourceBytes = 0;        // whole frames of the file's format
    uint32_t wholeBytes = 0;         // the same frames as signed 16-bit samples
    std::vector<uint8_t> samples;    // 16-bit; kept so that a buffer made before the output opens can sound later
    IDirectSoundBuffer8* buffer = nullptr;  // null while the output is not open
};

namespace {

// Everything below is guarded by mutex: the music loader thread makes and fills buffers.
struct Output {
    std::mutex mutex;
    OutputState state = OutputState::Closed;
    IDirectSound8* device = nullptr;
    std::set<SoundBuffer::State*> buffers;
    OutputTap tap;  // DirectSound mixes out of reach: the tap is kept but never called
};

Output& output() {
    static Output o;
    return o;
}

// Every buffer holds signed 16-bit PCM, the one sample format every DirectSound takes; the
// file's own samples are converted when the buffer is filled.
WAVEFORMATEX waveFormat(const WaveFormat& f) {
    WAVEFORMATEX w{};
    w.wFormatTag = WAVE_FORMAT_PCM;
    w.nChannels = f.channels;
    w.nSamplesPerSec = f.samplesPerSecond;
    w.wBitsPerSample = 16;
    w.nBlockAlign = static_cast<WORD>(f.channels * 2);
    w.nAvgBytesPerSec = w.nSamplesPerSec * w.nBlockAlign;
    w.cbSize = 0;
    return w;
}

// Copies the sample into the device buffer; a lost buffer is restored first.
bool upload(SoundBuffer::State& s, std::string* error) {
    if (!s.buffer) return true;
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0, secondBytes = 0;
    HRESULT hr = s.buffer->Lock(0, 0, &first, &firstBytes, &second, &secondBytes, DSBLOCK_ENTIREBUFFER);
    if (hr == DSERR_BUFFERLOST) {
        s.buffer->Restore();
        hr = s.buffer->Lock(0, 0, &first, &firstBytes, &second, &secondBytes, DSBLOCK_ENTIREBUFFER);
    }
    if (FAILED(hr)) {
        if (error) *error = "cannot lock the sound buffer: " + win32::describeError(hr);
        return false;
    }
    const size_t n = std::min<size_t>(firstBytes, s.samples.size());
    if (n) std::memcpy(first, s.samples.data(), n);
    if (n < firstBytes) std::memset(static_cast<uint8_t*>(first) + n, 0, firstBytes - n);
    s.buffer->Unlock(first, firstBytes, second, secondBytes);
    return true;
}

// One sample of the file's format as a signed 16-bit value.
int16_t toInt16(const uint8_t* p, uint16_t tag, uint16_t bits) {
    if (tag == kFormatFloat) {
        float f;
        std::memcpy(&f, p, 4);
        if (!(f == f)) f = 0.0f;  // NaN
        f = std::max(-1.0f, std::min(1.0f, f));
        return static_cast<int16_t>(f * 32767.0f);
    }
    switch (bits) {
    case 8: return static_cast<int16_t>((p[0] - 128) << 8);
    case 16: return static_cast<int16_t>(p[0] | (p[1] << 8));
    case 24: return static_cast<int16_t>(p[1] | (p[2] << 8));
    default: return static_cast<int16_t>(p[2] | (p[3] << 8));  // 32
    }
}

// A static secondary buffer of the sample's size and format, global focus, no controls.
bool makeDeviceBuffer(Output& o, SoundBuffer::State& s, std::string* error) {
    if (!o.device) return true;
    WAVEFORMATEX format = waveFormat(s.format);
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(DSBUFFERDESC);
    desc.dwFlags = DSBCAPS_GLOBALFOCUS;
    desc.dwBufferBytes = s.wholeBytes;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* first = nullptr;
    HRESULT hr = o.device->CreateSoundBuffer(&desc, &first, nullptr);
    if (SUCCEEDED(hr)) {
        hr = first->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&s.buffer));
        first->Release();
    }
    if (FAILED(hr) || !s.buffer) {
        s.buffer = nullptr;
        if (error) *error = "DirectSound refused a buffer of " + std::to_string(s.wholeBytes) + " bytes (" +
                            std::to_string(s.format.channels) + " channels, " +
                            std::to_string(s.format.bitsPerSample) + " bits, " +
                            std::to_string(s.format.samplesPerSecond) + " Hz): " + win32::describeError(hr);
        return false;
    }
    return upload(s, error);
}

void releaseDeviceBuffer(SoundBuffer::State& s) {
    if (!s.buffer) return;
    s.buffer->Stop();
    s.buffer->Release();
    s.buffer = nullptr;
}

}  // namespace

// DirectSound opens in a moment: nothing to defer.
void openOutputDeferred() { openOutput(); }
void startDeferredOpen() {}
void callOffDeferredOpen() {}

OutputState openOutput() {
    Output& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);
    if (o.state != OutputState::Closed) return o.state;
    std::string message;
    if (win32::headless()) {
        message = "headless runs open no output device";
    } else {
        IDirectSound8* device = nullptr;
        HRESULT hr = DirectSoundCreate8(nullptr, &device, nullptr);
        if (FAILED(hr)) {
            message = "cannot open the default output device (DirectSound 8): " + win32::describeError(hr);
        } else {
            HWND window = win32::mainWindow() ? win32::mainWindow() : GetDesktopWindow();
            hr = device->SetCooperativeLevel(window, DSSCL_PRIORITY);
            if (FAILED(hr)) {
                message = "cannot use the default output device (DirectSound 8): " + win32::describeError(hr);
                device->Release();
            } else {
                o.device = device;
            }
        }
    }
    if (o.device) {
        // Buffers made while the output was closed get their device buffers now.
        for (SoundBuffer::State* s : o.buffers) {
            std::string error;
            if (!makeDeviceBuffer(o, *s, &error)) std::fprintf(stderr, "audio: %s\n", error.c_str());
        }
    }
    o.state = o.device ? OutputState::Open : OutputState::Silent;
    if (!message.empty()) detail::sayRunsSilent(message);
    return o.state;
}

void closeOutput() {
    Output& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);
    for (SoundBuffer::State* s : o.buffers) releaseDeviceBuffer(*s);
    if (o.device) o.device->Release();
    o.device = nullptr;
    o.state = OutputState::Closed;
}

OutputInfo outputInfo() {
    Output& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);
    OutputInfo info;
    info.state = o.state;
    info.driver = o.device ? "directsound" : "";
    return info;
}

void setOutputTap(OutputTap tap) {
    Output& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.tap = std::move(tap);
}

BufferCounts bufferCounts() {
    Output& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);
    BufferCounts counts;
    counts.alive = static_cast<int>(o.buffers.size());
    for (const SoundBuffer::State* s : o.buffers) {
        DWORD status = 0;
        if (s->buffer && SUCCEEDED(s->buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING)) ++counts.playing;
    }
    return counts;
}

std::unique_ptr<SoundBuffer> SoundBuffer::make(const WaveFormat& format, const detail::CheckedFormat& checked,
                                               uint32_t sampleBytes, std::string* error) {
    const uint16_t tag = checked.tag;
    // DirectSound's own limits on a secondary buffer.
    if (format.samplesPerSecond < DSBFREQUENCY_MIN || format.samplesPerSecond > DSBFREQUENCY_MAX)
        return detail::refuse(error, "sample rate " + std::to_string(format.samplesPerSecond) + " is not usable");
    const uint32_t frameBytes = checked.frameBytes;
    const uint32_t sourceBytes = checked.wholeBytes;
    const uint64_t wholeBytes = uint64_t{sourceBytes} / frameBytes * format.channels * 2;
    if (wholeBytes > DSBSIZE_MAX) return detail::refuse(error, "the sample has " + std::to_string(wholeBytes) + " bytes, too many for a sound buffer");

    auto state = std::make_unique<State>();
    state->format = format;
    state->sourceTag = tag;
    state->declaredBytes = sampleBytes;
    state->sourceBytes = sourceBytes;
    state->wholeBytes = static_cast<uint32_t>(wholeBytes);
    state->samples.assign(state->wholeBytes, 0);  // silence
    Output& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);
    if (!makeDeviceBuffer(o, *state, error)) return nullptr;
    o.buffers.insert(state.get());
    return std::unique_ptr<SoundBuffer>(new SoundBuffer(std::move(state)));
}

SoundBuffer::SoundBuffer(std::unique_ptr<State> state) : state_(std::move(state)) {}

SoundBuffer::~SoundBuffer() {
    Output& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);
    releaseDeviceBuffer(*state_);
    o.buffers.erase(state_.get());
}

bool SoundBuffer::fill(const void* samples, uint32_t sampleBytes, std::string* error) {
    State& s = *state_;
    if (!detail::checkFillSize(sampleBytes, s.declaredBytes, error)) return false;
    Output& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);
    const auto* in = static_cast<const uint8_t*>(samples);
    const uint32_t step = s.format.bitsPerSample / 8u;
    auto* out = reinterpret_cast<int16_t*>(s.samples.data());
    for (uint32_t i = 0, n = s.sourceBytes / step; i < n; ++i) out[i] = toInt16(in + size_t{i} * step, s.sourceTag, s.format.bitsPerSample);
    return upload(s, error);
}

void SoundBuffer::rewind() {
    Output& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);
    if (state_->buffer) state_->buffer->SetCurrentPosition(0);
}

void SoundBuffer::play(bool looping) {
    Output& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);
    IDirectSoundBuffer8* b = state_->buffer;
    if (!b) return;  // never touch an output that is not open
    DWORD status = 0;
    if (FAILED(b->GetStatus(&status))) return;
    if (status & DSBSTATUS_BUFFERLOST) {
        b->Restore();
        upload(*state_, nullptr);
    } else if (status & DSBSTATUS_PLAYING) {
        return;
    }
    b->Play(0, 0, looping ? DSBPLAY_LOOPING : 0);
}

void SoundBuffer::stop() {
    Output& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);
    if (!state_->buffer) return;
    state_->buffer->Stop();
    state_->buffer->SetCurrentPosition(0);
}

bool SoundBuffer::playing() const {
    Output& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);
    DWORD status = 0;
    return state_->buffer && SUCCEEDED(state_->buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);
}

// Frames at the sample's own rate: DirectSound converts the rate while it mixes.
size_t SoundBuffer::frames() const { return state_->wholeBytes / (2u * state_->format.channels); }

}  // namespace platform::audio
