#pragma once
// The debug log: one line per message to stderr, and to a file when set.

#include <functional>
#include <string>

namespace eng {

// printf-style; a newline is added.
void logLine(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
#define ENG_LOG(...) ::eng::logLine("coralnest", __VA_ARGS__)

void setLogFile(const std::string& path);
void setLogToStderr(bool enabled);
// Extra receiver of every line ("tag: message"), e.g. for tests; empty to remove.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace eng
