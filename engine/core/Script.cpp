/*
 * Turns a text script of timed input into a list of events, and one event back into a line of
 * text. The text is cut into lines, '#' comments are dropped, and each remaining line is split
 * into words: a frame number, a command and its arguments. The words are views into the caller's
 * text, so they are copied into strings wherever the result keeps them. The first bad line ends
 * parsing with a numbered error and no events. On success the events are sorted by frame, so a
 * script may list them out of order.
 */
#include "engine/Script.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <type_traits>

#include "engine/FloatText.h"

namespace eng {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Runs of blanks count as one separator, so no empty word comes out. The views point into the
// buffer behind `s` and must not outlive it.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) ++i;
        std::size_t j = i;
        while (j < s.size() && !isBlank(s[j])) ++j;
        // j equals i only when blanks run up to the end of the text.
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole text must be the number: "12x" fails because parsing stops before the end, and a value
// too large for Int fails through ec. On failure `value` may already have been written, as 12 is
// here.
template <class Int>
bool parseWhole(std::string_view text, Int& value) {
    static_assert(std::is_integral_v<Int>, "floats go through floatFromText, the same on every build");
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// The digit check comes first because from_chars would accept a minus sign. A number too large for
// long passes it and is then refused by parseWhole.
bool parseFrame(std::string_view text, long& frame) {
    // Digits only: no sign, no spaces.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return parseWhole(text, frame);
}

bool parseCoordinate(std::string_view text, float& value) {
    return floatFromText(text, value);  // finite only
}

// Tells "# seed: 5" from prose such as "# note to self: retry", whose text before the colon holds
// spaces.
bool isHeaderKey(std::string_view key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Parses the words after the frame number into `e`; returns an error text or "".
std::string parseCommand(const std::vector<std::string_view>& w, std::string_view afterCommand, ScriptEvent& e) {
    // The caller has already checked that w holds at least the frame number and the command.
    const std::string_view cmd = w[1];
    // n counts the frame number and the command too, so "10 tap 5 6" has 4 words. With "10 tap 5 6
    // 7" the error names w[4], the first word too many.
    auto expectCount = [&](std::size_t n, const char* usage) -> std::string {
        if (w.size() < n) return std::string(cmd) + " needs " + usage;
        if (w.size() > n) return "unexpected '" + std::string(w[n]) + "' after " + std::string(cmd);
        return {};
    };
    if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up") {
        e.kind = cmd == "tap"    ? ScriptEvent::Kind::Tap
                 : cmd == "down" ? ScriptEvent::Kind::Down
                 : cmd == "move" ? ScriptEvent::Kind::Move
                                 : ScriptEvent::Kind::Up;
        if (auto err = expectCount(4, "X and Y"); !err.empty()) return err;
        float x = 0, y = 0;
        if (!parseCoordinate(w[2], x)) return "bad coordinate '" + std::string(w[2]) + "'";
        if (!parseCoordinate(w[3], y)) return "bad coordinate '" + std::string(w[3]) + "'";
        e.point = Vec2(x, y);
        return {};
    }
    if (cmd == "key") {
        if (auto err = expectCount(3, "a key name"); !err.empty()) return err;
        if (w[2] != "back") return "unknown key '" + std::string(w[2]) + "'";
        e.kind = ScriptEvent::Kind::KeyBack;
        return {};
    }
    if (cmd == "deactivate" || cmd == "activate") {
        e.kind = cmd == "deactivate" ? ScriptEvent::Kind::Deactivate : ScriptEvent::Kind::Activate;
        // Two words are certain here, so this can only complain about extra ones.
        return expectCount(2, "nothing");
    }
    if (cmd == "purchase") {
        e.kind = ScriptEvent::Kind::Purchase;
        if (auto err = expectCount(4, "KIND and AMOUNT"); !err.empty()) return err;
        if (!parseWhole(w[2], e.a)) return "bad purchase kind '" + std::string(w[2]) + "'";
        if (!parseWhole(w[3], e.b)) return "bad purchase amount '" + std::string(w[3]) + "'";
        return {};
    }
    if (cmd == "screenshot") {
        e.kind = ScriptEvent::Kind::Screenshot;
        // Taken from the rest of the line and not from the words, so inner spaces survive exactly:
        // "30 screenshot out dir/a.png" gives "out dir/a.png".
        const std::string_view path = trim(afterCommand);
        if (path.empty()) return "screenshot needs a path";
        e.path = std::string(path);
        return {};
    }
    return "unknown command '" + std::string(cmd) + "'";
}

}  // namespace

ScriptParseResult parseScript(const std::string& text) {
    ScriptParseResult result;
    bool inHeader = true;
    int lineNo = 0;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::size_t start =
        std::string_view(text).substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
    // With <=, empty text and the part after a final newline still count as one blank line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view raw(text.data() + start, end - start);
        start = end + 1;
        ++lineNo;

        const std::size_t hash = raw.find('#');
        // Without a '#', hash is npos and substr takes the whole line. A '#' starts a comment
        // anywhere, even inside a screenshot path.
        const std::string_view body = trim(raw.substr(0, hash));
        if (body.empty()) {
            if (inHeader && hash != std::string_view::npos) {
                const std::string_view comment = trim(raw.substr(hash + 1));
                const std::size_t colon = comment.find(':');
                if (colon != std::string_view::npos && isHeaderKey(trim(comment.substr(0, colon)))) {
                    // Only the first colon splits, so "time: 12:30" keeps "12:30" as its value.
                    result.header.emplace_back(std::string(trim(comment.substr(0, colon))),
                                               std::string(trim(comment.substr(colon + 1))));
                }
            }
            if (end == text.size()) break;
            continue;
        }
        // The first line with content closes the header for good; blank lines and plain comments
        // do not.
        inHeader = false;

        // body is trimmed and not empty, so w[0] exists.
        const auto w = words(body);
        ScriptEvent e;
        e.line = lineNo;
        std::string error;
        if (!parseFrame(w[0], e.frame)) {
            error = "bad frame number '" + std::string(w[0]) + "'";
        } else if (w.size() < 2) {
            error = "missing command after the frame number";
        } else {
            // Text after the command word, for the screenshot path (which may hold spaces).
            const std::size_t cmdAt = std::size_t(w[1].data() - body.data());
            error = parseCommand(w, body.substr(cmdAt + w[1].size()), e);
        }
        if (!error.empty()) {
            result.ok = false;
            result.errorLine = lineNo;
            result.error = "line " + std::to_string(lineNo) + ": " + error;
            // Header entries read so far stay in the result; only the events are dropped.
            result.events.clear();
            return result;
        }
        result.events.push_back(std::move(e));
        if (end == text.size()) break;
    }
    // The sort must be stable: a down and an up on the same frame have to keep their order in the
    // script.
    std::stable_sort(result.events.begin(), result.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return result;
}

// Writes the syntax parseScript reads, without a newline. The event's line number is not written.
std::string formatScriptEvent(const ScriptEvent& e) {
    std::string out = std::to_string(e.frame) + ' ';
    switch (e.kind) {
        case ScriptEvent::Kind::Tap: return out + "tap " + floatToText(e.point.x) + ' ' + floatToText(e.point.y);
        case ScriptEvent::Kind::Down: return out + "down " + floatToText(e.point.x) + ' ' + floatToText(e.point.y);
        case ScriptEvent::Kind::Move: return out + "move " + floatToText(e.point.x) + ' ' + floatToText(e.point.y);
        case ScriptEvent::Kind::Up: return out + "up " + floatToText(e.point.x) + ' ' + floatToText(e.point.y);
        case ScriptEvent::Kind::KeyBack: return out + "key back";
        case ScriptEvent::Kind::Deactivate: return out + "deactivate";
        case ScriptEvent::Kind::Activate: return out + "activate";
        case ScriptEvent::Kind::Purchase: return out + "purchase " + std::to_string(e.a) + ' ' + std::to_string(e.b);
        case ScriptEvent::Kind::Screenshot: return out + "screenshot " + e.path;
    }
    return out;
}

}  // namespace eng
