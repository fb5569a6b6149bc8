// Background music and its loading threads.
#include "engine/audio/Music.h"

#include <system_error>

#include "engine/audio/Wave.h"
#include "platform/Audio.h"
#include "platform/Files.h"

namespace brindle {

Music::Music() = default;

Music::~Music() {
    *alive_ = false;  // a track still waiting for its file is not loaded
    {
        std::lock_guard<std::mutex> lock(mutex);
        closing = true;  // a thread still loading now frees its buffer instead of publishing
    }
    for (Loader& loader : loaders) loader.thread.join();
    loaders.clear();
    buffer.reset();  // every loader has ended: nothing else reaches it
}

void Music::play(const std::string& name) {
    std::unique_ptr<platform::audio::SoundBuffer> previous;
    uint64_t ticket = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        ticket = ++latest;
        previous = std::move(buffer);
        trackName.clear();
    }
    // Freed outside the lock: stopping a buffer waits for the mixer to let go of its samples.
    previous.reset();
    reapLoaders();
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        // The thread gets its own copy of the name: the caller's text may go away at once.
        std::thread thread([this, ticket, name, done] {
            load(ticket, name);
            done->store(true);
        });
        loaders.push_back({std::move(thread), std::move(done)});
        return;
    } catch (const std::system_error&) {
        // No thread to be had (a browser page has none): the track loads here and now, or,
        // where its file comes after the first frame (the page's second part of its data),
        // once it is there (the file loadSound reads). A newer play or the end of the music
        // meanwhile wins, as above.
    }
    platform::files::whenThere("sound/bgm/" + name, [this, ticket, name, alive = alive_] {
        if (*alive) load(ticket, name);
    });
}

void Music::load(uint64_t ticket, const std::string& name) {
    // A game that ends while its track loads (a player who quits on the title's first frame)
    // does not wait for the samples of a track nobody will hear to be converted.
    std::unique_ptr<platform::audio::SoundBuffer> made = loadSound(SoundVariant::Music, name, [this] {
        std::lock_guard<std::mutex> lock(mutex);
        return !closing;
    });
    if (!made) return;
    if (beforePublish) beforePublish(name);
    {
        // Playing under the lock, so that a newer play cannot free the buffer first: it never
        // waits for the output's own opening (a buffer played before the output has opened
        // starts once it has).
        std::lock_guard<std::mutex> lock(mutex);
        if (ticket == latest && !closing) {
            made->play(true);
            buffer = std::move(made);
            trackName = name;
            return;
        }
    }
    made.reset();  // superseded: a newer play (or the destructor) came first
}

void Music::reapLoaders() {
    for (auto it = loaders.begin(); it != loaders.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = loaders.erase(it);
        } else {
            ++it;
        }
    }
}

std::string Music::track() const {
    std::lock_guard<std::mutex> lock(mutex);
    return trackName;
}

bool Music::loading() const {
    for (const Loader& loader : loaders)
        if (!loader.done->load()) return true;
    return false;
}

}  // namespace brindle
