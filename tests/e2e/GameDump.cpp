// The game's end-to-end helpers.
#include "e2e/GameDump.h"

#include <fstream>
#include <stdexcept>

#include "support/Process.h"

namespace e2e {

CaptureRun runCapture(const std::string& arguments, const std::vector<int>& dumpFrames,
                      const std::vector<int>& shotFrames, const std::string& dataHome) {
    CaptureRun run;
    run.dir = testing_support::makeTempDir("game");
    // Each run has a fresh profile of its own (the tool's default) unless told which to share.
    std::string command = std::string(MIMOSA_CAPTURE) + " --data " + MIMOSA_DATA + " " + arguments;
    if (!dataHome.empty()) command += " --profile '" + dataHome + "'";
    for (int f : dumpFrames) command += " --dump " + std::to_string(f) + ":" + run.dir + "/" + std::to_string(f) + ".json";
    for (int f : shotFrames) command += " --shot " + std::to_string(f) + ":" + run.dir + "/" + std::to_string(f) + ".png";
    const auto result = testing_support::runCommand(command);
    run.status = result.status;
    run.output = result.output;
    return run;
}

json readDump(const CaptureRun& run, int frame) {
    const std::string path = run.dir + "/" + std::to_string(frame) + ".json";
    std::ifstream in(path);
    if (!in) throw std::runtime_error("no dump " + path + "\n" + run.output);
    return json::parse(in);
}

const json* child(const json& node, const std::string& name) {
    for (const json& c : node["children"])
        if (c["name"] == name) return &c;
    return nullptr;
}

std::vector<const json*> children(const json& node, const std::string& name) {
    std::vector<const json*> out;
    for (const json& c : node["children"])
        if (c["name"] == name) out.push_back(&c);
    return out;
}

std::vector<const json*> childrenOfClass(const json& node, const std::string& className) {
    std::vector<const json*> out;
    for (const json& c : node["children"])
        if (c["class"] == className) out.push_back(&c);
    return out;
}

float bottomEdge(const json& node) {
    return node["position"][1].get<float>() - node["size"][1].get<float>() * node["anchor"][1].get<float>();
}

float leftEdge(const json& node) {
    return node["position"][0].get<float>() - node["size"][0].get<float>() * node["anchor"][0].get<float>();
}

}  // namespace e2e
