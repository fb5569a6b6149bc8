// The page's pictures decoded ahead (platform/web/Picture.h), run on Node.js with the page's own
// platform layer: a file of texels is taken only for the very picture and storage it was made
// from, and anything else beside a picture is passed over for the decoder's own pixels.
//
//   node picture-ahead-test.js PICTURE OTHER-PICTURE WORK-FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/web/Picture.h"

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok) ++failures;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool same(const platform::web::Picture& a, const platform::web::Picture& b) {
    return a.width == b.width && a.height == b.height && a.pitch == b.pitch && a.rows == b.rows &&
           a.opaque == b.opaque && a.argb == b.argb;
}

platform::web::Picture decode(const std::string& path, bool powerOfTwo, std::string* error = nullptr) {
    platform::web::Picture p;
    std::string why;
    if (!platform::web::decodePicture(path, &p, &why, powerOfTwo) && error) *error = why;
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: picture-ahead-test PICTURE OTHER-PICTURE WORK-FOLDER\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const std::string work = argv[3];
    fs::create_directories(work);
    const std::string picture = work + "/picture.png", other = work + "/other.png";
    fs::copy_file(argv[1], picture, fs::copy_options::overwrite_existing);
    fs::copy_file(argv[2], other, fs::copy_options::overwrite_existing);
    fs::remove(picture + ".texels");
    fs::remove(other + ".texels");

    // The decoder's own pixels, with nothing beside the files.
    const platform::web::Picture plain = decode(picture, true), plainFlat = decode(picture, false);
    const platform::web::Picture otherPlain = decode(other, true);
    check(plain.width > 0 && otherPlain.width > 0, "both pictures decode");

    const std::string source = readBytes(picture);
    const std::string texels = platform::web::encodeDecodedPicture(plain, source, true);
    writeBytes(picture + ".texels", texels);
    check(same(decode(picture, true), plain), "texels made from the picture give its very pixels");

    // A texel changed in the file shows: the texels are what is taken.
    std::string marked = texels;
    marked[marked.size() - 4] ^= 0x01;
    writeBytes(picture + ".texels", marked);
    const platform::web::Picture taken = decode(picture, true);
    check(!same(taken, plain) && taken.width == plain.width, "the file of texels is taken, not the decoder's pixels");

    // Texels beside a picture they were not made from, for another storage, or damaged.
    writeBytes(other + ".texels", texels);
    check(same(decode(other, true), otherPlain), "texels of another picture are passed over");
    writeBytes(picture + ".texels", texels);
    check(same(decode(picture, false), plainFlat), "texels for a texture's storage are passed over for a plain picture");
    struct Damage {
        const char* what;
        std::string bytes;
    };
    const Damage damaged[] = {
        {"an empty file", ""},
        {"a file cut in its header", texels.substr(0, 30)},
        {"a file cut in its texels", texels.substr(0, texels.size() - 1)},
        {"a byte past its texels", texels + '\0'},
        {"another magic word", "MRTEXEL2" + texels.substr(8)},
    };
    for (const Damage& d : damaged) {
        writeBytes(picture + ".texels", d.bytes);
        check(same(decode(picture, true), plain), std::string(d.what) + " is passed over");
    }
    // A storage over the limit is refused in the decoder's words, texels or not.
    writeBytes(picture + ".texels", texels);
    platform::web::Picture limited;
    std::string error;
    const bool loaded = platform::web::decodePicture(picture, &limited, &error, true, 16);
    check(!loaded && error.find("larger than the renderer's limit of 16") != std::string::npos,
          "a storage over the limit is refused as without texels (" + error + ")");
    return failures == 0 ? 0 : 1;
}
