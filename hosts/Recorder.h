#pragma once
// --record: every input of the session, written as it happens in the script
// format, so a crash still leaves the record up to that point.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/Script.h"

namespace host {

class Recorder {
public:
    Recorder() = default;
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Creates (truncating) the file and writes "# key: value" header lines.
    bool open(const std::string& path, const std::vector<std::pair<std::string, std::string>>& header,
              std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    void write(const eng::ScriptEvent& event);
    // A "# key: value" line (before the first event it joins the header).
    void writeNote(const std::string& key, const std::string& value);
    // False when any write failed (disk full, ...).
    bool close();

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
};

}  // namespace host
