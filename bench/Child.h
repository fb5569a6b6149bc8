// Fresh processes for the benchmarks that time whole programs: spawned (not forked: a fork
// copies the page tables of this process, which grows with each benchmark that ran before,
// and would add that to both sides), stdout read for a marker line, always waited for.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Environment of a child: ours with the given variables set ("NAME=value") or removed ("NAME").
std::vector<std::string> childEnvironment(const std::vector<std::string>& changes);

struct ChildRun {
    double markerMs = -1;  // from the spawn to the marker line; -1 when it never came
    double exitMs = -1;    // from the spawn to the child's exit
    double peakMegabytes = 0;  // the child's peak resident set (its maximum RSS)
    int status = -1;       // the wait status; a clean exit is WIFEXITED with 0
};

// Runs program with args and env in folder, stderr to /dev/null; marker (when not empty) is a
// line the child prints on stdout. A child still running after timeoutSeconds is killed.
// False, with the reason in error, when it could not start, was killed or did not exit with 0
// (or never printed the marker).
bool runChild(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& env, const std::string& folder, const std::string& marker,
              int timeoutSeconds, ChildRun* run, std::string* error);

}  // namespace bench
