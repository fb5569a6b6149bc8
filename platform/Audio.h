// Sound output: the one output of the process and sound buffers that each hold a whole
// sample and play it once or looping, each on its own. Reading WAV files is the engine's
// business; this layer only takes PCM samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::audio {

namespace detail {
struct CheckedFormat;
}

// A WAV file's format record, as the file stores it (18 bytes of fields), and for the
// extensible form the format its sub-format GUID names.
struct WaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;  // for the extensible form, the container size
    uint16_t extraSize = 0;
    // Extensible form only: the format tag its sub-format GUID stands for (the GUID's first
    // two bytes, when the rest is the standard suffix); 0 when unknown or absent.
    uint16_t subFormat = 0;
};

inline constexpr uint16_t kFormatPcm = 1;
inline constexpr uint16_t kFormatFloat = 3;
inline constexpr uint16_t kFormatExtensible = 0xFFFE;

enum class OutputState {
    Closed,  // openOutput has not run (or closeOutput has): buffers convert, but nothing plays
    Open,    // a real device
    Silent,  // no usable device: a null output consumes the mix, or nothing was opened
};

struct OutputInfo {
    OutputState state = OutputState::Closed;
    std::string driver;  // the system's audio driver in use, empty when nothing is open
    int rate = 44100;    // the mix's format: signed 16-bit, interleaved
    int channels = 2;
};

// Opens the process's one output on the system's default device. Without a real device the
// reason is said once on stderr ("...; the game runs silent") and playing is harmless.
// Returns the state reached.
OutputState openOutput();
// The same open on a thread of its own, begun by startDeferredOpen() or by the first call
// that reports the output (outputInfo, bufferCounts, openOutput), whichever comes first;
// those calls wait for it. A buffer played before it has opened starts once it has: playing
// never waits for the open. Start-up opens this way and gives the go once its first frame is
// on screen, so that opening the device is not paid before the first picture. closeOutput
// calls off an open that has not begun and waits for one under way.
void openOutputDeferred();
void startDeferredOpen();
// The output is about to be closed: a deferred open that has not begun is called off, and one
// under way stops at its next step (between two of the mixer's libraries, or before the
// device), so that it ends while the caller shuts the rest down. closeOutput still waits for it.
void callOffDeferredOpen();
// Stops every buffer and closes the output. Buffers may outlive it; they no longer sound.
void closeOutput();
OutputInfo outputInfo();

// Receives every block the output mixes (interleaved signed 16-bit samples, count values),
// on the audio thread, while the output is open. An empty function removes the tap. For
// tests and tools that check what was heard (the browser build has none: see platform/web/Audio.cpp).
using OutputTap = std::function<void(const int16_t* samples, size_t count)>;
void setOutputTap(OutputTap tap);

// Buffers alive and buffers sounding right now, across the process.
struct BufferCounts {
    int alive = 0;
    int playing = 0;
};
BufferCounts bufferCounts();

// One whole sample. Made from a WAV format record: integer PCM of 8 (unsigned), 16, 24 or 32
// bits (signed) or 32-bit float, as a plain tag or as the extensible form's sub-format; one
// or two channels; any rate the backend can play (8,000 to 96,000 Hz at least). Compressed
// formats and more than two channels are refused. Callable from any thread; one buffer is
// used by one thread at a time.
class SoundBuffer {
public:
    // A buffer for sampleBytes bytes of the given format, holding silence until filled. Null,
    // with the reason in error, when the format cannot be converted or holds no whole frame.
    static std::unique_ptr<SoundBuffer> create(const WaveFormat& format, uint32_t sampleBytes,
                                               std::string* error);
    ~SoundBuffer();  // stops it first: the mixer never reads freed samples
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Converts the sample (the sampleBytes given to create; a trailing partial frame is
    // dropped) into the buffer. False, with the reason in error, when the size differs or
    // the conversion fails; the buffer then keeps its silence.
    bool fill(const void* samples, uint32_t sampleBytes, std::string* error);

    // The next play starts at the first sample; a buffer that is sounding starts over now.
    void rewind();
    // Starts the buffer; one that is already sounding goes on where it is.
    void play(bool looping);
    // Stops it; the next play starts over.
    void stop();
    bool playing() const;

    // The converted sample: frames of the output format.
    size_t frames() const;

    struct State;  // defined and used only inside the platform layer

private:
    explicit SoundBuffer(std::unique_ptr<State> state);
    // The backend's part of create, given a format that passed the checks every backend
    // makes (platform/common/Audio.h).
    static std::unique_ptr<SoundBuffer> make(const WaveFormat& format, const detail::CheckedFormat& checked,
                                             uint32_t sampleBytes, std::string* error);
    std::unique_ptr<State> state_;
};

}  // namespace platform::audio
