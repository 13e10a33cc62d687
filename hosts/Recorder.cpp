/*
 * Writes input events to a text file, one per line, with the header and notes as "# key: value"
 * lines. Each event is flushed at once, so a crash of the program loses none already written. A
 * failed write sets a flag that lasts until the next successful open and makes close return false.
 */
#include "hosts/Recorder.h"

#include <cerrno>
#include <cstring>

#include "engine/Log.h"

namespace host {

Recorder::~Recorder() { close(); }

bool Recorder::open(const std::string& path, const std::vector<std::pair<std::string, std::string>>& header,
                    std::string& error) {
    close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = std::strerror(errno);
        return false;
    }
    path_ = path;
    failed_ = false;
    for (const auto& [key, value] : header)
        if (std::fprintf(file_, "# %s: %s\n", key.c_str(), value.c_str()) < 0) failed_ = true;
    std::fflush(file_);
    return true;
}

void Recorder::write(const eng::ScriptEvent& event) {
    if (!file_) return;
    const std::string line = eng::formatScriptEvent(event);
    if (std::fprintf(file_, "%s\n", line.c_str()) < 0 || std::fflush(file_) != 0) {
        // Logged only while failed_ is unset, so a full disk does not add a log line per event.
        if (!failed_) eng::logLine("record", "writing %s failed: %s", path_.c_str(), std::strerror(errno));
        failed_ = true;
    }
}

void Recorder::writeNote(const std::string& key, const std::string& value) {
    if (!file_) return;
    if (std::fprintf(file_, "# %s: %s\n", key.c_str(), value.c_str()) < 0 || std::fflush(file_) != 0) failed_ = true;
}

bool Recorder::close() {
    if (!file_) return !failed_;
    if (std::fclose(file_) != 0) failed_ = true;
    // A later close, such as the destructor's, then only repeats the result.
    file_ = nullptr;
    return !failed_;
}

}  // namespace host
