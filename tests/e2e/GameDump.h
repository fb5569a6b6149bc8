// Helpers for the game's end-to-end tests: run mimosa-capture on the staged data with dumps
// into a fresh folder, read a frame's dump back, and find nodes in it.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

using json = nlohmann::json;

struct CaptureRun {
    std::string dir;  // holds F.json for every dumped frame F, and F.png for every shot
    int status = -1;
    std::string output;
};

// dumpFrames and shotFrames are written as dir/F.json and dir/F.png. dataHome, when given, is
// the run's --profile (its best score in dataHome/mimosa-rush/best.txt); otherwise the run
// has a fresh profile of its own.
CaptureRun runCapture(const std::string& arguments, const std::vector<int>& dumpFrames,
                      const std::vector<int>& shotFrames = {}, const std::string& dataHome = {});
json readDump(const CaptureRun& run, int frame);

// The first child of node with that name, or null.
const json* child(const json& node, const std::string& name);
std::vector<const json*> children(const json& node, const std::string& name);
std::vector<const json*> childrenOfClass(const json& node, const std::string& className);
// A node's rectangle in its parent's frame: left and bottom edges.
float bottomEdge(const json& node);
float leftEdge(const json& node);

}  // namespace e2e
