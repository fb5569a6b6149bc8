// The SDL2_mixer calls the sound output makes, as pointers that MixerLibrary.cpp fills from
// the library loaded at run time. <SDL_mixer.h> gives the types and prototypes only: nothing
// links the library.
#pragma once

#include <SDL_mixer.h>

#include "platform/sdl/MixerLibrary.h"

namespace platform::audio::mixer {

// X(name) for each Mix_name the table holds. Mix_PlayChannel is a function only since 2.6 (a
// macro over Mix_PlayChannelTimed before), and Mix_GetError is SDL_GetError: neither is in it.
#define MIMOSA_MIXER_FUNCTIONS(X) \
    X(OpenAudioDevice)            \
    X(CloseAudio)                 \
    X(AllocateChannels)           \
    X(SetPostMix)                 \
    X(PlayChannelTimed)           \
    X(HaltChannel)                \
    X(Playing)

struct Functions {
#define MIMOSA_MIXER_POINTER(name) decltype(&Mix_##name) name = nullptr;
    MIMOSA_MIXER_FUNCTIONS(MIMOSA_MIXER_POINTER)
#undef MIMOSA_MIXER_POINTER

    // Mix_PlayChannel's meaning: no time limit.
    int PlayChannel(int channel, Mix_Chunk* chunk, int loops) const {
        return PlayChannelTimed(channel, chunk, loops, -1);
    }
};

}  // namespace platform::audio::mixer
