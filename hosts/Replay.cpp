/*
 * Turns a recording back into the options of a run, and computes digests that tell whether two
 * runs agree. loadReplay parses the recording, copies its header values into the options, settles
 * the frame count and keeps the recorded saved-state digest there. Once the store is open,
 * checkReplayStore compares that digest with a fresh one from savedStateDigest, so it has to run
 * before the game changes a key. printFrameHash applies the same hash to the pixels of a finished
 * frame, and extraRecordHeader supplies header lines that loadReplay later reads.
 */
#include "hosts/Replay.h"

#include <cinttypes>
#include <cstdio>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Store.h"
#include "hosts/InputFile.h"

namespace host {

namespace {

constexpr const char* kEndKey = "frames";
// 31 December 9999, 23:59:59 UTC.
constexpr long long kLatestClock = 253402300799LL;
// Widened first: the browser build's long has 32 bits.
bool beforeLatestClock(long long seconds) { return seconds <= kLatestClock; }

// 64-bit FNV-1a: stable across builds and machines, enough to tell states apart.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void add(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        // Each byte is mixed in before the multiplication, which wraps modulo 2^64; swapping the
        // two steps would give other digests, and recordings already made would no longer match
        // their saved game.
        for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    void add(const std::string& s) {
        add(s.data(), s.size());
        add("\0", 1);  // keeps "ab"+"c" apart from "a"+"bc"
    }
    std::string hex() const {
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
        return buf;
    }
};

// The first line with the key wins. The pointer leads into script.header, so it holds only while
// that vector stays unchanged; null means the key is absent.
const std::string* headerValue(const eng::ScriptParseResult& script, const std::string& key) {
    for (const auto& [k, v] : script.header)
        if (k == key) return &v;
    return nullptr;
}

// The "# frames: N" line the recorder writes when the session ends; the last one counts.
bool findEnd(const std::string& text, long& frames) {
    const std::string marker = std::string("# ") + kEndKey + ":";
    bool found = false;
    std::size_t at = 0;
    while ((at = text.find(marker, at)) != std::string::npos) {
        // The marker counts only at the start of a line, so the same words inside a longer line
        // are passed over.
        const bool lineStart = at == 0 || text[at - 1] == '\n';
        std::size_t end = text.find('\n', at);
        // For "# frames: 120\r\n" this cuts out " 120\r", and the two loops below trim it to
        // "120". A last line without a newline runs to the end of the text.
        std::string value =
            text.substr(at + marker.size(), end == std::string::npos ? std::string::npos : end - at - marker.size());
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.erase(0, 1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        long n = 0;
        // A malformed or negative count is ignored and leaves an earlier valid one in force.
        if (lineStart && parseLong(value, n) && n >= 0) {
            frames = n;
            found = true;
        }
        at += marker.size();
    }
    return found;
}

}  // namespace

HeaderLines extraRecordHeader(const Options& o, std::time_t startClock) {
    return {
        {"clock", std::to_string(static_cast<long long>(startClock))},
        {"sandbox-store", o.sandboxStore ? "yes" : "no"},
    };
}

// Takes the entries in the order dump() gives them, so the same keys in another order would yield
// another digest.
std::string savedStateDigest() {
    Fnv f;
    const std::vector<eng::StoreEntry> entries = eng::Store::instance().dump();
    for (const eng::StoreEntry& e : entries) {
        f.add(e.key);
        f.add(eng::storeTypeName(e.type));
        f.add(e.value);
    }
    return std::to_string(entries.size()) + " keys " + f.hex();
}

bool loadReplay(const std::string& path, Options& o, eng::ScriptParseResult& script, std::string& error) {
    std::string text;
    if (!readInputFile(path, "recording", text, error)) return false;
    script = eng::parseScript(text);
    if (!script.ok) {
        error = path + ": " + script.error;
        return false;
    }
    const std::string* seed = headerValue(script, "seed");
    const std::string* date = headerValue(script, "date");
    const std::string* version = headerValue(script, "version");
    if (!seed || !date || !version) {
        error = path + " is not a recording: its header lacks the " +
                std::string(!seed   ? "seed"
                            : !date ? "date"
                                    : "version") +
                " (record one with --record)";
        return false;
    }
    // From here on the options are being overwritten, so after a false return they may hold part
    // of the recording's values.
    if (!parseLong(*seed, o.seed) || !parseDate(*date, o.date)) {
        error = path + ": bad seed or date in the header";
        return false;
    }
    o.hasSeed = o.hasDate = true;
    if (*version != CORALNEST_VERSION)
        eng::logLine("replay", "%s was recorded by version %s and plays on %s; it may end differently", path.c_str(),
                     version->c_str(), CORALNEST_VERSION);
    if (const std::string* start = headerValue(script, "start")) {
        if (*start != "home" && *start != "play") {
            error = path + ": unknown start scene '" + *start + "'";
            return false;
        }
        o.start = *start;
    }
    if (const std::string* sandbox = headerValue(script, "sandbox-store")) o.sandboxStore = *sandbox == "yes";
    if (const std::string* clock = headerValue(script, "clock")) {
        long seconds = 0;
        // Past the year 9999 the calendar and the frame clock's arithmetic give out.
        if (!parseLong(*clock, seconds) || seconds < 0 || !beforeLatestClock(seconds)) {
            error = path + ": bad clock in the header";
            return false;
        }
        o.startClock = seconds;
    }
    long frames = -1;
    // A negative count means none was given. The end line then decides; without one, the last
    // event does: an event at frame 99 needs frames 0 to 99, so 100 are played, and no events give
    // 0.
    if (o.frames < 0) {
        if (findEnd(text, frames)) {
            o.frames = frames;
        } else {
            // A session that crashed never wrote its end: play what it had.
            o.frames = script.events.empty() ? 0 : script.events.back().frame + 1;
            eng::logLine("replay", "%s has no end line (the recorded run did not finish); playing %ld frames",
                         path.c_str(), o.frames);
        }
    }
    // With 100 frames the last one run is number 99, so an input at frame 100 is out of reach. One
    // warning is enough; it changes nothing in the script.
    for (const eng::ScriptEvent& e : script.events) {
        if (e.kind == eng::ScriptEvent::Kind::Screenshot) continue;
        if (e.frame >= o.frames) {
            eng::logLine("replay", "%s: input at frame %ld comes after the end (frame %ld) and is not played",
                         path.c_str(), e.frame, o.frames);
            break;
        }
    }
    // Empty when the header has no such line, which makes checkReplayStore accept whatever store
    // is open.
    o.replayDigest = headerValue(script, "saved-state") ? *headerValue(script, "saved-state") : "";
    eng::logLine("replay", "%s: seed %ld, date %s, start %s, %ld frames, %zu events", path.c_str(), o.seed,
                 date->c_str(), o.start.c_str(), o.frames, script.events.size());
    return true;
}

bool checkReplayStore(const Options& o, std::string& error) {
    if (o.replayDigest.empty()) return true;  // an older recording: nothing to compare
    const std::string now = savedStateDigest();
    if (now == o.replayDigest) return true;
    error = "the data folder's saved game (" + now + ") is not the one the recording started from (" + o.replayDigest +
            "); replay into the same saved game, e.g. an empty --data-dir for a recording "
            "made on a fresh one";
    return false;
}

bool printFrameHash(eng::Renderer* renderer) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!renderer || !renderer->readPixels(rgba, width, height) || width <= 0 || height <= 0) {
        eng::logLine("host", "no frame hash: no finished frame to read");
        return false;
    }
    Fnv f;
    // The size goes in first, so equal bytes shaped 2x8 and 4x4 do not count as the same picture.
    f.add(&width, sizeof width);
    f.add(&height, sizeof height);
    f.add(rgba.data(), rgba.size());
    std::printf("frame-hash: %s %dx%d\n", f.hex().c_str(), width, height);
    std::fflush(stdout);
    return true;
}

}  // namespace host
