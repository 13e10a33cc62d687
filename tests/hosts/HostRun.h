#pragma once
// Runs the game binary as a child process and collects what it said.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hosttest {

struct RunResult {
    int exitCode = -1;  // -1 when it did not exit normally (signal, could not start)
    std::string out, err;
};

// env: variables to set; a value of std::nullopt removes the variable.
// program: what to run instead of the game (a wrapper such as xvfb-run).
RunResult runGame(const std::vector<std::string>& args,
                  const std::map<std::string, std::optional<std::string>>& env = {}, const std::string& workDir = "",
                  const std::string& program = "");

// A process running next to the test; killed (SIGKILL) if still running when the object goes.
class Child {
public:
    // stdout and stderr go to the given files; descriptors without close-on-exec are inherited.
    Child(const std::string& program, const std::vector<std::string>& args,
          const std::map<std::string, std::optional<std::string>>& env, const std::string& outPath,
          const std::string& errPath, const std::string& workDir = "");
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool started() const { return pid_ > 0; }
    int pid() const { return pid_; }
    // Exit status, -1 when killed by a signal.
    int wait();
    void signal(int sig);

private:
    int pid_ = -1;
    bool reaped_ = false;
    int status_ = -1;
};

// A fresh, empty folder removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string readText(const std::string& path);
void writeText(const std::string& path, const std::string& text);
bool fileExists(const std::string& path);

// A run's exit status and error output, for failure messages.
inline std::string describe(const RunResult& r) { return "exit " + std::to_string(r.exitCode) + "\nstderr:\n" + r.err; }
inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Decoded PNG; false when it is not one.
bool loadPng(const std::string& path, std::vector<unsigned char>& rgba, int& width, int& height);
// Spread of the picture's brightness (standard deviation, 0..255) and its number of distinct colours.
void pictureStats(const std::vector<unsigned char>& rgba, double& spread, std::size_t& colours);

}  // namespace hosttest
