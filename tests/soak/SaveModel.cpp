/*
 * Turns the text of a store dump and of a save log into maps and lists that a test can compare.
 * Lines are split at tabs first and unescaped afterwards, so an escaped tab inside a value never
 * splits a field. Replaying logged groups over an earlier state gives the state to expect, and the
 * difference text explains a mismatch.
 */
#include "SaveModel.h"

#include <sstream>

namespace soaktest {

namespace {

std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char c = s[++i];
            // Any other escaped character stands for itself, so a doubled backslash becomes one.
            // Being consumed here, it cannot start another escape.
            out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Keeps empty fields, since callers count them: n tabs always give n + 1 fields, and an empty line
// gives one empty field.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return out;
}

// Accepts plain digits only, so a sign or a space is refused, and out is then left untouched.
bool number(const std::string& s, long& out) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stol(s);
    return true;
}

}  // namespace

SavedState parseDump(const std::string& text) {
    SavedState state;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = fields(line);
        // Lines without exactly three fields are skipped, and a repeated key keeps its last value.
        if (f.size() == 3) state[unescape(f[0])] = {f[1], unescape(f[2])};
    }
    return state;
}

bool SaveGroup::has(const std::string& key) const {
    for (const auto& s : sets)
        if (s.first == key) return true;
    return false;
}

SaveLog parseSaveLog(const std::string& text) {
    SaveLog log;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            log.cutLine = true;
            break;
        }
        const std::vector<std::string> f = fields(text.substr(start, end - start));
        // Moves on before the line is judged, so the continue below cannot read the same line
        // forever.
        start = end + 1;
        long n = 0;
        if (f.size() == 3 && f[0] == "tick") {
            Tick t;
            if (number(f[1], t.frame) && number(f[2], t.clock)) log.ticks.push_back(t);
        } else if (f.size() >= 5 && f[0] == "save" && number(f[4], n) && f.size() == 5 + 3 * std::size_t(n)) {
            // The field count has to match the announced number of sets: two sets need 5 + 3 * 2 =
            // 11 fields, or the line is ignored.
            SaveGroup g;
            if (!number(f[1], g.seq) || !number(f[2], g.frame) || !number(f[3], g.clock)) continue;
            for (long i = 0; i < n; ++i) {
                const std::size_t at = 5 + 3 * std::size_t(i);
                g.sets.push_back({unescape(f[at]), {f[at + 1], unescape(f[at + 2])}});
            }
            log.groups.push_back(std::move(g));
        }
    }
    return log;
}

// Works on its own copy of the state. Later groups overwrite earlier ones, keys are never removed,
// and a count beyond the list applies all groups.
SavedState applied(SavedState state, const std::vector<SaveGroup>& groups, std::size_t count) {
    for (std::size_t i = 0; i < count && i < groups.size(); ++i)
        for (const auto& [key, typed] : groups[i].sets) state[key] = typed;
    return state;
}

std::string difference(const SavedState& a, const SavedState& b) {
    std::string out;
    auto show = [](const SavedState& s, const std::string& key) {
        auto it = s.find(key);
        return it == s.end() ? std::string("(missing)") : it->second.first + " " + it->second.second;
    };
    for (const auto& [key, typed] : a)
        if (b.find(key) == b.end() || b.at(key) != typed)
            out += "  " + key + ": " + show(a, key) + " vs " + show(b, key) + "\n";
    // Keys present in both were compared above, so only those absent from a are added here and
    // none appears twice.
    for (const auto& [key, typed] : b)
        if (a.find(key) == a.end()) out += "  " + key + ": (missing) vs " + show(b, key) + "\n";
    return out.empty() ? "  (none)\n" : out;
}

}  // namespace soaktest
