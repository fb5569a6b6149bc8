// Runs a command line through the shell and collects its exit status and output, for the
// tests that drive mimosa-capture and mimosa-rush as a player would; a fresh folder, and an
// environment variable pointed elsewhere for one scope.
#pragma once

#include <cstdlib>
#include <string>

namespace testing_support {

struct CommandResult {
    int status = -1;     // exit status, or -1 when the command did not exit normally
    std::string output;  // stdout and stderr, interleaved
};

CommandResult runCommand(const std::string& commandLine);

// The start of a command line that runs the rest inside a virtual X server of its own
// (scripts/xvfb-run.sh, safe to start side by side), with SERVER_ARGS for Xvfb.
std::string xvfbRun(const std::string& serverArgs);

// A fresh empty folder under the system's temporary folder.
std::string makeTempDir(const std::string& prefix);

// Points an environment variable somewhere else for one scope, then puts it back (or unsets
// it, when it was not set).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (old) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

}  // namespace testing_support
