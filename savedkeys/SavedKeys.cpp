/*
 * Reads and writes the saved values of the game through the engine's key-value store, pulling
 * integers that are out of range back to a limit as they are read. Diary counts and daily box
 * counts exist under two key forms: an old one that joins numbers without a separator, so that
 * different days can share a key, and a separated one. Writes fill both forms, while reads prefer
 * the separated one and use the old one under conditions that rule out a shared key's wrong count.
 * openDiaryDay has to run before the day's counts are used, as it picks the day's index, copies
 * old counts across once and stores the date.
 */
#include "savedkeys/SavedKeys.h"

#include "engine/Log.h"
#include "engine/Store.h"

namespace saved {

// Corrects the returned value and logs it, but leaves the store as it was, so a bad entry is
// reported again at the next read. With a range of 0 to INT_MAX, a stored -5 reads as 0.
int clampedRead(const std::string& key, int value, int lowest, int highest) {
    if (value >= lowest && value <= highest) return value;
    const int fixed = value < lowest ? lowest : highest;
    eng::logLine("coralnest", "saved '%s' = %d is out of range; using %d", key.c_str(), value, fixed);
    return fixed;
}

int IntKey::get() const {
    return clampedRead(name, eng::Store::instance().getIntegerForKey(name, fallback), lowest, highest);
}
// Writes the value unchecked; the limits are applied by get, so a caller that wants the stored
// number in range must limit it first.
void IntKey::set(int value) const { eng::Store::instance().setIntegerForKey(name, value); }

bool BoolKey::get() const { return eng::Store::instance().getBoolForKey(name, fallback); }
void BoolKey::set(bool value) const { eng::Store::instance().setBoolForKey(name, value); }

int readGuide() {
    const int value = kGuide.get();
    // The value must be one of three known states, so a number between the limits can still be
    // refused here. Finished is the fallback, which keeps a damaged entry from starting the guide
    // again.
    if (value == kGuideNeverShown || value == kGuideShown || value == kGuideFinished) return value;
    eng::logLine("coralnest", "saved '%s' = %d is no guide state; the guide counts as finished", kGuide.name, value);
    return kGuideFinished;
}

// --- numbered keys ------------------------------------------------------------
std::string numberedKey(const char* prefix, int n) { return prefix + std::to_string(n); }

std::string dameGunLevelKey(int gun) { return numberedKey("DAME_GUN_LEVEL", gun); }
std::string speedGunLevelKey(int gun) { return numberedKey("SPEED_GUN_LEVEL", gun); }
int getDameGunLevel(int gun) {
    const std::string key = dameGunLevelKey(gun);
    return clampedRead(key, eng::Store::instance().getIntegerForKey(key, kGunLevelDefault), 1, kDamageLevelMax);
}
int getSpeedGunLevel(int gun) {
    const std::string key = speedGunLevelKey(gun);
    return clampedRead(key, eng::Store::instance().getIntegerForKey(key, kGunLevelDefault), 1, kSpeedLevelMax);
}
void setDameGunLevel(int gun, int level) { eng::Store::instance().setIntegerForKey(dameGunLevelKey(gun), level); }
void setSpeedGunLevel(int gun, int level) { eng::Store::instance().setIntegerForKey(speedGunLevelKey(gun), level); }

std::string suportKey(int item) { return numberedKey("key-suport", item); }
// Items 1 to 3 start with three pieces when nothing is stored, other numbers with none.
int suportDefault(int item) { return item >= 1 && item <= 3 ? 3 : 0; }
int getSuport(int item) {
    const std::string key = suportKey(item);
    return clampedRead(key, eng::Store::instance().getIntegerForKey(key, suportDefault(item)), 0, INT_MAX);
}
void setSuport(int item, int count) { eng::Store::instance().setIntegerForKey(suportKey(item), count); }

// --- dates ------------------------------------------------------------------
std::string dateString(const eng::CalendarDate& date) {
    // Day and month carry no leading zero, as in 5/3/2024. openDiaryDay compares this text with
    // the stored one and the box keys are built from it, so another format would make today look
    // like a new day.
    return std::to_string(date.day) + "/" + std::to_string(date.month) + "/" + std::to_string(date.year);
}
std::string todayString() { return dateString(eng::Clock::instance().today()); }

// Accepts three groups of digits parted by two slashes and leaves out untouched on failure. It
// checks the form, not the calendar: "5/3/2024" passes, while "5//2024" and "5/3/" fail.
bool parseDateString(const std::string& text, eng::CalendarDate& out) {
    int parts[3] = {0, 0, 0};
    int part = 0;
    bool digits = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            // Tested before the multiplication, so a group can reach 1000009 at most and the int
            // cannot overflow.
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

int daysInMonth(int month, int year) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1 to 12 has 0 days, which also keeps the table index in bounds.
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// --- diary ----------------------------------------------------------------
std::string dateTimeIndexKey(int day) { return numberedKey("date-time-index", day); }
// Without a separator, kind 1 on day 23 and kind 12 on day 3 both give "fish-diary123". The
// separated form below keeps them apart as "fish-diary-1-23" and "fish-diary-12-3".
std::string fishDiaryKey(int kind, int day) { return "fish-diary" + std::to_string(kind) + std::to_string(day); }
std::string fishDiarySplitKey(int kind, int day) {
    return "fish-diary-" + std::to_string(kind) + "-" + std::to_string(day);
}

// Days before this index were counted under the old keys. With no index stored the result is
// INT_MAX, so each day below that counts as old.
int diarySplitFrom() { return eng::Store::instance().getIntegerForKey(kDiarySplitFrom, INT_MAX); }

// Lists the other kind and day pairs that share the old key, by cutting its digits at each place.
// For kind 1 and day 23, "123" can also be cut into 12 and 3, which is kept if 12 is a valid kind.
// A day with a leading zero is skipped, since to_string would not have written it, and the length
// limits keep stoi in range.
std::vector<std::pair<int, int>> fishDiaryAliases(int kind, int day) {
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

int readFishDiaryStoredForm(int kind, int day) {
    eng::Store& store = eng::Store::instance();
    const std::string old = fishDiaryKey(kind, day);
    if (!store.hasKey(old)) return 0;
    const int value = store.getIntegerForKey(old, 0);
    // If a pair sharing this key has the same count under its separated key, the old entry is
    // taken to be that pair's, and this day reads 0.
    for (const auto& [otherKind, otherDay] : fishDiaryAliases(kind, day)) {
        const std::string split = fishDiarySplitKey(otherKind, otherDay);
        if (store.hasKey(split) && store.getIntegerForKey(split, 0) == value) return 0;
    }
    return value;
}

// The separated key wins. Without it, a day before the split reads the old key directly, a later
// day already begun goes through the check for shared keys, and a new day starts at 0 without
// looking at the old key, which may hold another day's count.
int readFishDiary(int kind, int day, bool newDay) {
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
void writeFishDiary(int kind, int day, int count) {
    eng::Store& store = eng::Store::instance();
    store.setIntegerForKey(fishDiarySplitKey(kind, day), count);
    store.setIntegerForKey(fishDiaryKey(kind, day), count);
}

std::string readDiaryDate(int day) { return eng::Store::instance().getStringForKey(dateTimeIndexKey(day), ""); }

DiaryDay openDiaryDay(const eng::CalendarDate& date) {
    eng::Store& store = eng::Store::instance();
    DiaryDay out;
    out.today = dateString(date);
    out.diaryIndex = kCountDiary.get();
    if (out.diaryIndex < 0 || out.diaryIndex >= kDiaryDayLimit) {
        eng::logLine("coralnest", "saved diary day %d is out of range; starting the diary again", out.diaryIndex);
        out.diaryIndex = 0;
    }
    const bool dayStored = store.hasKey(dateTimeIndexKey(out.diaryIndex));
    const std::string stored = store.getStringForKey(dateTimeIndexKey(out.diaryIndex), out.today);
    const bool sameDay = stored == out.today;
    if (!sameDay) out.diaryIndex += 1;
    // Runs once per store, since the index written at the end of the block closes it. With saved
    // index 4 and today's date stored, the split is at 5 and days 0 to 4 are copied; with an
    // earlier date the index has already moved to 5, and the same days are copied.
    if (!store.hasKey(kDiarySplitFrom)) {
        // First start of this build on this store. A day an older build
        // already counted today keeps its stored counts.
        const int splitFrom = dayStored && sameDay ? out.diaryIndex + 1 : out.diaryIndex;
        // Copy every older day, as stored, into the separated form before the
        // first write to the old form can overwrite a day that shares its key.
        eng::Store::Transaction migration(store);
        for (int day = 0; day < splitFrom && day < kMaxMigratedDays; ++day) {
            for (int kind = 1; kind <= kFishKinds; ++kind) {
                const std::string old = fishDiaryKey(kind, day);
                const std::string split = fishDiarySplitKey(kind, day);
                // A separated count that exists already is kept, as it may be newer than the old
                // entry.
                if (store.hasKey(old) && !store.hasKey(split))
                    store.setIntegerForKey(split, store.getIntegerForKey(old, 0));
            }
        }
        store.setIntegerForKey(kDiarySplitFrom, splitFrom);
        migration.commit();
    }
    // Counts are read after the copying, so they can come from the separated keys, and are listed
    // from the highest kind down to 1.
    for (int kind = kFishKinds; kind >= 1; --kind) {
        out.counts.emplace_back(kind, readFishDiary(kind, out.diaryIndex, !sameDay));
    }
    // Index and date are stored last, as the reads above depend on whether the day is new. A
    // second call on the same date then finds its own date and keeps the index.
    kCountDiary.set(out.diaryIndex);
    store.setStringForKey(dateTimeIndexKey(out.diaryIndex), out.today);
    return out;
}
DiaryDay openDiaryDay() { return openDiaryDay(eng::Clock::instance().today()); }

void saveDiaryCounts(int diaryIndex, const std::vector<std::pair<int, int>>& counts) {
    for (const auto& [kind, count] : counts) writeFishDiary(kind, diaryIndex, count);
}

// --- free-money boxes of the day ------------------------------------------
std::string dayKey(const std::string& date) {
    std::string key;
    for (char c : date) {
        if (c != '/') key += c;
    }
    return key;
}
std::string dayKeySplit(const std::string& date) {
    std::string key = "free-box-";
    for (char c : date) key += c == '/' ? '-' : c;
    return key;
}

// Tells whether another date of the same year has the same old key: 1/11 and 11/1 both join to
// "111", while 2/3 gives "23", which no other date does. Text that is no date counts as ambiguous,
// so its old key is not used.
bool isDayKeyAmbiguous(const std::string& date) {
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

// The old key is used just when the separated one is absent and no other date shares it; otherwise
// the count is 0. The result is held between 0 and kFreeBoxesMax.
int readFreeBoxes(const std::string& date) {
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
void writeFreeBoxes(const std::string& date, int count) {
    eng::Store& store = eng::Store::instance();
    store.setIntegerForKey(dayKeySplit(date), count);
    store.setIntegerForKey(dayKey(date), count);
}

}  // namespace saved
