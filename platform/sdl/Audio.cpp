// The sound output and its buffers over SDL2_mixer. Samples are converted once, when a buffer
// is filled, with SDL_AudioCVT (SDL_AudioStream in SDL 2.26 drops the tail of large puts) and
// played as our own Mix_Chunk, whose samples the buffer owns (the mixer never copies them).
// The mixer is loaded at run time (MixerLibrary.h); without it the output is silent.
#include "platform/Audio.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <memory>
#include <set>
#include <vector>

#include "platform/Memory.h"
#include "platform/common/Audio.h"
#include "platform/sdl/Mixer.h"
#include "platform/sdl/Threads.h"

namespace platform::audio {

// Samples in large blocks: a track is megabytes, and a block's pages cost nothing until they
// are written (its silence is the fresh block's zeros).
using Samples = std::vector<uint8_t, memory::LargeAllocator<uint8_t>>;

struct SoundBuffer::State {
    SDL_AudioCVT cvt{};
    bool widen24 = false;      // 24-bit samples, widened to 32 bits before cvt runs
    uint32_t sampleBytes = 0;  // whole frames of the source format
    uint32_t declaredBytes = 0;
    Samples samples;  // output format; the chunk points into it
    Mix_Chunk chunk{};
    int channel = -1;         // valid only while generation matches the output's
    uint64_t generation = 0;
    bool looping = false;
    bool pending = false;  // played while the output was opening: starts once it is open
};

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr SDL_AudioFormat kFormat = AUDIO_S16SYS;
constexpr int kFrameBytes = kChannels * 2;
constexpr int kChunkFrames = 1024;
constexpr int kDummyChunkFrames = 128;
// A converted sample larger than this is refused rather than attempted: a tiny sample rate
// in a broken file would otherwise ask for an absurd allocation.
constexpr uint64_t kMaxWorkingBytes = uint64_t{1} << 30;

// Everything below is guarded by mutex; the mixer's own calls lock the audio device inside.
struct Output {
    std::mutex mutex;
    OutputState state = OutputState::Closed;
    const mixer::Functions* mix = nullptr;  // the loaded mixer, set by openOutput
    bool mixerOpen = false;                 // only ever true with mix set
    uint64_t generation = 1;  // changes at every close, which invalidates every channel
    std::string driver;
    std::vector<int> freeChannels;
    int channelCount = 0;
    std::set<SoundBuffer::State*> buffers;
    // The deferred open (openOutputDeferred): its thread waits for go (startDeferredOpen, or
    // a call that reports the output), then opens the device without the lock while opening
    // is set. The calls that report the output's state wait for it on settled; buffers played
    // meanwhile are marked pending and start once it is open, so that no call waits for it
    // by playing. Cancelled when the output is closed before the device's open began.
    SDL_Thread* opener = nullptr;  // started by openOutputDeferred, joined by closeOutput
    bool opening = false;
    bool go = false, cancelled = false;
    // True from a deferred open until its go: lets the per-frame startDeferredOpen skip the lock.
    std::atomic<bool> awaitingGo{false};
    std::condition_variable settled;
};

Output& output() {
    static Output o;
    return o;
}

// Needs output().mutex held. Lets a deferred open that has not begun begin, or calls it off.
void giveGo(bool cancel) {
    Output& o = output();
    if (!o.opening || o.go) return;
    o.go = true;
    o.cancelled = cancel;
    o.awaitingGo.store(false);
    o.settled.notify_all();
}

// The output's lock, taken once no deferred open is under way; one that has not begun begins
// now, as its caller needs the output. Never called with another lock held.
std::unique_lock<std::mutex> lockSettled() {
    Output& o = output();
    std::unique_lock<std::mutex> lock(o.mutex);
    giveGo(false);
    o.settled.wait(lock, [&o] { return !o.opening; });
    return lock;
}

std::mutex& tapMutex() {
    static std::mutex m;
    return m;
}

OutputTap& tap() {
    static OutputTap t;
    return t;
}

void postMix(void*, Uint8* stream, int len) {
    std::lock_guard<std::mutex> lock(tapMutex());
    if (tap()) tap()(reinterpret_cast<const int16_t*>(stream), static_cast<size_t>(len) / 2);
}

// Both need output().mutex held.
bool channelValid(const SoundBuffer::State& s) {
    const Output& o = output();
    return o.mixerOpen && s.channel >= 0 && s.generation == o.generation;
}

void takeChannel(SoundBuffer::State& s) {
    Output& o = output();
    if (channelValid(s)) return;
    if (o.freeChannels.empty()) {
        const int grown = o.channelCount * 2;
        o.mix->AllocateChannels(grown);
        for (int c = grown - 1; c >= o.channelCount; --c) o.freeChannels.push_back(c);
        o.channelCount = grown;
    }
    s.channel = o.freeChannels.back();
    o.freeChannels.pop_back();
    s.generation = o.generation;
}

// On failure the audio subsystem is left as it is: *initialised tells whether it still
// has to be quit. Touches no state of the output's: it runs without the lock.
bool tryOpen(const mixer::Functions* mix, std::string* reason, bool* initialised) {
    *initialised = false;
    platform::detail::settleBeforeThreads();  // a sound may load while the output opens
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *reason = SDL_GetError();
        return false;
    }
    *initialised = true;
    // No changes allowed: SDL converts to whatever the device wants, and every buffer can be
    // converted before it plays.
    // SDL's dummy driver plays nothing and sleeps a buffer's length between buffers, and
    // closing it waits out that sleep: small buffers let the game's shut-down end at once.
    const char* driver = SDL_GetCurrentAudioDriver();
    const int frames = driver && std::strcmp(driver, "dummy") == 0 ? kDummyChunkFrames : kChunkFrames;
    if (mix->OpenAudioDevice(kRate, kFormat, kChannels, frames, nullptr, 0) != 0) {
        *reason = SDL_GetError();  // what Mix_GetError stands for
        return false;
    }
    return true;
}

