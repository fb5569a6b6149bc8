// The sound mixer loaded at run time: what a missing library or call reports, and the output
// and its buffers without a mixer.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/sdl/MixerLibrary.h"
#include "support/Process.h"

namespace mixer = platform::audio::mixer;

namespace {

constexpr char kNoSuchLibrary[] = "libmimosa-no-such-mixer.so.0";

int loadedObjects() {
    int count = 0;
    dl_iterate_phdr([](dl_phdr_info*, size_t, void* data) { return ++*static_cast<int*>(data), 0; }, &count);
    return count;
}

bool loaded(const std::string& name) {
    void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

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

// In a fresh process, where nothing has loaded the mixer yet: loaded in loadOrder's order, each
// step adds one library, the mixer last, so that a quit between steps waits for one library.
TEST(MixerLibraryDeathTest, TheLoadOrderAddsOneLibraryAtATime) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::vector<std::string> order = mixer::loadOrder(mixer::kLibrary);
            bool fine = order.size() > 1 && order.back() == mixer::kLibrary;
            for (const std::string& name : order) {
                const int before = loadedObjects();
                if (!dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL) || loadedObjects() != before + 1) {
                    std::fprintf(stderr, "%s added %d libraries\n", name.c_str(), loadedObjects() - before);
                    fine = false;
                }
            }
            // What is loaded now is left out, and so is what it needs.
            fine = fine && mixer::loadOrder(mixer::kLibrary).empty() && mixer::loadOrder("libc.so.6").empty();
            std::exit(fine ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A load called off between two libraries stops there and says so; a later one carries on.
TEST(MixerLibraryDeathTest, ALoadCalledOffStopsBetweenLibrariesAndALaterOneCarriesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::vector<std::string> order = mixer::loadOrder(mixer::kLibrary);
            constexpr size_t kWanted = 3;
            size_t asked = 0;
            std::string error;
            const mixer::Functions* calledOff =
                mixer::functions(&error, [&asked] { return asked++ < kWanted; });
            bool fine = calledOff == nullptr && error.find("called off") != std::string::npos &&
                        order.size() > kWanted && asked == kWanted + 1;
            for (size_t i = 0; fine && i < order.size(); ++i)
                if (loaded(order[i]) != (i < kWanted)) {
                    std::fprintf(stderr, "%s is %sloaded\n", order[i].c_str(), i < kWanted ? "not " : "");
                    fine = false;
                }
            const mixer::Functions* later = mixer::functions(&error);
            fine = fine && later != nullptr && later == mixer::load(mixer::kLibrary, &error);
            std::exit(fine ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Files named like the mixer's libraries but broken, found first (LD_LIBRARY_PATH is read at
// each call): nothing crashes, and each is passed over for the next folder's file.
TEST(MixerLibraryDeathTest, BrokenLibraryFilesAreReadSafely) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder = testing_support::makeTempDir("mimosa-mixer-order-");
    const std::string real = "/lib/x86_64-linux-gnu/libfluidsynth.so.3";
    std::string head(4096, '\0');
    {
        std::ifstream in(real, std::ios::binary);
        ASSERT_TRUE(in.read(head.data(), static_cast<std::streamsize>(head.size()))) << real;
    }
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"libmodplug.so.1", ""},                        // empty
        {"libfluidsynth.so.3", head.substr(0, 40)},     // cut inside the header
        {"libvorbisfile.so.3", head},                   // headers whose sections lie past the end
        {"libopusfile.so.0", std::string("\x7f" "ELF") + std::string(60, '\xff')},  // nonsense sizes
    };
    for (const Case& c : cases) std::ofstream(folder + "/" + c.name, std::ios::binary) << c.bytes;
    EXPECT_EXIT(
        {
            setenv("LD_LIBRARY_PATH", folder.c_str(), 1);
            const std::vector<std::string> order = mixer::loadOrder(mixer::kLibrary);
            bool fine = !order.empty() && order.back() == mixer::kLibrary;
            for (const Case& c : cases) fine = fine && std::count(order.begin(), order.end(), c.name) == 1;
            std::exit(fine ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}
