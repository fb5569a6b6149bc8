// Spawning, reading and waiting for the benchmarks' child processes.
#include "Child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Paired.h"

// Builds an environment for a child process, then runs the child with its stdout on a pipe and
// measures it. runChild starts timing just before the spawn, reads until the pipe closes or the
// deadline passes, and notes when the marker line came. It then kills a child that is late and
// reaps it for its exit time, status and peak memory. A run that fails after the spawn still
// leaves these figures in *run beside the *error text.
extern char** environ;

namespace bench {

// A change "NAME=value" replaces or adds a variable; a bare "NAME" only removes it.
std::vector<std::string> childEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool changed = false;
        for (const std::string& c : changes) {
            const std::string name = c.substr(0, c.find('='));
            // The '=' is part of the comparison, so a change to PATH leaves a variable such as
            // PATHEXT alone.
            changed |= entry.compare(0, name.size() + 1, name + "=") == 0;
        }
        if (!changed) env.push_back(entry);
    }
    for (const std::string& c : changes)
        if (c.find('=') != std::string::npos) env.push_back(c);
    return env;
}

bool runChild(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& env, const std::string& folder, const std::string& marker,
              int timeoutSeconds, ChildRun* run, std::string* error) {
    *run = ChildRun{};
    // The pointers borrow from program, args and env, which outlive the spawn; both arrays need
    // their closing null.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    // The actions run in the child before the program is loaded, so a relative program path is
    // looked up from folder.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    const auto t0 = Clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // If the parent kept this write end open, read would not report the end of the output when the
    // child exits.
    close(out[1]);
    // posix_spawn returns the error number itself, hence spawned and not errno in the message.
    if (spawned != 0) {
        close(out[0]);
        *error = "cannot start " + program + ": " + std::strerror(spawned);
        return false;
    }
    // Read until the child closes its stdout (it exits), noting when the marker came.
    std::string seen;
    const std::string line = marker + "\n";
    const auto deadline = t0 + std::chrono::seconds(timeoutSeconds);
    bool timedOut = false;
    for (;;) {
        // Worked out anew each round, so the deadline covers the whole run and not a single wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[256];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        // The output is kept whole because the marker can arrive split over two reads.
        seen.append(buffer, static_cast<size_t>(got));
        if (!marker.empty() && run->markerMs < 0 && seen.find(line) != std::string::npos)
            run->markerMs = millisecondsBetween(t0, Clock::now());
    }
    // Has to come before wait4, which has no deadline of its own.
    if (timedOut) kill(pid, SIGKILL);
    close(out[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run->exitMs = millisecondsBetween(t0, Clock::now());
    run->status = status;
    run->peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    // status is the raw wait status, so an exit code of 1 shows as 256 in the message on Linux.
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || (!marker.empty() && run->markerMs < 0)) {
        *error = program + " did not " + (marker.empty() ? "" : "say \"" + marker + "\" and ") +
                 "exit cleanly (status " + std::to_string(status) + (timedOut ? ", killed after the deadline" : "") + ")";
        return false;
    }
    return true;
}

}  // namespace bench
