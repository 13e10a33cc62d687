#pragma once
// Every key of the saved game state in one place: name, type and default, and
// the few algorithms that build keys (diary days, the free-box day key).
// Its own small library (coralnest_savedkeys, below the play scene), so the
// play and home scenes use it without linking the app; the start-of-day
// migration lives in SavedKeys.cpp.
//
// Numbered keys: the store holds "fish-diary%d%d" and the day key (the date
// with its slashes removed). Those run their numbers together, so kind 1 on
// diary day 12 and kind 11 on day 2 share "fish-diary112", and 1 December and
// 11 February of one year share one day key. Builds read and write those forms,
// and this one still does (so any build can read a store this one wrote), but
// it also writes separated forms ("fish-diary-K-D", "free-box-D-M-Y") and reads
// those first:
//  - at its first start on a store, this build copies every older diary day,
//    exactly as stored, into the separated form (marker "diary-split-from":
//    the first day it counts itself); from then on diary days are read from
//    the separated form, and a day it opens never inherits an older day's
//    count through a shared old key. Before that first start (the home
//    scene's diary on an older store) the old form is read as stored;
//  - a day key is read from the separated form, else from the old form unless
//    another date of the year gives the same old key (then it is not trusted).
// Nothing is deleted or rewritten, so nothing stored is lost.
//
// An edited or damaged store may hold any number: every number is clamped to
// what play can produce when it is read, with one log line, so no later
// arithmetic starts from a value it cannot handle.

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Store.h"

