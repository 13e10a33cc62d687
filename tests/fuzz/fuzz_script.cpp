// Input scripts and recorded sessions: the parser, and the property that every
// event it accepts is written back as a line that reads as the same event.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "engine/Script.h"

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameEvent(const eng::ScriptEvent& a, const eng::ScriptEvent& b) {
    return a.frame == b.frame && a.kind == b.kind && sameBits(a.point.x, b.point.x) && sameBits(a.point.y, b.point.y) &&
           a.a == b.a && a.b == b.b && a.path == b.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const eng::ScriptParseResult parsed = eng::parseScript(text);
    if (!parsed.ok) {
        // A rejected script plays nothing and names its line.
        if (!parsed.events.empty() || parsed.errorLine < 1 || parsed.error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    std::string written;
    for (std::size_t i = 0; i < parsed.events.size(); ++i) {
        const eng::ScriptEvent& e = parsed.events[i];
        if (i > 0 && parsed.events[i - 1].frame > e.frame) std::abort();  // sorted by frame
        const std::string line = eng::formatScriptEvent(e);
        const eng::ScriptParseResult one = eng::parseScript(line);
        if (!one.ok || one.events.size() != 1 || !sameEvent(one.events[0], e)) std::abort();
        written += line + "\n";
    }
    // A whole recording written from the events reads back as the same events.
    const eng::ScriptParseResult again = eng::parseScript(written);
    if (!again.ok || again.events.size() != parsed.events.size()) std::abort();
    for (std::size_t i = 0; i < again.events.size(); ++i)
        if (!sameEvent(again.events[i], parsed.events[i])) std::abort();
    return 0;
}
