// P4, start-up to the first presented frame: a fresh process of the game's own start-up
// (mimosa-first-frame: window, device, default sheet, input, debug text, audio, engine and
// title scene, the first frame) against a fresh process of the smallest SDL program that
// presents a frame (sdl-first-frame: window, renderer, one present). Both say "presented" on
// stdout after their present; each side's time runs from before the spawn to that line. Each
// iteration runs one of each, in alternating order. Headless always; under a display (DISPLAY
// set, e.g. inside xvfb-run) the same pair again on the real window. The game remembers its
// font choice between starts (in its cache folder): remembered_font:1 is every start but the
// first, remembered_font:0 a first start, which loads fontconfig's configuration.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Paired.h"

extern char** environ;

namespace {

// Environment of the child: ours with the given variables set ("NAME=value") or removed ("NAME").
std::vector<std::string> childEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool changed = false;
        for (const std::string& c : changes) {
            const std::string name = c.substr(0, c.find('='));
            changed |= entry.compare(0, name.size() + 1, name + "=") == 0;
        }
        if (!changed) env.push_back(entry);
    }
    for (const std::string& c : changes)
        if (c.find('=') != std::string::npos) env.push_back(c);
    return env;
}

// Milliseconds from the spawn to the child's "presented" line; negative when it never came
// (within 30 s) or the child failed. The child is always waited for.
double timeToFirstFrame(const std::string& program, const std::vector<std::string>& args,
                        const std::vector<std::string>& env, std::string* error) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return -1;
    }
    // Spawned rather than forked: a fork copies the page tables of this process, which grows
    // with each benchmark that ran before, and would add that to both sides.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addchdir_np(&actions, MIMOSA_DATA);
    const auto t0 = bench::Clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        *error = "cannot start " + program + ": " + std::strerror(spawned);
        return -1;
    }
    std::string seen;
    double ms = -1;
    const auto deadline = t0 + std::chrono::seconds(30);
    while (ms < 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - bench::Clock::now());
        if (left.count() <= 0) break;
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[64];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        seen.append(buffer, static_cast<size_t>(got));
        if (seen.find("presented\n") != std::string::npos)
            ms = bench::millisecondsBetween(t0, bench::Clock::now());
    }
    if (ms < 0) kill(pid, SIGKILL);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (ms < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = program + " did not present a frame and exit cleanly (status " + std::to_string(status) + ")";
        return -1;
    }
    return ms;
}

// A cache folder of the benchmark's own for the game's runs. When the font's choice is not to
// be remembered, the game's own file goes before each run; fontconfig's caches stay, as on a
// player's first start.
struct GameCache {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mimosa-bench-startup-cache-" + std::to_string(getpid()));
    bool remembered = true;
    ~GameCache() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void forget() const {
        std::error_code ignored;
        std::filesystem::remove_all(folder / "mimosa-rush", ignored);
    }
    std::string variable() const { return "XDG_CACHE_HOME=" + folder.string(); }
};

void runPairs(benchmark::State& state, const std::vector<std::string>& gameArgs,
              const std::vector<std::string>& gameEnv, const std::vector<std::string>& sdlEnv,
              const GameCache& cache, double goal) {
    bench::Pairs pairs;
    bool gameFirst = true;
    std::string error;
    for (auto _ : state) {
        double game = 0, sdl = 0;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == gameFirst) {
                if (!cache.remembered) cache.forget();
                game = timeToFirstFrame(MIMOSA_FIRST_FRAME, gameArgs, gameEnv, &error);
            }
            else
                sdl = timeToFirstFrame(MIMOSA_SDL_FIRST_FRAME, {}, sdlEnv, &error);
        }
        if (game < 0 || sdl < 0) {
            state.SkipWithError(error.c_str());
            return;
        }
        gameFirst = !gameFirst;
        pairs.add(game, sdl);
        state.SetIterationTime(game / 1000);
    }
    pairs.report(state, "", goal);
}

void BM_P4_StartupHeadless(benchmark::State& state) {
    GameCache cache;
    cache.remembered = state.range(0) != 0;
    runPairs(state, {"--headless"}, childEnvironment({"SDL_AUDIODRIVER", "SDL_VIDEODRIVER", cache.variable()}),
             childEnvironment({"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}), cache, 3.0);
}

void BM_P4_StartupOnDisplay(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display (run inside xvfb-run -a for this figure)");
        return;
    }
    // The game as a player starts it: no driver named, its own choice of x11, the default
    // sound device (and the fallback when there is none); dialogs off, as in every test.
    GameCache cache;
    cache.remembered = state.range(0) != 0;
    runPairs(state, {}, childEnvironment({"SDL_AUDIODRIVER", "SDL_VIDEODRIVER", "MIMOSA_NO_DIALOGS=1", cache.variable()}),
             childEnvironment({"SDL_VIDEODRIVER=x11"}), cache, 1.5);
}

}  // namespace

BENCHMARK(BM_P4_StartupHeadless)->Name("P4/startup_headless")->ArgName("remembered_font")->Arg(1)->Arg(0)
    ->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_P4_StartupOnDisplay)->Name("P4/startup_xvfb")->ArgName("remembered_font")->Arg(1)->Arg(0)
    ->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