namespace saved {

// `value` read from `key`, moved into [lowest, highest] with a log line when outside.
inline int clampedRead(const std::string& key, int value, int lowest, int highest) {
    if (value >= lowest && value <= highest) return value;
    const int fixed = value < lowest ? lowest : highest;
    eng::logLine("coralnest", "saved '%s' = %d is out of range; using %d", key.c_str(), value, fixed);
    return fixed;
}

struct IntKey {
    const char* name;
    int fallback;
    int lowest = INT_MIN;
    int highest = INT_MAX;
    int get() const {
        return clampedRead(name, eng::Store::instance().getIntegerForKey(name, fallback), lowest, highest);
    }
    void set(int value) const { eng::Store::instance().setIntegerForKey(name, value); }
};

struct BoolKey {
    const char* name;
    bool fallback;
    bool get() const { return eng::Store::instance().getBoolForKey(name, fallback); }
    void set(bool value) const { eng::Store::instance().setBoolForKey(name, value); }
};

// --- plain keys ---------------------------------------------------------------
// Ranges: what play can write. Levels stop far below where the experience
// target (200 x (1 + ... + level)) would leave the int range.
inline constexpr int kLevelMax = 4000;
inline constexpr int kCannonCount = 9;
inline constexpr int kDamageLevelMax = 20;
inline constexpr int kSpeedLevelMax = 10;
inline constexpr int kFreeBoxesMax = 5;

inline constexpr IntKey kMoney{"key-money", 500, 0, INT_MAX};
inline constexpr IntKey kCoin{"key-coin", 10, 0, INT_MAX};
inline constexpr IntKey kLevel{"key-level", 1, 1, kLevelMax};
inline constexpr IntKey kExp{"key-exp", 0, 0, INT_MAX};
// Laser charge 0..999.
inline constexpr IntKey kPower{"key-power", 0, 0, 999};
// Seconds until the chest gift, stored truncated toward zero.
inline constexpr IntKey kCurrentSec{"key-current-sec", 600, 0, 600};
// Read through readGuide(): only three values are meaningful.
inline constexpr IntKey kGuide{"key_guide", 0};
// 200 + 25 x the refill goods owned.
inline constexpr IntKey kMoneyReborn{"money-reborn", 200, 200, INT_MAX};
inline constexpr IntKey kChangeGun{"key-change-gun", 1, 1, kCannonCount};
inline constexpr IntKey kUnlockGun{"KR_UNLOCK_GUN", 7, 1, kCannonCount};
// openDiaryDay checks it (an unusable day restarts the diary rather than clamping).
inline constexpr IntKey kCountDiary{"count-diary", 0};
// A stored diary day at or past this (or below 0) starts the diary again.
inline constexpr int kDiaryDayLimit = INT_MAX - 1;
inline constexpr IntKey kIndexQuest{"index-quest", 1, 1, INT_MAX};
inline constexpr BoolKey kSound{"KRVX_SOUND", true};
inline constexpr BoolKey kShop{"shop", false};
inline constexpr BoolKey kFirstTimeGame{"FIRST_TIME_GAME", true};
// Volume settings in percent (0-100), on top of the sound switch "KRVX_SOUND"; a value
// outside that range means full volume (the settings box checks it).
inline constexpr IntKey kMusicVolume{"key-music-volume", 100};
inline constexpr IntKey kEffectsVolume{"key-effects-volume", 100};

// Values of kGuide.
inline constexpr int kGuideNeverShown = 0;
inline constexpr int kGuideShown = 6;
inline constexpr int kGuideFinished = 7;

// Any other stored value (a damaged store) would leave play in a guide step
// that never comes, where the cannon cannot fire: it counts as finished.
inline int readGuide() {
    const int value = kGuide.get();
    if (value == kGuideNeverShown || value == kGuideShown || value == kGuideFinished) return value;
    eng::logLine("coralnest", "saved '%s' = %d is no guide state; the guide counts as finished", kGuide.name, value);
    return kGuideFinished;
}

// --- numbered keys ------------------------------------------------------------
inline std::string numberedKey(const char* prefix, int n) { return prefix + std::to_string(n); }

inline std::string dameGunLevelKey(int gun) { return numberedKey("DAME_GUN_LEVEL", gun); }
inline std::string speedGunLevelKey(int gun) { return numberedKey("SPEED_GUN_LEVEL", gun); }
inline constexpr int kGunLevelDefault = 1;
inline int getDameGunLevel(int gun) {
    const std::string key = dameGunLevelKey(gun);
    return clampedRead(key, eng::Store::instance().getIntegerForKey(key, kGunLevelDefault), 1, kDamageLevelMax);
}
inline int getSpeedGunLevel(int gun) {
    const std::string key = speedGunLevelKey(gun);
    return clampedRead(key, eng::Store::instance().getIntegerForKey(key, kGunLevelDefault), 1, kSpeedLevelMax);
}
inline void setDameGunLevel(int gun, int level) {
    eng::Store::instance().setIntegerForKey(dameGunLevelKey(gun), level);
}
inline void setSpeedGunLevel(int gun, int level) {
    eng::Store::instance().setIntegerForKey(speedGunLevelKey(gun), level);
}

// Support items 1-4: three each of 1-3 to start with, none of 4.
inline std::string suportKey(int item) { return numberedKey("key-suport", item); }
inline int suportDefault(int item) { return item >= 1 && item <= 3 ? 3 : 0; }
inline int getSuport(int item) {
    const std::string key = suportKey(item);
    return clampedRead(key, eng::Store::instance().getIntegerForKey(key, suportDefault(item)), 0, INT_MAX);
}
inline void setSuport(int item, int count) { eng::Store::instance().setIntegerForKey(suportKey(item), count); }

// --- dates ------------------------------------------------------------------
// "day/month/year" without leading zeros: 5 January 2016 is "5/1/2016".
inline std::string dateString(const eng::CalendarDate& date) {
    return std::to_string(date.day) + "/" + std::to_string(date.month) + "/" + std::to_string(date.year);
}
inline std::string todayString() { return dateString(eng::Clock::instance().today()); }

// Parses "d/m/y"; false for anything else.
inline bool parseDateString(const std::string& text, eng::CalendarDate& out) {
    int parts[3] = {0, 0, 0};
    int part = 0;
    bool digits = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (parts[part] > 100000) return false;
            parts[part] = parts[part] * 10 + (c - '0');
            digits = true;
        } else if (c == '/' && digits && part < 2) {
            ++part;
            digits = false;
        } else {
            return false;
        }
    }
    if (part != 2 || !digits) return false;
    out.day = parts[0];
    out.month = parts[1];
    out.year = parts[2];
    return true;
}

// --- diary ----------------------------------------------------------------
inline std::string dateTimeIndexKey(int day) { return numberedKey("date-time-index", day); }
// The stored form: kind and day run together.
inline std::string fishDiaryKey(int kind, int day) { return "fish-diary" + std::to_string(kind) + std::to_string(day); }
inline std::string fishDiarySplitKey(int kind, int day) {
    return "fish-diary-" + std::to_string(kind) + "-" + std::to_string(day);
}
// First diary day written in the separated form (missing: every day is old-form).
inline constexpr const char* kDiarySplitFrom = "diary-split-from";
inline constexpr int kFishKinds = 13;
// Older days copied at the first start (a corrupt day count must not stall it); later ones keep the old form.
inline constexpr int kMaxMigratedDays = 10000;

inline int diarySplitFrom() { return eng::Store::instance().getIntegerForKey(kDiarySplitFrom, INT_MAX); }

// Every other (kind, day) whose stored-form key is the same as (kind, day)'s.
inline std::vector<std::pair<int, int>> fishDiaryAliases(int kind, int day) {
    std::vector<std::pair<int, int>> out;
    const std::string digits = std::to_string(kind) + std::to_string(day);
    for (std::size_t cut = 1; cut < digits.size(); ++cut) {
        const std::string k = digits.substr(0, cut), d = digits.substr(cut);
        if (k.size() > 2 || d.size() > 9 || (d.size() > 1 && d[0] == '0')) continue;
        const int otherKind = std::stoi(k), otherDay = std::stoi(d);
        if (otherKind < 1 || otherKind > kFishKinds || (otherKind == kind && otherDay == day)) continue;
        out.emplace_back(otherKind, otherDay);
    }
    return out;
}

