// The sound mixer loaded at run time: what a missing library or call reports, and the output
// and its buffers without a mixer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/sdl/MixerLibrary.h"

namespace mixer = platform::audio::mixer;

namespace {

constexpr char kNoSuchLibrary[] = "libmimosa-no-such-mixer.so.0";

}  // namespace

TEST(MixerLibrary, AFailedLoadNamesTheLibraryAndTheReason) {
    struct Case {
        const char* library;
        std::vector<std::string> parts;  // what the error must say
    };
    // libm is there but has none of the mixer's calls: the first one looked up is named, with
    // dlerror()'s reason.
    const Case cases[] = {
        {kNoSuchLibrary,
         {std::string("cannot load the sound mixer ") + kNoSuchLibrary + ": " + kNoSuchLibrary +
          ": cannot open shared object file"}},
        {"libm.so.6",
         {"the sound mixer libm.so.6 lacks Mix_OpenAudioDevice: ",
          "undefined symbol: Mix_OpenAudioDevice"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        std::string error;
        EXPECT_EQ(mixer::load(c.library, &error), nullptr);
        for (const std::string& part : c.parts)
            EXPECT_NE(error.find(part), std::string::npos) << "\"" << part << "\" in: " << error;
    }
}

TEST(MixerLibrary, TheMixerLoadsOnceForTheProcess) {
    std::string error;
    const mixer::Functions* first = mixer::load(mixer::kLibrary, &error);
    ASSERT_NE(first, nullptr) << error;
    EXPECT_EQ(mixer::load(mixer::kLibrary, &error), first);
    // The process's own load finds the same library.
    EXPECT_EQ(mixer::functions(&error), first) << error;
}

// A fresh process (the threadsafe style runs the test in a new one), so that the process's one
// load is this missing library. Every call on the output and its buffers stays harmless, and
// the reason is said once, though the output is opened twice.
TEST(MixerLibraryDeathTest, WithoutTheMixerTheOutputIsSilentAndSaysWhyOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            mixer::useLibrary(kNoSuchLibrary);
            platform::audio::WaveFormat format;
            format.formatTag = platform::audio::kFormatPcm;
            format.channels = 1;
            format.samplesPerSecond = 44100;
            format.bitsPerSample = 16;
            format.blockAlign = 2;
            auto buffer = platform::audio::SoundBuffer::create(format, 200, nullptr);
            const auto state = platform::audio::openOutput();
            const auto info = platform::audio::outputInfo();
            bool harmless = buffer != nullptr;
            if (buffer) {
                const std::vector<unsigned char> samples(200, 0x40);
                harmless = buffer->fill(samples.data(), 200, nullptr);
                buffer->play(true);
                buffer->rewind();
                harmless = harmless && !buffer->playing() &&
                           platform::audio::bufferCounts().playing == 0;
                buffer->stop();
            }
            platform::audio::closeOutput();
            const auto again = platform::audio::openOutput();
            if (buffer) buffer->play(false);
            harmless = harmless && (!buffer || !buffer->playing());
            buffer.reset();
            platform::audio::closeOutput();
            std::exit(state == platform::audio::OutputState::Silent &&
                              info.state == platform::audio::OutputState::Silent &&
                              info.driver.empty() && again == platform::audio::OutputState::Silent &&
                              harmless
                          ? 0
                          : 1);
        },
        testing::ExitedWithCode(0),
        "^audio: cannot load the sound mixer libmimosa-no-such-mixer\\.so\\.0: "
        "libmimosa-no-such-mixer\\.so\\.0: cannot open shared object file[^\n]*; "
        "the game runs silent\n$");
}
