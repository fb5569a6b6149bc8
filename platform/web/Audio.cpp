// Sound in the page on Web Audio: one AudioContext, an AudioBuffer a sound (its samples
// converted to float once, when it is filled), a source node each time it plays (looping for
// music), everything through one gain to the speakers. The browser resamples to the context's
// rate as it plays.
//
// Browsers let a page's sound start only from a key or a click: the context is made on the
// page's start gesture (its start panel), and until then the samples wait on this side.
// Effects asked for meanwhile are not kept for later, where they would all sound at once; a
// looping sound (music) that was playing starts then.
#include "platform/Audio.h"

#include <emscripten.h>

#include "platform/common/Audio.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

namespace platform::audio {

struct SoundBuffer::State {
    int id = 0;               // the buffer's number on the page's side
    uint16_t channels = 0;
    uint16_t bitsPerSample = 0;
    uint16_t tag = 0;          // kFormatPcm or kFormatFloat
    uint32_t rate = 0;
    uint32_t sampleBytes = 0;  // whole frames of the source format
    uint32_t declaredBytes = 0;
    size_t frames = 0;         // at the output's rate
    bool looping = false;      // as last played
    bool wantsLoop = false;    // a looping play not stopped since, for a context made later
    // The samples as filled, while the page has no context yet: converted and handed to it
    // once it has one (the start gesture), not before the first frame.
    std::vector<uint8_t> waiting;
};

}  // namespace platform::audio

// --- the page's side ------------------------------------------------------------------------

// clang-format off
// Lets the page's start gesture make the context (and the game hear of it).
EM_JS(void, mimosa_audio_install, (), {
    Module.mimosaStartSound = () => {
        if (Module.mimosaAudio) {
            if (Module.mimosaAudio.context.state !== "running") Module.mimosaAudio.context.resume().catch(() => {});
            return;
        }
        const rate = _mimosa_audio_open_context();
        if (rate > 0) _mimosa_web_audio_started(rate);
    };
});

EM_JS(int, mimosa_audio_open, (), {
    if (Module.mimosaAudio) return Module.mimosaAudio.context.sampleRate;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    let context;
    try { context = new Context(); } catch (e) { return 0; }
    const gain = context.createGain();
    gain.connect(context.destination);
    // Two taps for the tests: what the looping sounds (music) and the others (effects) give.
    const taps = { music: context.createAnalyser(), effects: context.createAnalyser() };
    const buses = { music: context.createGain(), effects: context.createGain() };
    for (const kind of ["music", "effects"]) {
        buses[kind].connect(gain);
        taps[kind].fftSize = 2048;
        buses[kind].connect(taps[kind]);
    }
    const a = { context, gain, taps, buses, buffers: new Map(), started: { music: 0, effects: 0 } };
    // The loudest sample each tap sees now, 0 to 1.
    a.level = (kind) => {
        const data = new Float32Array(a.taps[kind].fftSize);
        a.taps[kind].getFloatTimeDomainData(data);
        let peak = 0;
        for (const v of data) peak = Math.max(peak, Math.abs(v));
        return peak;
    };
    // The loudest sample each bus has given since trackPeaks() (for tests: a short effect is
    // over before a look at the analyser may come). An AudioWorklet sees every block on the
    // audio thread and posts what it saw, so a busy page loses none. Made only once asked for.
    a.peaks = { music: 0, effects: 0 };
    a.trackPeaks = async () => {
        if (a.peakNodes) return;
        const source = "registerProcessor('mimosa-peak', class extends AudioWorkletProcessor {" +
            " process(inputs) { let peak = 0;" +
            " for (const channel of inputs[0] || []) for (const v of channel) peak = Math.max(peak, Math.abs(v));" +
            " if (peak > 0) this.port.postMessage(peak); return true; } });";
        const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
        try { await context.audioWorklet.addModule(url); } finally { URL.revokeObjectURL(url); }
        a.peakNodes = ["music", "effects"].map((kind) => {
            const node = new AudioWorkletNode(context, "mimosa-peak");
            node.port.onmessage = (e) => { a.peaks[kind] = Math.max(a.peaks[kind], e.data); };
            buses[kind].connect(node);
            node.connect(context.destination);  // silent: its outputs stay zero
            return node;
        });
    };
    Module.mimosaAudio = a;
    return context.sampleRate;
});

EM_JS(void, mimosa_audio_close, (), {
    const a = Module.mimosaAudio;
    if (!a) return;
    for (const b of a.buffers.values()) if (b.source) { try { b.source.stop(); } catch (e) {} b.source = null; }
    a.context.close().catch(() => {});
    delete Module.mimosaAudio;
});

EM_JS(void, mimosa_audio_define, (int id), {
    const a = Module.mimosaAudio;
    if (a) a.buffers.set(id, { buffer: null, source: null, looping: false, startedAt: 0, offset: 0 });
});

