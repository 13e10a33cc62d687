/*
 * Runs a program without a shell, sends its output to files and hands back the exit status and
 * text, together with the file, folder and PNG helpers that tests check results with. runGame ties
 * the parts together: a TempDir holds the two output files, a Child runs the program to its end,
 * and the files are read only after wait has returned. Child keeps the process id and a reaped
 * flag, so a finished process is collected once and not signalled afterwards.
 */
#include "HostRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/Image.h"

extern char** environ;

namespace fs = std::filesystem;

namespace hosttest {

namespace {

// Starts from this process's own environment and applies the changes through a map, so a changed
// variable replaces the inherited one instead of appearing twice.
std::vector<std::string> childEnvironment(const std::map<std::string, std::optional<std::string>>& changes) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Only the first '=' separates name from value: "A=b=c" gives the name A and the value
        // "b=c".
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : changes) {
        if (value)
            vars[name] = *value;
        else
            vars.erase(name);
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
    return out;
}

}  // namespace

Child::Child(const std::string& program, const std::vector<std::string>& args,
             const std::map<std::string, std::optional<std::string>>& env, const std::string& outPath,
             const std::string& errPath, const std::string& workDir) {
    std::vector<std::string> argStrings = {program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers are taken only once argStrings is complete, because adding to the vector could
    // move the strings they point into. envStrings below follows the same rule, and both must live
    // until the spawn call.
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = childEnvironment(env);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    // No shell in between: arguments reach the program exactly as given.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // File actions run in the child in the order they are added, so relative output paths are
    // opened before the change of folder below.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    pid_t pid = 0;
    // A failed spawn leaves pid_ at -1, which is what started() tests.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
}

Child::~Child() {
    if (pid_ > 0 && !reaped_) {
        // SIGKILL cannot be caught or ignored, so the wait that follows does not depend on the
        // child's cooperation.
        kill(pid_, SIGKILL);
        wait();
    }
}

int Child::wait() {
    if (pid_ <= 0) return -1;
    if (!reaped_) {
        int status = 0;
        // A signal arriving in the test process can interrupt waitpid; that is no result, so the
        // call is repeated.
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
        // Once reaped, the process id may be given to another process. The flag keeps signal() and
        // the destructor from hitting it, and lets later calls return the stored status.
        reaped_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return status_;
}

void Child::signal(int sig) {
    if (pid_ > 0 && !reaped_) kill(pid_, sig);
}

RunResult runGame(const std::vector<std::string>& args, const std::map<std::string, std::optional<std::string>>& env,
                  const std::string& workDir, const std::string& program) {
    RunResult result;
    TempDir io;
    const std::string outPath = io.file("stdout"), errPath = io.file("stderr");
    const std::string prog = program.empty() ? std::string(CORALNEST_BINARY) : program;
    Child child(prog, args, env, outPath, errPath, workDir);
    if (!child.started()) {
        result.err = "cannot start " + prog;
        return result;
    }
    result.exitCode = child.wait();
    result.out = readText(outPath);
    result.err = readText(errPath);
    return result;
}

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "coralnest-hosts-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards.
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code form reports failure without throwing, which matters inside a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so callers can poll a file that does
    // not exist yet.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool fileExists(const std::string& path) { return fs::exists(path); }

bool loadPng(const std::string& path, std::vector<unsigned char>& rgba, int& width, int& height) {
    const std::string bytes = readText(path);
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    std::vector<uint8_t> pixels;
    if (!eng::decodePng(data, pixels, width, height)) return false;
    rgba.assign(pixels.begin(), pixels.end());
    return true;
}

// Expects four bytes per pixel and ignores the fourth. One black and one white pixel have
// brightness 0 and 255: the mean is 127.5, the mean square 32512.5, and the spread the root of
// 16256.25, which is 127.5.
void pictureStats(const std::vector<unsigned char>& rgba, double& spread, std::size_t& colours) {
    double sum = 0, sumSq = 0;
    std::set<uint32_t> seen;
    const std::size_t n = rgba.size() / 4;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char* p = &rgba[i * 4];
        const double lum = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        sum += lum;
        sumSq += lum * lum;
        // The cap bounds the set's memory; a picture with more colours reports 100000.
        if (seen.size() < 100000) seen.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
    const double mean = n ? sum / double(n) : 0;
    // Rounding can push the variance of an even picture slightly below zero, and the square root
    // of that would be NaN.
    spread = n ? std::sqrt(std::max(0.0, sumSq / double(n) - mean * mean)) : 0;
    colours = seen.size();
}

}  // namespace hosttest
