// The page a browser build runs in (platform/web/ only): the browser runs the program's frames
// itself, one an animation frame, and a runner hands what it wrote to the page.
#pragma once

#include <functional>
#include <string>

namespace platform::page {

// Calls frame once every animation frame, from the browser's own loop, until it returns false;
// returns at once. A second call replaces the first's frame.
void runFrames(std::function<bool()> frame);

// Milliseconds on the page's high-resolution clock, fractions included.
double now();

// Sets window.mimosaCapture = {status, files, stderr}: every file under folder by its name
// relative to it, a .png as a data: URL and anything else as its UTF-8 text, and the lines the
// program wrote to stderr.
void publishFiles(int status, const std::string& folder);

// Sets window[name] to the value of json, for the page's benchmarks.
void publishValue(const std::string& name, const std::string& json);

// Lets the page ask for the program's state: Module.mimosaInspect() returns what inspect gives
// (the engine's JSON dump, for the page's tests).
void setInspector(std::function<std::string()> inspect);

}  // namespace platform::page