// channels planes of frames floats each, one after the other, at ptr.
EM_JS(void, mimosa_audio_fill, (int id, int channels, int frames, int rate, const float* ptr), {
    const a = Module.mimosaAudio;
    const b = a && a.buffers.get(id);
    if (!b) return;
    const buffer = a.context.createBuffer(channels, frames, rate);
    for (let c = 0; c < channels; ++c)
        buffer.copyToChannel(HEAPF32.subarray((ptr >> 2) + c * frames, (ptr >> 2) + (c + 1) * frames), c);
    b.buffer = buffer;
});

EM_JS(void, mimosa_audio_stop, (int id), {
    const a = Module.mimosaAudio;
    const b = a && a.buffers.get(id);
    if (!b || !b.source) return;
    try { b.source.stop(); } catch (e) {}
    b.source.disconnect();
    b.source = null;
});

EM_JS(void, mimosa_audio_free, (int id), {
    const a = Module.mimosaAudio;
    const b = a && a.buffers.get(id);
    if (!b) return;
    if (b.source) { try { b.source.stop(); } catch (e) {} b.source.disconnect(); }
    a.buffers.delete(id);
});

EM_JS(int, mimosa_audio_sounding, (int id), {
    const a = Module.mimosaAudio;
    const b = a && a.buffers.get(id);
    if (!b || !b.source) return 0;
    if (b.looping) return 1;
    return a.context.currentTime < b.startedAt + b.buffer.duration ? 1 : 0;
});

// Starts the buffer from its beginning unless it is sounding (then it goes on); returns
// whether it sounds. An effect asked for while the page has not let sound start is dropped.
EM_JS(int, mimosa_audio_play, (int id, int looping), {
    const a = Module.mimosaAudio;
    const b = a && a.buffers.get(id);
    if (!b || !b.buffer) return 0;
    const sounding = b.source && (b.looping || a.context.currentTime < b.startedAt + b.buffer.duration);
    if (sounding) { b.source.loop = !!looping; b.looping = !!looping; return 1; }
    if (b.source) { b.source.disconnect(); b.source = null; }
    if (!looping && a.context.state !== "running") return 0;
    const source = a.context.createBufferSource();
    source.buffer = b.buffer;
    source.loop = !!looping;
    source.connect(a.buses[looping ? "music" : "effects"]);
    source.onended = () => { if (b.source === source) { source.disconnect(); b.source = null; } };
    source.start();
    b.source = source;
    b.looping = !!looping;
    b.startedAt = a.context.currentTime;
    a.started[looping ? "music" : "effects"] += 1;
    return 1;
});

// clang-format on

namespace platform::audio {
namespace {

struct Output {
    OutputState state = OutputState::Closed;
    bool live = false;  // the page's context exists (made on the start gesture)
    int rate = 44100;   // the context's own once made
    std::set<SoundBuffer::State*> buffers;
    int nextId = 1;
    bool deferred = false;
};

Output& output() {
    static Output o;
    return o;
}

// One little-endian sample as a float in [-1, 1): the top 16 bits of an integer sample, as the
// other backends' 16-bit output keeps them, so that every backend plays the same values.
float sampleAt(const uint8_t* p, uint16_t tag, uint16_t bits) {
    if (tag == kFormatFloat) {
        float f;
        std::memcpy(&f, p, 4);
        return f != f ? 0.0f : (f > 1.0f ? 1.0f : (f < -1.0f ? -1.0f : f));
    }
    int16_t top = 0;
    switch (bits) {
    case 8: top = static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256); break;
    case 16: top = static_cast<int16_t>(p[0] | (p[1] << 8)); break;
    case 24: top = static_cast<int16_t>(p[1] | (p[2] << 8)); break;
    case 32: top = static_cast<int16_t>(p[2] | (p[3] << 8)); break;
    }
    return static_cast<float>(top) / 32768.0f;
}

}  // namespace

OutputState openOutput() {
    Output& o = output();
    if (o.state != OutputState::Closed) return o.state;
    if (!EM_ASM_INT({ return (window.AudioContext || window.webkitAudioContext) ? 1 : 0; })) {
        detail::sayRunsSilent("this browser offers no Web Audio");
        o.state = OutputState::Silent;
        return o.state;
    }
    o.state = OutputState::Open;
    mimosa_audio_install();
    return o.state;
}