// What SDL_AudioCVT reads for a checked source format: it takes 8-, 16- and 32-bit integers
// and 32-bit floats; 24-bit integers are widened to 32 bits first, by widen24 below.
struct Source {
    SDL_AudioFormat format = 0;
    bool widen24 = false;
};

Source sourceFor(const detail::CheckedFormat& checked, uint16_t bitsPerSample) {
    if (checked.tag == kFormatFloat) return {AUDIO_F32LSB, false};
    switch (bitsPerSample) {
    case 8: return {AUDIO_U8, false};
    case 16: return {AUDIO_S16LSB, false};
    case 24: return {AUDIO_S32LSB, true};
    default: return {AUDIO_S32LSB, false};  // 32
    }
}

// Little-endian 24-bit samples to 32-bit ones with the same top bytes, so that the 16-bit
// output keeps the sample's top 16 bits as it does for 32-bit input. Runs from the back, so
// in and out may share the buffer.
void widen24(uint8_t* data, size_t samples) {
    for (size_t i = samples; i-- > 0;) {
        const uint8_t* in = data + i * 3;
        uint8_t* out = data + i * 4;
        const uint8_t b0 = in[0], b1 = in[1], b2 = in[2];
        out[0] = 0;
        out[1] = b0;
        out[2] = b1;
        out[3] = b2;
    }
}

// Needs output().mutex held.
void settle(bool opened, std::string message) {
    Output& o = output();
    if (opened) {
        o.mixerOpen = true;
        o.driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
        o.channelCount = o.mix->AllocateChannels(-1);
        if (o.channelCount < 1) o.channelCount = o.mix->AllocateChannels(8);
        o.freeChannels.clear();
        for (int c = o.channelCount - 1; c >= 0; --c) o.freeChannels.push_back(c);
        o.mix->SetPostMix(postMix, nullptr);
        if (o.driver == "dummy" && message.empty())
            message = "SDL's dummy audio driver plays to no device";
        for (SoundBuffer::State* b : o.buffers) {
            if (!b->pending) continue;
            b->pending = false;
            takeChannel(*b);
            if (b->chunk.alen > 0) o.mix->PlayChannel(b->channel, &b->chunk, b->looping ? -1 : 0);
        }
    }
    o.state = opened && message.empty() ? OutputState::Open : OutputState::Silent;
    if (!message.empty()) detail::sayRunsSilent(message);
}

