#pragma once
// Every key of the saved game state in one place: name, type and default, and
// the few algorithms that build keys (diary days, the free-box day key).
// Its own small library (coralnest_savedkeys, below the play scene), so the
// play and home scenes use it without linking the app. Only names and
// declarations here; what reads, clamps and migrates is in SavedKeys.cpp.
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

namespace saved {

// `value` read from `key`, moved into [lowest, highest] with a log line when outside.
int clampedRead(const std::string& key, int value, int lowest, int highest);

struct IntKey {
    const char* name;
    int fallback;
    int lowest = INT_MIN;
    int highest = INT_MAX;
    int get() const;
    void set(int value) const;
};

struct BoolKey {
    const char* name;
    bool fallback;
    bool get() const;
    void set(bool value) const;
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
int readGuide();

// --- numbered keys ------------------------------------------------------------
std::string numberedKey(const char* prefix, int n);

std::string dameGunLevelKey(int gun);
std::string speedGunLevelKey(int gun);
inline constexpr int kGunLevelDefault = 1;
int getDameGunLevel(int gun);
int getSpeedGunLevel(int gun);
void setDameGunLevel(int gun, int level);
void setSpeedGunLevel(int gun, int level);

// Support items 1-4: three each of 1-3 to start with, none of 4.
std::string suportKey(int item);
int suportDefault(int item);
int getSuport(int item);
void setSuport(int item, int count);

// --- dates ------------------------------------------------------------------
// "day/month/year" without leading zeros: 5 January 2016 is "5/1/2016".
std::string dateString(const eng::CalendarDate& date);
std::string todayString();
// Parses "d/m/y"; false for anything else.
bool parseDateString(const std::string& text, eng::CalendarDate& out);
// 0 for a month outside 1-12.
int daysInMonth(int month, int year);

// --- diary ----------------------------------------------------------------
std::string dateTimeIndexKey(int day);
// The stored form: kind and day run together.
std::string fishDiaryKey(int kind, int day);
std::string fishDiarySplitKey(int kind, int day);
// First diary day written in the separated form (missing: every day is old-form).
inline constexpr const char* kDiarySplitFrom = "diary-split-from";
inline constexpr int kFishKinds = 13;
// Older days copied at the first start (a corrupt day count must not stall it); later ones keep the old form.
inline constexpr int kMaxMigratedDays = 10000;

int diarySplitFrom();

// Every other (kind, day) whose stored-form key is the same as (kind, day)'s.
std::vector<std::pair<int, int>> fishDiaryAliases(int kind, int day);

// The stored form of a day this build counts in the separated form, which an
// older build played in between. Not trusted when it may be another pair's
// count that this build wrote there (as the first start never lets a new day
// inherit an older day's count through a shared key).
int readFishDiaryStoredForm(int kind, int day);

// Count of fish `kind` caught on diary day `day`, 0 when never written. A day
// opened for the first time (`newDay`) was played by no build: its stored
// form can only hold another pair's count.
int readFishDiary(int kind, int day, bool newDay = false);
void writeFishDiary(int kind, int day, int count);

// The stored date of diary day `day` ("" when never written).
std::string readDiaryDate(int day);

struct DiaryDay {
    std::string today;                        // "d/m/y"
    int diaryIndex = 0;                       // days played, from 0
    std::vector<std::pair<int, int>> counts;  // (kind, count), kind 13 first
};

// Opens today's diary day (play-scene start): a date different from the
// current day's starts the next index; writes "count-diary" and the day's date.
DiaryDay openDiaryDay(const eng::CalendarDate& date);
DiaryDay openDiaryDay();

// The save's part for the diary: every pair in list order.
void saveDiaryCounts(int diaryIndex, const std::vector<std::pair<int, int>>& counts);

// --- free-money boxes of the day ------------------------------------------
// The stored form: the date string without its slashes ("5/1/2016" -> "512016").
std::string dayKey(const std::string& date);
std::string dayKeySplit(const std::string& date);

// Another date of the same year has the same stored day key (1/12 and 11/2).
bool isDayKeyAmbiguous(const std::string& date);

// Free-money boxes handed out on `date` (1-4; 5 = limit reached and told).
int readFreeBoxes(const std::string& date);
void writeFreeBoxes(const std::string& date, int count);

}  // namespace saved
