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

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Store.h"

namespace saved {

struct IntKey {
    const char* name;
    int fallback;
    int get() const { return eng::Store::instance().getIntegerForKey(name, fallback); }
    void set(int value) const { eng::Store::instance().setIntegerForKey(name, value); }
};

struct BoolKey {
    const char* name;
    bool fallback;
    bool get() const { return eng::Store::instance().getBoolForKey(name, fallback); }
    void set(bool value) const { eng::Store::instance().setBoolForKey(name, value); }
};

// --- plain keys ---------------------------------------------------------------
inline constexpr IntKey kMoney{"key-money", 500};
inline constexpr IntKey kCoin{"key-coin", 10};
inline constexpr IntKey kLevel{"key-level", 1};
inline constexpr IntKey kExp{"key-exp", 0};
// Laser charge 0..999.
inline constexpr IntKey kPower{"key-power", 0};
// Seconds until the chest gift, stored truncated toward zero.
inline constexpr IntKey kCurrentSec{"key-current-sec", 600};
inline constexpr IntKey kGuide{"key_guide", 0};
inline constexpr IntKey kMoneyReborn{"money-reborn", 200};
inline constexpr IntKey kChangeGun{"key-change-gun", 1};
inline constexpr IntKey kUnlockGun{"KR_UNLOCK_GUN", 7};
inline constexpr IntKey kCountDiary{"count-diary", 0};
inline constexpr IntKey kIndexQuest{"index-quest", 1};
inline constexpr BoolKey kSound{"KRVX_SOUND", true};
inline constexpr BoolKey kShop{"shop", false};
inline constexpr BoolKey kFirstTimeGame{"FIRST_TIME_GAME", true};
// Volume settings in percent (0-100), on top of the sound switch "KRVX_SOUND".
inline constexpr IntKey kMusicVolume{"key-music-volume", 100};
inline constexpr IntKey kEffectsVolume{"key-effects-volume", 100};

// Values of kGuide.
inline constexpr int kGuideNeverShown = 0;
inline constexpr int kGuideShown = 6;
inline constexpr int kGuideFinished = 7;

// --- numbered keys ------------------------------------------------------------
inline std::string numberedKey(const char* prefix, int n) { return prefix + std::to_string(n); }

inline std::string dameGunLevelKey(int gun) { return numberedKey("DAME_GUN_LEVEL", gun); }
inline std::string speedGunLevelKey(int gun) { return numberedKey("SPEED_GUN_LEVEL", gun); }
inline constexpr int kGunLevelDefault = 1;
inline int getDameGunLevel(int gun) { return eng::Store::instance().getIntegerForKey(dameGunLevelKey(gun), kGunLevelDefault); }
inline int getSpeedGunLevel(int gun) { return eng::Store::instance().getIntegerForKey(speedGunLevelKey(gun), kGunLevelDefault); }
inline void setDameGunLevel(int gun, int level) { eng::Store::instance().setIntegerForKey(dameGunLevelKey(gun), level); }
inline void setSpeedGunLevel(int gun, int level) { eng::Store::instance().setIntegerForKey(speedGunLevelKey(gun), level); }

// Support items 1-4: three each of 1-3 to start with, none of 4.
inline std::string suportKey(int item) { return numberedKey("key-suport", item); }
inline int suportDefault(int item) { return item >= 1 && item <= 3 ? 3 : 0; }
inline int getSuport(int item) { return eng::Store::instance().getIntegerForKey(suportKey(item), suportDefault(item)); }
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
inline std::string fishDiaryKey(int kind, int day) {
    return "fish-diary" + std::to_string(kind) + std::to_string(day);
}
inline std::string fishDiarySplitKey(int kind, int day) {
    return "fish-diary-" + std::to_string(kind) + "-" + std::to_string(day);
}
// First diary day written in the separated form (missing: every day is old-form).
inline constexpr const char* kDiarySplitFrom = "diary-split-from";
inline constexpr int kFishKinds = 13;
// Older days copied at the first start (a corrupt day count must not stall it); later ones keep the old form.
inline constexpr int kMaxMigratedDays = 10000;

inline int diarySplitFrom() { return eng::Store::instance().getIntegerForKey(kDiarySplitFrom, INT_MAX); }

// Count of fish `kind` caught on diary day `day`, 0 when never written.
inline int readFishDiary(int kind, int day) {
    eng::Store& store = eng::Store::instance();
    const std::string split = fishDiarySplitKey(kind, day);
    if (store.hasKey(split)) return store.getIntegerForKey(split, 0);
    if (day < diarySplitFrom()) return store.getIntegerForKey(fishDiaryKey(kind, day), 0);
    return 0;
}
inline void writeFishDiary(int kind, int day, int count) {
    eng::Store& store = eng::Store::instance();
    store.setIntegerForKey(fishDiarySplitKey(kind, day), count);
    store.setIntegerForKey(fishDiaryKey(kind, day), count);
}

// The stored date of diary day `day` ("" when never written).
inline std::string readDiaryDate(int day) {
    return eng::Store::instance().getStringForKey(dateTimeIndexKey(day), "");
}

struct DiaryDay {
    std::string today;                          // "d/m/y"
    int diaryIndex = 0;                         // days played, from 0
    std::vector<std::pair<int, int>> counts;    // (kind, count), kind 13 first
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
    if (store.hasKey(split)) return store.getIntegerForKey(split, 0);
    if (isDayKeyAmbiguous(date)) return 0;
    return store.getIntegerForKey(dayKey(date), 0);
}
inline void writeFreeBoxes(const std::string& date, int count) {
    eng::Store& store = eng::Store::instance();
    store.setIntegerForKey(dayKeySplit(date), count);
    store.setIntegerForKey(dayKey(date), count);
}

}  // namespace saved