std::string requestedDriver() {
    const char* hint = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    return hint && *hint ? hint : "default";
}

struct Opened {
    bool opened = false;
    std::string message;  // why the output is silent; empty when it plays to a device
};

// Opens the device with the mixer given, falling back to SDL's dummy driver. Touches no state
// of the output's, so a deferred open runs it without the lock.
Opened openDevice(const mixer::Functions* mix, std::string loadError) {
    if (!mix) return {false, std::move(loadError)};
    const std::string wanted = requestedDriver();
    std::string reason;
    bool initialised = false;
    if (tryOpen(mix, &reason, &initialised)) return {true, ""};
    Opened result{false, "cannot open the default output device (driver \"" + wanted + "\"): " + reason};
    // SDL does not fall back by itself: the failed driver is quit and the dummy one opened.
    // Quitting can take a tenth of a second (ALSA's device watcher wakes ten times a second).
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::string dummyReason;
    bool dummyInitialised = false;
    result.opened = tryOpen(mix, &dummyReason, &dummyInitialised);
    if (!result.opened) {
        if (dummyInitialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        result.message += "; the dummy driver failed too: " + dummyReason;
    }
    return result;
}

// Needs output().mutex held.
void settleOpened(const mixer::Functions* mix, Opened opened) {
    if (mix) output().mix = mix;
    settle(opened.opened, std::move(opened.message));
}

// The deferred open's thread: waits for its go, then loads the mixer and opens the device
// without the lock, and settles under it.
int SDLCALL runDeferredOpen(void*) {
    Output& o = output();
    bool cancelled = false;
    {
        std::unique_lock<std::mutex> lock(o.mutex);
        o.settled.wait(lock, [&o] { return o.go; });
        cancelled = o.cancelled;
    }
    const mixer::Functions* mix = nullptr;
    Opened opened;
    if (!cancelled) {
        std::string loadError;
        // Loaded a library at a time, so that a close (a player who quits on the first frame)
        // waits for one library's load, not for the two dozen the mixer pulls in.
        mix = mixer::functions(&loadError, [&o] {
            std::lock_guard<std::mutex> lock(o.mutex);
            return !o.cancelled;
        });
        // A close that came while the mixer loaded (a player who quits on the first frame)
        // calls the device off too: opening it only to close it would cost its start and
        // SDL's drain at close, and without a device the failed driver's quit and the dummy
        // driver's open, a tenth of a second, on the way out.
        {
            std::lock_guard<std::mutex> lock(o.mutex);
            cancelled = o.cancelled;
        }
        if (!cancelled) opened = openDevice(mix, std::move(loadError));
    }
    std::lock_guard<std::mutex> lock(o.mutex);
    if (!cancelled) settleOpened(mix, std::move(opened));
    o.opening = o.go = o.cancelled = false;
    o.settled.notify_all();
    return 0;
}

}  // namespace

OutputState openOutput() {
    // The mixer's load is waited for before the output's lock is taken, so that buffers can
    // be made meanwhile.
    std::string loadError;
    const mixer::Functions* mix = mixer::functions(&loadError);
    std::unique_lock<std::mutex> lock = lockSettled();
    Output& o = output();
    if (o.state != OutputState::Closed) return o.state;
    settleOpened(mix, openDevice(mix, std::move(loadError)));
    return o.state;
}

