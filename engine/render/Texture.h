// Texture: one device texture with the size of the picture it came from, shared by name
// through the TextureRegistry. The picture lies in the top-left texels of a power-of-two
// texture, so texture coordinates are computed against the storage size.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace platform::gfx {
class Texture;
}

namespace brindle {

class Texture : public Ref {
public:
    // Loads "texture/" + name. A missing or broken file still gives a drawable texture
    // (1 x 1 transparent, image size 0); problem then says which file and why (the
    // registry prints it once per name).
    static Texture* create(const std::string& name, std::string* problem);
    // Wraps the default sheet loaded at start-up, taking it over; its sizes are fixed at
    // 512 x 2048.
    static Texture* createDefault(std::unique_ptr<platform::gfx::Texture> sheet);
    ~Texture() override;

    UvRect uvRect(const Rect& source) const;

    float imageWidth = 0, imageHeight = 0;
    float storageWidth = 1, storageHeight = 1;
    std::unique_ptr<platform::gfx::Texture> deviceTexture;
};

// Smallest power of two not below size (1 for sizes of 1 or less).
float storageSizeFor(float imageSize);

// The file a texture name loads: "texture/<name>", from the data folder.
std::string texturePath(const std::string& name);

// Starts decoding the named pictures beside whatever comes next, for textures a scene is
// about to ask for; the registry's get takes them as usual. Names it holds are skipped.
void prefetchTextures(const std::vector<std::string>& names);

class TextureRegistry {
public:
    Texture* get(const std::string& name);  // never null; adds no reference for the caller
    // Registers the default sheet as "default"; the entry owns it from then on.
    void registerDefault(std::unique_ptr<platform::gfx::Texture> sheet);
    // The "default" entry, or null when there is none.
    const Texture* defaultSheet() const;
    void purgeUnused();  // drops entries nobody but the two registries holds (count 2)
    void releaseAll();

    std::map<std::string, Texture*> entries;  // each retained

private:
    // Names whose load problem stderr has told: a texture is loaded again each time a scene
    // needs it after a purge, and says so once.
    std::set<std::string> reported_;
};

}  // namespace brindle
