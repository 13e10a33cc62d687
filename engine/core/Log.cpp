/*
 * Formats printf-style messages and hands each finished line to up to three outputs: stderr, a
 * file opened for appending, and a callback. All outputs hang on one shared state that the setters
 * change and logLine reads. That state is made on first use, with stderr as the default output, so
 * logging works before any setter has run.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace eng {

namespace {

struct LogState {
    bool toStderr = true;
    std::FILE* file = nullptr;
    std::function<void(const std::string&)> sink;
    bool inSink = false;  // a sink that logs must not recurse for ever
};

LogState& state() {
    // Never destroyed: destructors that run at exit may still log.
    static union Holder {
        LogState s;
        // A union does not construct or destroy its member by itself: the LogState is built here
        // by hand, and the empty destructor leaves it alive.
        Holder() : s() {}
        ~Holder() {}
    } holder;
    return holder.s;
}

std::string formatMessage(const char* format, va_list args) {
    if (!format) return {};
    char small[512];
    va_list copy;
    // vsnprintf uses up the list it reads, so the first pass gets a copy and args stays fresh for
    // the second.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return "(unprintable log message)";
    // n leaves out the final zero: 511 characters still fit, 512 go to the heap with 513 bytes.
    if (std::size_t(n) < sizeof small) return std::string(small, std::size_t(n));
    std::vector<char> big(std::size_t(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), std::size_t(n));
}

}  // namespace

void logLine(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = formatMessage(format, args);
    va_end(args);

    std::string line = tag ? tag : "";
    line += ": ";
    line += message;

    LogState& s = state();
    if (s.toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    if (s.file) {
        std::fprintf(s.file, "%s\n", line.c_str());
        std::fflush(s.file);  // the line must survive a crash right after it
    }
    if (s.sink && !s.inSink) {
        // Lines logged from inside the sink still reach stderr and the file.
        s.inSink = true;
        auto sink = s.sink;  // a copy: the sink may replace itself
        sink(line);
        s.inSink = false;
    }
}

void setLogFile(const std::string& path) {
    LogState& s = state();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (path.empty()) return;
    s.file = std::fopen(path.c_str(), "a");
    if (!s.file) logLine("coralnest", "log: cannot open the log file '%s'", path.c_str());
}

void setLogToStderr(bool enabled) { state().toStderr = enabled; }

void setLogSink(std::function<void(const std::string&)> sink) { state().sink = std::move(sink); }

}  // namespace eng
