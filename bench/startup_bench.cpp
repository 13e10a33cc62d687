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

void BM_StartToFirstHomeFrame(benchmark::State& state) {
    measure(state, {"--headless", "--frames", "2"}, "first-home-frame-ms");
}
BENCHMARK(BM_StartToFirstHomeFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_HomeToFirstPlayFrame(benchmark::State& state) {
    measure(state, {"--headless", "--frames", "203", "--script", "@tap.txt"}, "home-to-play-ms");
}
BENCHMARK(BM_HomeToFirstPlayFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Two minutes of game time with the bot playing, drawn offscreen at 800 x 480.
void BM_PeakMemoryInPlay(benchmark::State& state) {
    double peak = 0;
    for (auto _ : state) {
        const std::map<std::string, double> t =
            runGame({"--headless", "--autoplay", "--seed", "12", "--date", "5/1/2016", "--frames", "7200"});
        auto it = t.find("peak-rss-mb");
        if (it == t.end()) {
            state.SkipWithError("the game did not report its memory (did it run?)");
            return;
        }
        peak = it->second;
        state.SetIterationTime(1.0);
    }
    state.counters["peak_rss_mb"] = peak;
}
BENCHMARK(BM_PeakMemoryInPlay)->UseManualTime()->Iterations(1);

}  // namespace
