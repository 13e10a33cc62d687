// Times the player sees, measured on the game program itself (each
// repetition is a fresh process, headless with drawing): from the start of
// main() to the end of the first home frame, from the tap on the home menu's
// play button to the end of the first play frame, and the peak resident
// memory of two minutes of play. The game prints them with --timings.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// "timing: <name> <value>" lines of one run of the game; empty when it failed.
std::map<std::string, double> runGame(std::vector<std::string> args) {
    const fs::path dir = fs::temp_directory_path() / ("coralnest-startup-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (std::string& a : args)
        if (a.rfind("@", 0) == 0) a = (dir / a.substr(1)).string();
    std::ofstream(dir / "tap.txt") << "200 tap 255 210\n";
    args.insert(args.begin(), CORALNEST_GAME_BINARY);
    args.insert(args.end(), {"--timings", "--data-dir", (dir / "data").string()});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    const std::string out = (dir / "out.txt").string();
    posix_spawn_file_actions_addopen(&io, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    std::map<std::string, double> timings;
    if (posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        std::ifstream in(out);
        std::string word, name;
        double value = 0;
        while (in >> word >> name >> value)
            if (word == "timing:") timings[name] = value;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) timings.clear();
    }
    posix_spawn_file_actions_destroy(&io);
    fs::remove_all(dir);
    return timings;
}

void measure(benchmark::State& state, const std::vector<std::string>& args, const char* timing) {
    for (auto _ : state) {
        const std::map<std::string, double> t = runGame(args);
        auto it = t.find(timing);
        if (it == t.end()) {
            state.SkipWithError("the game did not report the timing (did it run?)");
            return;
        }
        state.SetIterationTime(it->second / 1000.0);
    }
}

// Arg 0: 800x480 as ever; 1 and 2: 1600x960 drawn from the 1x and from the 2x art set.
std::vector<std::string> withArtSet(std::vector<std::string> args, int64_t set) {
    if (set != 0) args.insert(args.end(), {"--size", "1600x960", "--scale", std::to_string(set)});
    return args;
}

void BM_StartToFirstHomeFrame(benchmark::State& state) {
    measure(state, withArtSet({"--headless", "--frames", "2"}, state.range(0)), "first-home-frame-ms");
}
BENCHMARK(BM_StartToFirstHomeFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_HomeToFirstPlayFrame(benchmark::State& state) {
    measure(state, withArtSet({"--headless", "--frames", "203", "--script", "@tap.txt"}, state.range(0)),
            "home-to-play-ms");
}
BENCHMARK(BM_HomeToFirstPlayFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Two minutes of game time with the bot playing, drawn offscreen at 800 x 480 (and at 1600x960
// from each art set, with the GPU memory of the pictures the renderer uploaded).
void BM_PeakMemoryInPlay(benchmark::State& state) {
    double peak = 0, textures = 0;
    for (auto _ : state) {
        const std::map<std::string, double> t = runGame(withArtSet(
            {"--headless", "--autoplay", "--seed", "12", "--date", "5/1/2016", "--frames", "7200"}, state.range(0)));
        auto it = t.find("peak-rss-mb");
        if (it == t.end()) {
            state.SkipWithError("the game did not report its memory (did it run?)");
            return;
        }
        peak = it->second;
        if (auto tex = t.find("texture-peak-mb"); tex != t.end()) textures = tex->second;
        state.SetIterationTime(1.0);
    }
    state.counters["peak_rss_mb"] = peak;
    state.counters["texture_peak_mb"] = textures;
}
BENCHMARK(BM_PeakMemoryInPlay)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(1);

}  // namespace
