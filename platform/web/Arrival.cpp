// Data files that come after the first frame: the page fetches the second part of its data
// behind the title (index.html), and what needs one of its files waits here until it is in.
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "platform/web/Web.h"

namespace platform::files {

namespace {

struct Waiting {
    std::string path;
    std::function<void()> then;
};
std::vector<Waiting> gWaiting;

// clang-format off
// Every part of the data is in (the capture runner and the benchmark start with all of it).
EM_JS(int, mimosa_all_data_in, (), { return Module.mimosaAllDataIn ? 1 : 0; });
// clang-format on

bool there(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 || mimosa_all_data_in();
}

}  // namespace

void whenThere(const std::string& path, std::function<void()> then) {
    if (there(path)) {
        then();
        return;
    }
    gWaiting.push_back({path, std::move(then)});
}

}  // namespace platform::files

namespace platform::web {

void runArrivals() {
    if (files::gWaiting.empty()) return;
    // What a callback starts may wait for another file: those join the list for the next pump.
    std::vector<files::Waiting> waiting = std::move(files::gWaiting);
    files::gWaiting.clear();
    for (files::Waiting& w : waiting) {
        if (files::there(w.path))
            w.then();
        else
            files::gWaiting.push_back(std::move(w));
    }
}

}  // namespace platform::web
