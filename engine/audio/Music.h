// Background music: one looping track at a time, each loaded on a thread of its own so the
// frame loop never waits for a file. The engine context owns the one Music object; it is not
// in the object registry.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/Ref.h"

namespace platform::audio {
class SoundBuffer;
}

namespace brindle {

class Music : public Ref {
public:
    Music();
    // Waits for every loading thread, then stops and frees the track.
    ~Music() override;

    // Drops the current track at once and loads "sound/bgm/" + name on a new thread, which
    // starts it looping. When play is called again before a load ends, the newer track wins:
    // the older thread frees what it made. A file that cannot be read or played is fatal.
    void play(const std::string& name);

    std::string track() const;  // the track that was started last, empty while none plays
    bool loading() const;       // some loading thread has not ended yet (main thread only)

    // Runs on a loading thread once its buffer is made, before it is handed over: lets tests
    // hold a load back. Set it before play.
    std::function<void(const std::string& name)> beforePublish;

private:
    struct Loader {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void load(uint64_t ticket, const std::string& name);
    void reapLoaders();

    mutable std::mutex mutex;  // guards buffer, trackName, latest and closing
    std::unique_ptr<platform::audio::SoundBuffer> buffer;
    std::string trackName;
    uint64_t latest = 0;  // ticket of the most recent play; only its loader may publish
    bool closing = false;
    std::list<Loader> loaders;  // main thread only
    // False once the music is gone: a load waiting for its file (main thread only) then drops it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace brindle
