// Pictures decoded ahead of their loadTexture, each on a thread of its own, and loadTexture,
// which takes a prefetched picture or decodes one itself.
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/Gfx.h"
#include "platform/Memory.h"
#include "platform/sdl/Decode.h"
#include "platform/sdl/Device.h"
#include "platform/sdl/Threads.h"

namespace platform::gfx {
namespace {

// Pictures being decoded ahead of their loadTexture, each on an SDL thread (SDL frees its
// per-thread error text when its own threads end). A thread posts its picture, then faults in
// the memory its texture will take; it is waited for once that is done too.
struct Prefetch {
    std::string path;
    Decoded decoded;  // the thread's until it posts ready, the taker's after
    SDL_Thread* thread = nullptr;
    SDL_sem* ready = nullptr;
    std::atomic<bool> taken{false};  // its taker is waiting for the picture, or has it
    std::atomic<bool> finished{false};
    ~Prefetch() {
        SDL_WaitThread(thread, nullptr);
        SDL_DestroySemaphore(ready);
    }
};

struct Prefetches {
    std::mutex mutex;
    std::vector<std::unique_ptr<Prefetch>> pending;    // not taken yet
    std::vector<std::unique_ptr<Prefetch>> finishing;  // taken, threads still running
};

Prefetches& prefetches() {
    static Prefetches p;
    return p;
}

// The decode's size limit, before any device says its own: the default limit of every device.
constexpr int kPrefetchMaxSide = 8192;

int SDLCALL runPrefetch(void* data) {
    auto* job = static_cast<Prefetch*>(data);
    job->decoded = decode(job->path, kPrefetchMaxSide);
    // The software renderer's copy of level 0, one texel wider and taller (see Texture::level),
    // plus SDL's alignment: its pages are faulted in here rather than on the render thread,
    // unless the taker is already waiting and about to make it (faulting in two blocks at
    // once only slows both).
    const ImageInfo found = job->decoded.found;
    const bool decoded = job->decoded.error.empty();
    SDL_SemPost(job->ready);  // job->decoded is the taker's from here on
    if (decoded && !job->taken)
        memory::prepareLarge(static_cast<size_t>(found.storageWidth + 1) * (found.storageHeight + 1) * 4 + 256);
    job->finished = true;
    return 0;
}

// The picture prefetched for path, no longer pending; nothing when there is none.
std::optional<Decoded> takePrefetch(const std::string& path) {
    Prefetches& p = prefetches();
    std::unique_ptr<Prefetch> job;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        auto it = std::find_if(p.pending.begin(), p.pending.end(),
                               [&](const std::unique_ptr<Prefetch>& j) { return j->path == path; });
        if (it == p.pending.end()) return std::nullopt;
        job = std::move(*it);
        p.pending.erase(it);
    }
    job->taken = true;
    SDL_SemWait(job->ready);
    std::optional<Decoded> picture(std::move(job->decoded));
    std::lock_guard<std::mutex> lock(p.mutex);
    // Threads that are done by now are waited for; this one, if still running, later.
    std::erase_if(p.finishing, [](const std::unique_ptr<Prefetch>& j) { return j->finished.load(); });
    if (!job->finished) p.finishing.push_back(std::move(job));
    return picture;
}

}  // namespace

void prefetchPicture(const std::string& path) {
    platform::detail::settleBeforeThreads();
    memory::routeLibraryAllocations();  // SDL's first allocations may be the thread's
    Prefetches& p = prefetches();
    std::lock_guard<std::mutex> lock(p.mutex);
    for (const auto& j : p.pending)
        if (j->path == path) return;
    auto job = std::make_unique<Prefetch>();
    job->path = path;
    job->ready = SDL_CreateSemaphore(0);
    if (!job->ready) return;  // loaded when asked for
    job->thread = SDL_CreateThread(runPrefetch, "picture", job.get());
    if (job->thread) p.pending.push_back(std::move(job));
}

void dropPrefetches() {
    std::vector<std::unique_ptr<Prefetch>> pending, finishing;
    {
        Prefetches& p = prefetches();
        std::lock_guard<std::mutex> lock(p.mutex);
        pending.swap(p.pending);
        finishing.swap(p.finishing);
    }
    // Each job waits for its thread as it goes.
}

std::unique_ptr<Texture> Device::loadTexture(const std::string& path, ImageInfo* info,
                                             std::string* error) {
    // A prefetched picture is taken when it fits this device; anything else (a failure, a
    // picture over its limit or over the prefetch's) is decoded again, in this device's words.
    std::optional<Decoded> prefetched = takePrefetch(path);
    Decoded d;
    if (prefetched && prefetched->error.empty() && prefetched->found.storageWidth <= maxTextureSize_ &&
        prefetched->found.storageHeight <= maxTextureSize_)
        d = std::move(*prefetched);
    else
        d = decode(path, maxTextureSize_);
    if (!d.error.empty()) {
        if (error) *error = d.error;
        if (info) *info = d.found;
        return createTexture(1, 1);
    }
    if (info) *info = d.found;
    std::unique_ptr<Texture> t(new Texture(this, d.found.storageWidth, d.found.storageHeight, std::move(d.texels)));
    if (d.converted.opaque) {
        t->opaqueWidth_ = d.found.imageWidth;
        t->opaqueHeight_ = d.found.imageHeight;
    }
    t->impl_->contentWidth = d.converted.contentWidth;
    t->impl_->contentHeight = d.converted.contentHeight;
    // A picture is drawn at its own size first, so its SDL texture is made now, while the
    // caller is loading (start-up then waits for the font or the next picture anyway),
    // rather than in the middle of the first frame.
    // Its texels are then the renderer's to keep; this copy goes (a sheet's or a background's
    // is megabytes), and is read from the file again only if something asks for it.
    if (Texture::Impl::level(*t, 0)) {
        Texels().swap(t->texels_);
        t->impl_->texelsDropped = true;
        t->impl_->source = path;
    }
    return t;
}

}  // namespace platform::gfx
