// The browser's loop and the page's view of a run's files.
#include "platform/Page.h"

#include <emscripten.h>

namespace {

std::function<bool()> gFrame;
std::function<std::string()> gInspect;
// Keeps the last answer alive after mimosa_page_inspect returns its pointer; the next call
// overwrites it.
std::string gInspected;

void animationFrame() {
    // A frame returns true to be called again. On false, gFrame is emptied as the loop is
    // cancelled, so that a later runFrames knows to start a new one.
    if (gFrame && gFrame()) return;
    gFrame = nullptr;
    emscripten_cancel_main_loop();
}

}  // namespace

// clang-format off
EM_JS(void, mimosa_publish_files, (int status, const char* folder), {
    const root = UTF8ToString(folder);
    const files = {};
    const walk = (dir, prefix) => {
        for (const name of FS.readdir(dir)) {
            // Following these entries would make the walk recurse without end.
            if (name === "." || name === "..") continue;
            const path = dir + "/" + name, key = prefix + name;
            if (FS.isDir(FS.stat(path).mode)) { walk(path, key + "/"); continue; }
            const bytes = FS.readFile(path);
            if (name.toLowerCase().endsWith(".png")) {
                let binary = "";
                // Each byte becomes one call argument and engines cap their number, hence the
                // slices: 70000 bytes go as 32768, 32768 and 4464.
                for (let i = 0; i < bytes.length; i += 0x8000)
                    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
                files[key] = "data:image/png;base64," + btoa(binary);
            } else {
                // Bytes that are not valid UTF-8 come out as replacement characters.
                files[key] = new TextDecoder().decode(bytes);
            }
        }
    };
    try { walk(root, ""); } catch (e) {}
    window.mimosaCapture = { status: status, files: files, stderr: Module.mimosaStderr || [] };
});
EM_JS(void, mimosa_publish_value, (const char* name, const char* json), {
    window[UTF8ToString(name)] = JSON.parse(UTF8ToString(json));
});

// UTF8ToString copies the text at once, before another inspection can replace it.
EM_JS(void, mimosa_install_inspector, (), {
    Module.mimosaInspect = () => UTF8ToString(_mimosa_page_inspect());
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE const char* mimosa_page_inspect() {
    gInspected = gInspect ? gInspect() : std::string();
    return gInspected.c_str();
}

namespace platform::page {

void runFrames(std::function<bool()> frame) {
    // Read before the assignment below: with a loop already running, only its callback is swapped.
    const bool running = static_cast<bool>(gFrame);
    gFrame = std::move(frame);
    // 0 follows the browser's animation frames; false lets this call return to its caller.
    if (!running) emscripten_set_main_loop(animationFrame, 0, false);
}

double now() { return emscripten_get_now(); }

void publishFiles(int status, const std::string& folder) { mimosa_publish_files(status, folder.c_str()); }

void publishValue(const std::string& name, const std::string& json) {
    mimosa_publish_value(name.c_str(), json.c_str());
}

void setInspector(std::function<std::string()> inspect) {
    gInspect = std::move(inspect);
    mimosa_install_inspector();
}

}  // namespace platform::page