void openOutputDeferred() {
    std::unique_lock<std::mutex> lock = lockSettled();
    Output& o = output();
    if (o.state != OutputState::Closed || o.opener) return;
    o.opening = true;
    o.go = o.cancelled = false;
    o.awaitingGo.store(true);
    // An SDL thread, not a std::thread: it calls into SDL, which frees its per-thread error
    // text when its own threads end.
    o.opener = SDL_CreateThread(runDeferredOpen, "audio open", nullptr);
    if (o.opener) return;
    o.opening = false;
    o.awaitingGo.store(false);
    lock.unlock();
    openOutput();
}

void startDeferredOpen() {
    Output& o = output();
    if (!o.awaitingGo.load()) return;  // every frame after the first
    std::lock_guard<std::mutex> lock(o.mutex);
    giveGo(false);
}

void callOffDeferredOpen() {
    // A deferred open that has not begun is called off rather than run to be closed; one
    // under way stops loading the mixer at its next library and does not open the device.
    std::lock_guard<std::mutex> lock(output().mutex);
    giveGo(true);
    if (output().opening) output().cancelled = true;
}

void closeOutput() {
    callOffDeferredOpen();
    SDL_Thread* opener = nullptr;
    {
        std::lock_guard<std::mutex> lock(output().mutex);
        opener = output().opener;
        output().opener = nullptr;
    }
    if (opener) SDL_WaitThread(opener, nullptr);
    std::unique_lock<std::mutex> lock = lockSettled();
    Output& o = output();
    if (o.mixerOpen) {
        o.mix->HaltChannel(-1);
        o.mix->SetPostMix(nullptr, nullptr);
        o.mix->CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    o.mixerOpen = false;
    ++o.generation;
    o.freeChannels.clear();
    o.channelCount = 0;
    o.driver.clear();
    for (SoundBuffer::State* b : o.buffers) b->pending = false;
    o.state = OutputState::Closed;
}

OutputInfo outputInfo() {
    std::unique_lock<std::mutex> lock = lockSettled();
    Output& o = output();
    OutputInfo info;
    info.state = o.state;
    info.driver = o.driver;
    info.rate = kRate;
    info.channels = kChannels;
    return info;
}

void setOutputTap(OutputTap newTap) {
    std::lock_guard<std::mutex> lock(tapMutex());
    tap() = std::move(newTap);
}

BufferCounts bufferCounts() {
    std::unique_lock<std::mutex> lock = lockSettled();
    Output& o = output();
    BufferCounts counts;
    counts.alive = static_cast<int>(o.buffers.size());
    for (const SoundBuffer::State* s : o.buffers)
        if (channelValid(*s) && o.mix->Playing(s->channel)) ++counts.playing;
    return counts;
}

std::unique_ptr<SoundBuffer> SoundBuffer::make(const WaveFormat& format, const detail::CheckedFormat& checked,
                                               uint32_t sampleBytes, std::string* error) {
    const Source source = sourceFor(checked, format.bitsPerSample);
    const uint32_t wholeBytes = checked.wholeBytes;

    auto state = std::make_unique<State>();
    state->widen24 = source.widen24;
    platform::detail::settleBeforeThreads();  // a sound may load while the output opens
    if (SDL_BuildAudioCVT(&state->cvt, source.format, static_cast<Uint8>(format.channels),
                          static_cast<int>(format.samplesPerSecond), kFormat, kChannels,
                          kRate) < 0)
        return detail::refuse(error, std::string("cannot convert ") + std::to_string(format.channels) +
                    " channels at " + std::to_string(format.samplesPerSecond) +
                    " Hz to the output: " + SDL_GetError());
    // What cvt reads: 24-bit samples take four bytes each once widened.
    const uint64_t cvtBytes = source.widen24 ? uint64_t{wholeBytes} / 3 * 4 : wholeBytes;
    const uint64_t working = cvtBytes * static_cast<uint64_t>(state->cvt.len_mult);
    if (working > kMaxWorkingBytes)
        return detail::refuse(error, "the converted sample would need " + std::to_string(working) + " bytes");
    state->sampleBytes = wholeBytes;
    state->declaredBytes = sampleBytes;
    const double converted = static_cast<double>(cvtBytes) * state->cvt.len_ratio;
    const size_t frames = static_cast<size_t>(converted) / kFrameBytes;
    state->samples.resize(frames * kFrameBytes);  // signed 16-bit silence: zeros, not written
    state->chunk.allocated = 0;
    state->chunk.abuf = state->samples.data();
    state->chunk.alen = static_cast<Uint32>(state->samples.size());
    state->chunk.volume = MIX_MAX_VOLUME;

    Output& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.buffers.insert(state.get());
    return std::unique_ptr<SoundBuffer>(new SoundBuffer(std::move(state)));
}

SoundBuffer::SoundBuffer(std::unique_ptr<State> state) : state_(std::move(state)) {}

SoundBuffer::~SoundBuffer() {
    Output& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);
    if (channelValid(*state_)) {
        o.mix->HaltChannel(state_->channel);  // returns once the mixer has let go of the samples
        o.freeChannels.push_back(state_->channel);
    }
    o.buffers.erase(state_.get());
}