// The stored form of a day this build counts in the separated form, which an
// older build played in between. Not trusted when it may be another pair's
// count that this build wrote there (as the first start never lets a new day
// inherit an older day's count through a shared key).
inline int readFishDiaryStoredForm(int kind, int day) {
    eng::Store& store = eng::Store::instance();
    const std::string old = fishDiaryKey(kind, day);
    if (!store.hasKey(old)) return 0;
    const int value = store.getIntegerForKey(old, 0);
    for (const auto& [otherKind, otherDay] : fishDiaryAliases(kind, day)) {
        const std::string split = fishDiarySplitKey(otherKind, otherDay);
        if (store.hasKey(split) && store.getIntegerForKey(split, 0) == value) return 0;
    }
    return value;
}

// Count of fish `kind` caught on diary day `day`, 0 when never written. A day
// opened for the first time (`newDay`) was played by no build: its stored
// form can only hold another pair's count.
inline int readFishDiary(int kind, int day, bool newDay = false) {
    eng::Store& store = eng::Store::instance();
    const std::string split = fishDiarySplitKey(kind, day);
    int count = 0;
    if (store.hasKey(split)) {
        count = store.getIntegerForKey(split, 0);
    } else if (day < diarySplitFrom()) {
        count = store.getIntegerForKey(fishDiaryKey(kind, day), 0);
    } else if (!newDay) {
        count = readFishDiaryStoredForm(kind, day);
    }
    return clampedRead(split, count, 0, INT_MAX);
}
inline void writeFishDiary(int kind, int day, int count) {
    eng::Store& store = eng::Store::instance();
    store.setIntegerForKey(fishDiarySplitKey(kind, day), count);
    store.setIntegerForKey(fishDiaryKey(kind, day), count);
}

// The stored date of diary day `day` ("" when never written).
inline std::string readDiaryDate(int day) { return eng::Store::instance().getStringForKey(dateTimeIndexKey(day), ""); }

struct DiaryDay {
    std::string today;                        // "d/m/y"
    int diaryIndex = 0;                       // days played, from 0
    std::vector<std::pair<int, int>> counts;  // (kind, count), kind 13 first
};

// Opens today's diary day (play-scene start): a date different from the
// current day's starts the next index; writes "count-diary" and the day's date.
DiaryDay openDiaryDay(const eng::CalendarDate& date);
inline DiaryDay openDiaryDay() { return openDiaryDay(eng::Clock::instance().today()); }

// The save's part for the diary: every pair in list order.
inline void saveDiaryCounts(int diaryIndex, const std::vector<std::pair<int, int>>& counts) {
    for (const auto& [kind, count] : counts) writeFishDiary(kind, diaryIndex, count);
}

// --- free-money boxes of the day ------------------------------------------
// The stored form: the date string without its slashes ("5/1/2016" -> "512016").
inline std::string dayKey(const std::string& date) {
    std::string key;
    for (char c : date) {
        if (c != '/') key += c;
    }
    return key;
}
inline std::string dayKeySplit(const std::string& date) {
    std::string key = "free-box-";
    for (char c : date) key += c == '/' ? '-' : c;
    return key;
}

inline int daysInMonth(int month, int year) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Another date of the same year has the same stored day key (1/12 and 11/2).
inline bool isDayKeyAmbiguous(const std::string& date) {
    eng::CalendarDate d;
    if (!parseDateString(date, d)) return true;
    const std::string mine = std::to_string(d.day) + std::to_string(d.month);
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= daysInMonth(month, d.year); ++day) {
            if (day == d.day && month == d.month) continue;
            if (std::to_string(day) + std::to_string(month) == mine) return true;
        }
    }
    return false;
}

// Free-money boxes handed out on `date` (1-4; 5 = limit reached and told).
inline int readFreeBoxes(const std::string& date) {
    eng::Store& store = eng::Store::instance();
    const std::string split = dayKeySplit(date);
    int count = 0;
    if (store.hasKey(split)) {
        count = store.getIntegerForKey(split, 0);
    } else if (!isDayKeyAmbiguous(date)) {
        count = store.getIntegerForKey(dayKey(date), 0);
    }
    return clampedRead(split, count, 0, kFreeBoxesMax);
}
inline void writeFreeBoxes(const std::string& date, int count) {
    eng::Store& store = eng::Store::instance();
    store.setIntegerForKey(dayKeySplit(date), count);
    store.setIntegerForKey(dayKey(date), count);
}

}  // namespace saved
