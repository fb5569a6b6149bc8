// Textures by name: loading, texture coordinates and the shared registry.
#include "engine/render/Texture.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/core/EngineContext.h"
#include "engine/render/GraphicsDevice.h"
#include "platform/Gfx.h"

namespace brindle {

float storageSizeFor(float imageSize) {
    // The device's own rule, so that texture coordinates divide by the size it stored.
    return static_cast<float>(platform::gfx::powerOfTwoAtLeast(static_cast<int>(std::ceil(imageSize))));
}

std::string texturePath(const std::string& name) { return "texture/" + name; }

void prefetchTextures(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (engineContext && engineContext->textureRegistry->entries.count(name)) continue;
        platform::gfx::prefetchPicture(texturePath(name));
    }
}

Texture* Texture::create(const std::string& name, std::string* problem) {
    Texture* t = makeRegistered<Texture>();
    const std::string path = texturePath(name);
    platform::gfx::ImageInfo info;
    std::string error;
    t->deviceTexture = device->loadTexture(path, &info, &error);
    if (!error.empty())
        *problem = "texture: cannot load \"" + path + "\": " + error;
    else if (!info.warning.empty())
        *problem = "texture: \"" + path + "\": " + info.warning + "; the game goes on with what was read";
    t->imageWidth = static_cast<float>(info.imageWidth);
    t->imageHeight = static_cast<float>(info.imageHeight);
    t->storageWidth = storageSizeFor(t->imageWidth);
    t->storageHeight = storageSizeFor(t->imageHeight);
    return t;
}

Texture* Texture::createDefault(std::unique_ptr<platform::gfx::Texture> sheet) {
    Texture* t = makeRegistered<Texture>();
    t->deviceTexture = std::move(sheet);
    t->imageWidth = t->storageWidth = 512.0f;
    t->imageHeight = t->storageHeight = 2048.0f;
    return t;
}

Texture::~Texture() = default;

UvRect Texture::uvRect(const Rect& s) const {
    return UvRect{s.x / storageWidth, s.y / storageHeight, (s.x + s.width) / storageWidth,
                  (s.y + s.height) / storageHeight};
}

Texture* TextureRegistry::get(const std::string& name) {
    auto it = entries.find(name);
    if (it != entries.end()) return it->second;
    std::string problem;
    Texture* t = Texture::create(name, &problem);
    if (!problem.empty() && reported_.insert(name).second) std::fprintf(stderr, "%s\n", problem.c_str());
    entries.emplace(name, t);
    t->retain();
    return t;
}

void TextureRegistry::registerDefault(std::unique_ptr<platform::gfx::Texture> sheet) {
    Texture* t = Texture::createDefault(std::move(sheet));
    entries.emplace("default", t);
    t->retain();
}

const Texture* TextureRegistry::defaultSheet() const {
    auto it = entries.find("default");
    return it != entries.end() ? it->second : nullptr;
}

void TextureRegistry::purgeUnused() {
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second->referenceCount == 2) {
            // Nothing but the registries holds it, and the sweep deletes it at the tick's end:
            // its picture (megabytes in the renderer) goes now, so that the scene entering in
            // this tick loads its own pictures without it beside them.
            it->second->deviceTexture.reset();
            it->second->release();
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureRegistry::releaseAll() {
    for (auto& [name, t] : entries) t->release();
    entries.clear();
}

}  // namespace brindle
