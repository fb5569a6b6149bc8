// The labels' face in the page: IPAexGothic, the file the Linux package depends on, shipped in
// the data folder (the page has no font mapper to ask). FreeType sizes and renders it as on
// Linux (platform/freetype/Font.cpp), where the same face stands in for the requested one.
#include "platform/Font.h"

namespace platform::font {

std::unique_ptr<Font> Font::open(const Request& request, std::string* error, std::function<void()>* deferred) {
    if (deferred) *deferred = nullptr;
    const std::vector<Candidate> shipped{{"/data/fonts/ipaexg.ttf", "IPAexGothic", 0, true}};
    std::string why;
    return openFirst(request, shipped, &why, error, nullptr, nullptr);
}

}  // namespace platform::font
