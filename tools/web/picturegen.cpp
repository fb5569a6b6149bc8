// mimosa-picturegen: decodes a picture file as the browser's texture loader does and writes the
// texels beside it (FILE.texels), so that the page takes them instead of decoding the picture
// on the way to its first frame (platform/web/Picture.h). Built for Node.js with the page's own
// platform layer, so that the texels are those the page's decoder gives.
//
//   node mimosa-picturegen.js PICTURE OUT
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Files.h"
#include "platform/web/Picture.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mimosa-picturegen PICTURE OUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::web::Picture picture;
    std::string error;
    // As Device::loadTexture decodes: into a texture's power-of-two storage.
    if (!in.is_open() || !platform::web::decodePicture(argv[1], &picture, &error, true)) {
        std::fprintf(stderr, "mimosa-picturegen: %s: %s\n", argv[1], in.is_open() ? error.c_str() : "cannot read");
        return 1;
    }
    if (!platform::files::replaceFile(argv[2], platform::web::encodeDecodedPicture(picture, source, true), &error)) {
        std::fprintf(stderr, "mimosa-picturegen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