bool SoundBuffer::fill(const void* samples, uint32_t sampleBytes, std::string* error) {
    State& s = *state_;
    if (!detail::checkFillSize(sampleBytes, s.declaredBytes, error)) return false;
    const size_t cvtBytes = s.widen24 ? size_t{s.sampleBytes} / 3 * 4 : s.sampleBytes;
    // SDL sizes the work for its widest step: it converts through 32-bit floats, so a mono
    // 16-bit track takes four times its bytes, every one of them written.
    Samples work(cvtBytes * s.cvt.len_mult);
    std::memcpy(work.data(), samples, s.sampleBytes);
    if (s.widen24) widen24(work.data(), s.sampleBytes / 3);
    SDL_AudioCVT cvt = s.cvt;
    cvt.buf = work.data();
    cvt.len = static_cast<int>(cvtBytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        if (error) *error = std::string("conversion failed: ") + SDL_GetError();
        return false;
    }
    const size_t length = static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len);
    work.resize(length - length % kFrameBytes);
    // The rest of the work goes: kept, a 2.3 MB track that ends as 4.6 MB of samples would
    // hold 9.2 MB for as long as it plays.
    memory::releaseTail(work.data(), work.capacity(), work.size());

    Output& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);
    if (channelValid(s)) o.mix->HaltChannel(s.channel);  // the mixer must not read the old samples
    s.samples = std::move(work);
    s.chunk.abuf = s.samples.data();
    s.chunk.alen = static_cast<Uint32>(s.samples.size());
    return true;
}

void SoundBuffer::rewind() {
    Output& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);
    State& s = *state_;
    // The mixer cannot seek a channel: playing the chunk again on its own channel restarts it.
    if (channelValid(s) && o.mix->Playing(s.channel))
        o.mix->PlayChannel(s.channel, &s.chunk, s.looping ? -1 : 0);
}

void SoundBuffer::play(bool looping) {
    Output& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);  // not settled: playing never waits for the open
    State& s = *state_;
    if (!o.mixerOpen) {  // never touch an output that is not open
        if (o.opening) s.pending = true, s.looping = looping;
        return;
    }
    takeChannel(s);
    if (o.mix->Playing(s.channel)) return;
    if (s.chunk.alen == 0) return;
    s.looping = looping;
    o.mix->PlayChannel(s.channel, &s.chunk, looping ? -1 : 0);
}

void SoundBuffer::stop() {
    Output& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);
    state_->pending = false;
    if (channelValid(*state_)) o.mix->HaltChannel(state_->channel);
}

bool SoundBuffer::playing() const {
    Output& o = output();
    std::lock_guard<std::mutex> lock(o.mutex);
    return channelValid(*state_) && o.mix->Playing(state_->channel) != 0;
}

size_t SoundBuffer::frames() const { return state_->samples.size() / kFrameBytes; }

}  // namespace platform::audio
