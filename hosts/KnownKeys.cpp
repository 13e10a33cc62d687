/*
 * Decides by spelling alone whether a key could have come from the game's key builders; no store
 * is read and no value looked at. isKnownKeyName tries the fixed names first, then prefixes cut
 * from sample keys, where numbered splits the rest into groups and digits checks each one. The
 * prefixes are built on the first call and kept.
 */
#include "hosts/KnownKeys.h"

#include <algorithm>
#include <string_view>

#include "savedkeys/SavedKeys.h"

namespace host {

namespace {

// One to ten digits, as many as the largest 32-bit int has; only the length is limited, so
// 9999999999 passes too.
bool digits(std::string_view text) {
    return !text.empty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// `key` is `prefix` followed by `parts` groups of digits joined by `separator`.
bool numbered(std::string_view key, std::string_view prefix, int parts, char separator = '-') {
    if (key.substr(0, prefix.size()) != prefix) return false;
    key.remove_prefix(prefix.size());
    for (int part = 0; part < parts; ++part) {
        // The last group takes all that is left, so an extra separator lands inside it and fails.
        // With two parts, "3-12" gives "3" and "12" and passes, while "3-12-4" stops at "12-4".
        const std::size_t end = part + 1 < parts ? key.find(separator) : key.size();
        if (end == std::string_view::npos || !digits(key.substr(0, end))) return false;
        key.remove_prefix(part + 1 < parts ? end + 1 : end);
    }
    return key.empty();
}

// The builders' own prefix: the key they make for 0 without its "0".
std::string prefixOf(const std::string& keyForZero) { return keyForZero.substr(0, keyForZero.size() - 1); }

}  // namespace

bool isKnownKeyName(const std::string& key) {
    static const char* const kPlain[] = {
        saved::kMoney.name,         saved::kCoin.name,       saved::kLevel.name,         saved::kExp.name,
        saved::kPower.name,         saved::kCurrentSec.name, saved::kGuide.name,         saved::kMoneyReborn.name,
        saved::kChangeGun.name,     saved::kUnlockGun.name,  saved::kCountDiary.name,    saved::kIndexQuest.name,
        saved::kSound.name,         saved::kShop.name,       saved::kFirstTimeGame.name, saved::kMusicVolume.name,
        saved::kEffectsVolume.name, saved::kDiarySplitFrom};
    for (const char* name : kPlain)
        if (key == name) return true;
    // Cutting the prefixes from the builders' own output keeps this test in step with them, as
    // long as each key for 0 ends in a single "0".
    static const std::string kNumbered[] = {prefixOf(saved::dameGunLevelKey(0)), prefixOf(saved::speedGunLevelKey(0)),
                                            prefixOf(saved::suportKey(0)), prefixOf(saved::dateTimeIndexKey(0))};
    for (const std::string& prefix : kNumbered)
        if (numbered(key, prefix, 1)) return true;
    // Diary counts in both forms, free-box days in both forms (the old one is the date's digits alone).
    static const std::string kDiary = saved::fishDiaryKey(1, 0).substr(0, saved::fishDiaryKey(1, 0).size() - 2);
    static const std::string kFreeBox = prefixOf(saved::dayKeySplit("0"));
    return numbered(key, kDiary, 1) || numbered(key, kDiary + "-", 2) || numbered(key, kFreeBox, 3) || digits(key);
}

}  // namespace host
