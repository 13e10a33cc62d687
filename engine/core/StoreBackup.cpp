/*
 * Turns a list of store entries into a line-based text backup and back. The text is three header
 * lines, one tab-separated line per entry and a closing checksum line over all the bytes before
 * it. Escaping keeps raw tabs and line ends out of keys and values, so the reader can split on
 * those bytes. Reading checks the header, then the checksum, then each entry, and hands entries
 * over only when the whole text has passed. Loading replaces the store's content only after that.
 */
#include "engine/StoreBackup.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace eng {

namespace {

// Reflected CRC-32 table: entry n is n after eight shift steps, with the polynomial mixed in
// whenever a 1 bit falls out. For n = 128, seven plain shifts leave 1, so the eighth gives
// 0xEDB88320.
std::array<std::uint32_t, 256> crcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// The backslash is escaped too; otherwise a key holding a real backslash followed by 't' would
// come back as a tab.
std::string escapeField(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// Strict inverse of escapeField: an unknown escape or a lone backslash at the end fails. On
// failure `out` keeps what was decoded so far.
bool unescapeField(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return false;
        }
    }
    return true;
}

// Decimal as formatBackup writes it: an optional '-', digits without a
// leading zero (but "0"), inside 32 bits.
bool canonicalInt(const std::string& text) {
    std::size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
    // At most ten digits, so strtoll below cannot overflow and the range check sees the true
    // value.
    if (i == text.size() || text.size() - i > 10) return false;
    if (!std::all_of(text.begin() + static_cast<long>(i), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // Refuses "007" and "-0", so each number has exactly one accepted spelling.
    if (text[i] == '0' && (text.size() - i > 1 || i == 1)) return false;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return v >= INT_MIN && v <= INT_MAX;
}

// A last line without its '\n' does not count as a line, and `at` then stays where it was.
bool nextLine(const std::string& text, std::size_t& at, std::string& line) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;
    line.assign(text, at, end - at);
    at = end + 1;
    return true;
}

}  // namespace

std::uint32_t backupChecksum(const std::string& bytes) {
    static const std::array<std::uint32_t, 256> table = crcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string formatBackup(std::vector<StoreEntry> entries) {
    // Sorting by key makes the text independent of the order in which distinct keys arrive;
    // `entries` is a copy, so the caller's list keeps its order.
    std::sort(entries.begin(), entries.end(), [](const StoreEntry& a, const StoreEntry& b) { return a.key < b.key; });
    std::string out = std::string(kBackupMagic) + "\nversion " + std::to_string(kBackupVersion) + "\nentries " +
                      std::to_string(entries.size()) + "\n";
    for (const StoreEntry& e : entries)
        out += escapeField(e.key) + '\t' + storeTypeName(e.type) + '\t' + escapeField(e.value) + '\n';
    char sum[32];
    std::snprintf(sum, sizeof sum, "checksum %08x\n", static_cast<unsigned>(backupChecksum(out)));
    return out + sum;
}

// `result` is empty after any failure, and `why` then holds the reason; on success `why` is left
// untouched.
bool parseBackup(const std::string& text, std::vector<StoreEntry>& result, std::string& why) {
    result.clear();
    std::vector<StoreEntry> entries;
    const std::string notOurs = "it is not a saved game of Coralnest";
    if (text.size() > kBackupMaxBytes) {
        why = notOurs + " (far too large)";
        return false;
    }
    std::size_t at = 0;
    std::string line;
    if (!nextLine(text, at, line) || line != kBackupMagic) {
        why = notOurs;
        return false;
    }
    if (!nextLine(text, at, line) || line.rfind("version ", 0) != 0) {
        why = "it is damaged (no version line)";
        return false;
    }
    if (line != "version " + std::to_string(kBackupVersion)) {
        why = "it was saved by a newer Coralnest (" + line + "; this one reads version " +
              std::to_string(kBackupVersion) + ")";
        return false;
    }
    // The checksum first: any damage below shows as a wrong sum, whatever it hit.
    const std::size_t sumAt = text.rfind("checksum ");
    if (sumAt == std::string::npos || (sumAt != 0 && text[sumAt - 1] != '\n')) {
        why = "it is damaged or cut short (no checksum)";
        return false;
    }
    char expected[32];
    std::snprintf(expected, sizeof expected, "checksum %08x\n",
                  static_cast<unsigned>(backupChecksum(text.substr(0, sumAt))));
    // Compares through to the end of the text, so bytes added after the checksum line, or a
    // missing final '\n', fail as well.
    if (text.compare(sumAt, std::string::npos, expected) != 0) {
        why = "it is damaged (its checksum does not match)";
        return false;
    }
    // canonicalInt refuses an empty string, so line[8] exists when it is tested for a minus sign.
    if (!nextLine(text, at, line) || line.rfind("entries ", 0) != 0 || !canonicalInt(line.substr(8)) ||
        line[8] == '-') {
        why = "it is damaged (no count of entries)";
        return false;
    }
    const long count = std::strtol(line.c_str() + 8, nullptr, 10);
    std::set<std::string> seen;
    while (at < sumAt) {
        // Cannot fail here: the byte before `sumAt` is a '\n', so every line starting before it
        // has an end.
        nextLine(text, at, line);
        const std::string where = "line " + std::to_string(entries.size() + 4);
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        StoreEntry e;
        // Exactly two tabs are required. The test on tab2 comes first because the substr calls
        // after it rely on both positions being valid.
        if (tab2 == std::string::npos || line.find('\t', tab2 + 1) != std::string::npos ||
            !unescapeField(line.substr(0, tab1), e.key) || !unescapeField(line.substr(tab2 + 1), e.value) ||
            !parseStoreType(line.substr(tab1 + 1, tab2 - tab1 - 1), e.type)) {
            why = "it is damaged (" + where + " is not KEY, TYPE and VALUE)";
            return false;
        }
        if (e.key.empty()) {
            why = "it holds an empty key (" + where + ")";
            return false;
        }
        if (!seen.insert(e.key).second) {
            why = "it holds the key \"" + e.key + "\" twice";
            return false;
        }
        // Only Int and Bool values have a form to check; a value of another type is taken as it
        // stands.
        if (e.type == StoreType::Int && !canonicalInt(e.value)) {
            why = "\"" + e.key + "\" is not a 32-bit integer (\"" + e.value + "\")";
            return false;
        }
        if (e.type == StoreType::Bool && e.value != "true" && e.value != "false") {
            why = "\"" + e.key + "\" is not true or false (\"" + e.value + "\")";
            return false;
        }
        entries.push_back(std::move(e));
    }
    if (static_cast<long>(entries.size()) != count) {
        why = "it is damaged (it says " + std::to_string(count) + " entries and holds " +
              std::to_string(entries.size()) + ")";
        return false;
    }
    result = std::move(entries);
    return true;
}

bool loadBackup(Store& store, const std::string& text, std::string& why) {
    std::vector<StoreEntry> entries;
    if (!parseBackup(text, entries, why)) return false;
    return store.replaceAll(entries, why);
}

}  // namespace eng
