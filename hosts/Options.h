#pragma once
// The game's command line (bars and tests call exactly these options).

#include <string>
#include <vector>

#include "engine/Clock.h"

namespace host {

struct Options {
    std::string dataDir;    // "" = the default data folder
    std::string assetsDir;  // "" = search next to the binary
    bool headless = false;
    bool noRender = false;  // logic only; implies headless
    long frames = -1;       // -1 = no limit
    bool hasSeed = false;
    long seed = 0;
    bool hasDate = false;
    eng::CalendarDate date;
    bool hasSize = false;
    int width = 800, height = 480;
    std::string script, record, screenshot, log;
    bool mute = false;
    bool fullscreen = false;
    bool help = false;
    std::string start = "home";
    bool sandboxStore = false;
    std::string replay;      // --replay FILE (hosts/Replay.h)
    bool frameHash = false;  // --frame-hash: print a hash of the last frame
    bool autoplay = false;   // --autoplay: the bot plays (hosts/Autoplay.h)
    std::string soakReport;  // --soak-report FILE (hosts/SoakMonitor.h)
    std::string saveLog;     // --save-log FILE (hosts/SaveLog.h)
    bool timings = false;    // --timings (hosts/Timings.h)
    int scale = 0;           // --scale 1|2: that art set whatever the size (0: the size chooses)
    // Set from a recording's header by --replay, not by an option:
    long startClock = -1;      // the clock at the recorded start (-1: now)
    std::string replayDigest;  // the saved game the recording started from
};

// False with a one-line reason for anything malformed, unknown or missing.
[[nodiscard]] bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

std::string usageText();

// Strict parsers shared with the store command (whole text, no spaces, in range).
[[nodiscard]] bool parseLong(const std::string& text, long& value);
[[nodiscard]] bool parseInt32(const std::string& text, int& value);
// "D/M/YYYY": a real calendar day, year 1970-9999.
[[nodiscard]] bool parseDate(const std::string& text, eng::CalendarDate& date);
// "WxH", each side 1..8192.
[[nodiscard]] bool parseSize(const std::string& text, int& width, int& height);

}  // namespace host