namespace {

// The buffer's samples (whole frames of its source format) converted to one plane of floats a
// channel, as an AudioBuffer holds them, and handed to the page's context.
void handOver(const SoundBuffer::State& s, const uint8_t* p) {
    const uint32_t bytesPerSample = s.bitsPerSample / 8u;
    const size_t frames = s.sampleBytes / (bytesPerSample * s.channels);
    std::vector<float> planes(frames * s.channels);
    for (size_t f = 0; f < frames; ++f)
        for (uint16_t c = 0; c < s.channels; ++c, p += bytesPerSample)
            planes[c * frames + f] = sampleAt(p, s.tag, s.bitsPerSample);
    mimosa_audio_fill(s.id, s.channels, static_cast<int>(frames), static_cast<int>(s.rate), planes.data());
}

// Once the page's context exists: every buffer's samples go over, and the looping sounds
// that were asked to play start.
void contextStarted(int rate) {
    Output& o = output();
    if (o.state != OutputState::Open || o.live) return;
    o.live = true;
    o.rate = rate;
    for (SoundBuffer::State* s : o.buffers) {
        mimosa_audio_define(s->id);
        if (!s->waiting.empty()) {
            handOver(*s, s->waiting.data());
            std::vector<uint8_t>().swap(s->waiting);
        }
        if (s->wantsLoop) mimosa_audio_play(s->id, 1);
    }
}

}  // namespace

// The context waits for the page's gesture anyway.
void openOutputDeferred() { openOutput(); }
void startDeferredOpen() {}
void callOffDeferredOpen() {}

void closeOutput() {
    Output& o = output();
    if (o.live) mimosa_audio_close();
    o.live = false;
    o.state = OutputState::Closed;
}

OutputInfo outputInfo() {
    const Output& o = output();
    OutputInfo info;
    info.state = o.state;
    info.driver = o.state == OutputState::Open ? "webaudio" : "";  // the context may still wait for the gesture
    info.rate = o.rate;
    info.channels = 2;
    return info;
}

// No setOutputTap in the page: nothing in the browser build listens to the mix from C++ (its
// tests listen on the page's own taps above), so a caller fails to link rather than hear nothing.

BufferCounts bufferCounts() {
    const Output& o = output();
    BufferCounts counts;
    counts.alive = static_cast<int>(o.buffers.size());
    if (o.live)
        for (const SoundBuffer::State* s : o.buffers) counts.playing += mimosa_audio_sounding(s->id);
    return counts;
}

std::unique_ptr<SoundBuffer> SoundBuffer::make(const WaveFormat& format, const detail::CheckedFormat& checked,
                                               uint32_t sampleBytes, std::string* error) {
    // Web Audio's buffers take 3,000 to 768,000 frames a second.
    if (format.samplesPerSecond < 3000 || format.samplesPerSecond > 768000)
        return detail::refuse(error, "sample rate " + std::to_string(format.samplesPerSecond) + " is not usable (3000 to 768000 Hz)");
    const uint16_t tag = checked.tag;
    const uint32_t frameBytes = checked.frameBytes, wholeBytes = checked.wholeBytes;

    Output& o = output();
    auto state = std::make_unique<State>();
    state->id = o.nextId++;
    state->channels = format.channels;
    state->bitsPerSample = format.bitsPerSample;
    state->tag = tag;
    state->rate = format.samplesPerSecond;
    state->sampleBytes = wholeBytes;
    state->declaredBytes = sampleBytes;
    state->frames = static_cast<size_t>(static_cast<uint64_t>(wholeBytes / frameBytes) * static_cast<uint64_t>(o.rate) /
                                        format.samplesPerSecond);
    if (o.live) mimosa_audio_define(state->id);
    o.buffers.insert(state.get());
    return std::unique_ptr<SoundBuffer>(new SoundBuffer(std::move(state)));
}

SoundBuffer::SoundBuffer(std::unique_ptr<State> state) : state_(std::move(state)) {}

SoundBuffer::~SoundBuffer() {
    Output& o = output();
    if (o.live) mimosa_audio_free(state_->id);
    o.buffers.erase(state_.get());
}

bool SoundBuffer::fill(const void* samples, uint32_t sampleBytes, std::string* error) {
    State& s = *state_;
    if (!detail::checkFillSize(sampleBytes, s.declaredBytes, error)) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(samples);
    if (output().live)
        handOver(s, bytes);
    else
        s.waiting.assign(bytes, bytes + s.sampleBytes);
    return true;
}

void SoundBuffer::rewind() {
    if (!output().live) return;
    const bool was = mimosa_audio_sounding(state_->id) != 0;
    mimosa_audio_stop(state_->id);
    if (was) mimosa_audio_play(state_->id, state_->looping ? 1 : 0);
}

void SoundBuffer::play(bool looping) {
    state_->looping = looping;
    state_->wantsLoop = looping;
    if (output().live) mimosa_audio_play(state_->id, looping ? 1 : 0);
}

void SoundBuffer::stop() {
    state_->wantsLoop = false;
    if (output().live) mimosa_audio_stop(state_->id);
}

bool SoundBuffer::playing() const {
    return output().live && mimosa_audio_sounding(state_->id) != 0;
}

size_t SoundBuffer::frames() const { return state_->frames; }

}  // namespace platform::audio

extern "C" EMSCRIPTEN_KEEPALIVE int mimosa_audio_open_context() { return mimosa_audio_open(); }

extern "C" EMSCRIPTEN_KEEPALIVE void mimosa_web_audio_started(int rate) { platform::audio::contextStarted(rate); }
