#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "engine/Clock.h"
#include "engine/Store.h"
#include "savedkeys/SavedKeys.h"
#include "support/TestSupport.h"

namespace {

class SavedKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        store().close();
        ASSERT_TRUE(store().open(":memory:"));
    }
    void TearDown() override { store().close(); }
    static eng::Store& store() { return eng::Store::instance(); }
    static eng::CalendarDate date(int d, int m, int y) { return eng::CalendarDate{d, m, y}; }
};

TEST_F(SavedKeysTest, FreshStoreDefaults) {
    const std::pair<saved::IntKey, int> ints[] = {
        {saved::kMoney, 500},   {saved::kCoin, 10},        {saved::kLevel, 1},      {saved::kExp, 0},
        {saved::kPower, 0},     {saved::kCurrentSec, 600}, {saved::kGuide, 0},      {saved::kMoneyReborn, 200},
        {saved::kChangeGun, 1}, {saved::kUnlockGun, 7},    {saved::kCountDiary, 0}, {saved::kIndexQuest, 1},
    };
    for (const auto& [key, expected] : ints) EXPECT_EQ(key.get(), expected) << key.name;
    EXPECT_TRUE(saved::kSound.get());
    EXPECT_FALSE(saved::kShop.get());
    EXPECT_TRUE(saved::kFirstTimeGame.get());
    for (int gun = 1; gun <= 10; ++gun) {
        EXPECT_EQ(saved::getDameGunLevel(gun), 1) << gun;
        EXPECT_EQ(saved::getSpeedGunLevel(gun), 1) << gun;
    }
    EXPECT_EQ(saved::getSuport(1), 3);
    EXPECT_EQ(saved::getSuport(2), 3);
    EXPECT_EQ(saved::getSuport(3), 3);
    EXPECT_EQ(saved::getSuport(4), 0);
    EXPECT_EQ(saved::readFishDiary(5, 0), 0);
    EXPECT_EQ(saved::readFreeBoxes("5/1/2016"), 0);
    // Reading wrote nothing.
    EXPECT_TRUE(store().dump().empty());
}

TEST_F(SavedKeysTest, KeyNames) {
    const std::pair<std::string, const char*> names[] = {
        {saved::kMoney.name, "key-money"},
        {saved::kGuide.name, "key_guide"},
        {saved::kSound.name, "KRVX_SOUND"},
        {saved::kUnlockGun.name, "KR_UNLOCK_GUN"},
        {saved::dameGunLevelKey(3), "DAME_GUN_LEVEL3"},
        {saved::speedGunLevelKey(10), "SPEED_GUN_LEVEL10"},
        {saved::suportKey(2), "key-suport2"},
        {saved::dateTimeIndexKey(14), "date-time-index14"},
        {saved::fishDiaryKey(13, 0), "fish-diary130"},
        {saved::fishDiaryKey(1, 12), "fish-diary112"},
        {saved::fishDiaryKey(11, 2), "fish-diary112"},
        {saved::dateString(date(5, 1, 2016)), "5/1/2016"},
        {saved::dayKey("5/1/2016"), "512016"},
        {saved::dayKey("1/12/2016"), "1122016"},
        {saved::dayKey("11/2/2016"), "1122016"},
    };
    for (const auto& [name, expected] : names) EXPECT_EQ(name, expected);
}

TEST_F(SavedKeysTest, FirstDiaryDay) {
    const saved::DiaryDay day = saved::openDiaryDay(date(5, 1, 2016));
    EXPECT_EQ(day.today, "5/1/2016");
    EXPECT_EQ(day.diaryIndex, 0);
    ASSERT_EQ(day.counts.size(), 13u);
    EXPECT_EQ(day.counts.front(), std::make_pair(13, 0));
    EXPECT_EQ(day.counts.back(), std::make_pair(1, 0));
    EXPECT_EQ(store().getIntegerForKey("count-diary", -1), 0);
    EXPECT_EQ(store().getStringForKey("date-time-index0", ""), "5/1/2016");
}

TEST_F(SavedKeysTest, DiaryIndexCountsDaysPlayed) {
    struct Visit {
        eng::CalendarDate date;
        int index;
    };
    const Visit visits[] = {
        {date(5, 1, 2016), 0},  {date(5, 1, 2016), 0},   // the same day twice
        {date(6, 1, 2016), 1},  {date(20, 3, 2016), 2},  // skipped days do not count
        {date(20, 3, 2016), 2}, {date(1, 1, 2017), 3},
    };
    for (const Visit& v : visits) {
        const saved::DiaryDay day = saved::openDiaryDay(v.date);
        EXPECT_EQ(day.diaryIndex, v.index) << day.today;
        EXPECT_EQ(saved::readDiaryDate(v.index), day.today);
    }
    EXPECT_EQ(saved::kCountDiary.get(), 3);
}

TEST_F(SavedKeysTest, CountsSurviveTheDayAndStartAtZeroOnTheNext) {
    saved::DiaryDay day = saved::openDiaryDay(date(5, 1, 2016));
    day.counts[0].second = 4;   // kind 13
    day.counts[12].second = 9;  // kind 1
    saved::saveDiaryCounts(day.diaryIndex, day.counts);
    const saved::DiaryDay again = saved::openDiaryDay(date(5, 1, 2016));
    EXPECT_EQ(again.counts[0], std::make_pair(13, 4));
    EXPECT_EQ(again.counts[12], std::make_pair(1, 9));
    const saved::DiaryDay next = saved::openDiaryDay(date(6, 1, 2016));
    for (const auto& [kind, count] : next.counts) EXPECT_EQ(count, 0) << kind;
    EXPECT_EQ(saved::readFishDiary(13, 0), 4);
}

// This build keeps the colliding pairs apart...
TEST_F(SavedKeysTest, CollidingPairsStayApart) {
    saved::openDiaryDay(date(1, 1, 2016));  // a fresh install: every day is written in both forms
    saved::writeFishDiary(11, 2, 9);
    saved::writeFishDiary(1, 12, 5);
    EXPECT_EQ(saved::readFishDiary(11, 2), 9);
    EXPECT_EQ(saved::readFishDiary(1, 12), 5);
    // ...and still writes the stored form, which an older build reads (the last write wins there).
    EXPECT_EQ(store().getIntegerForKey("fish-diary112", -1), 5);
    EXPECT_EQ(store().getIntegerForKey("fish-diary-11-2", -1), 9);
}

// A store written by an older build: its days read exactly as stored.
TEST_F(SavedKeysTest, OlderStoreIsReadAsStored) {
    store().setIntegerForKey("count-diary", 3);
    for (int d = 0; d <= 3; ++d)
        store().setStringForKey("date-time-index" + std::to_string(d), std::to_string(d + 1) + "/1/2016");
    store().setIntegerForKey("fish-diary13", 6);   // kind 1, day 3 (today for the older build)
    store().setIntegerForKey("fish-diary52", 2);   // kind 5, day 2
    store().setIntegerForKey("fish-diary112", 8);  // kind 11 on day 2

    // Upgraded in the middle of day 3: today's counts carry on from the stored form.
    saved::DiaryDay day = saved::openDiaryDay(date(4, 1, 2016));
    EXPECT_EQ(day.diaryIndex, 3);
    EXPECT_EQ(day.counts[12], std::make_pair(1, 6));
    EXPECT_EQ(saved::readFishDiary(5, 2), 2);
    EXPECT_EQ(saved::readFishDiary(11, 2), 8);
    day.counts[12].second = 7;
    saved::saveDiaryCounts(day.diaryIndex, day.counts);
    // The older build sees the new count under the key it reads.
    EXPECT_EQ(store().getIntegerForKey("fish-diary13", -1), 7);
    EXPECT_EQ(saved::readFishDiary(1, 3), 7);
}

// Day 12 of the older key form is kind 11's day 2: the new day does not inherit it.
TEST_F(SavedKeysTest, NewDayDoesNotInheritAnAliasedCount) {
    store().setIntegerForKey("count-diary", 11);
    store().setStringForKey("date-time-index11", "20/1/2016");
    store().setIntegerForKey("fish-diary112", 7);  // kind 11, day 2, by the older build
    const saved::DiaryDay day = saved::openDiaryDay(date(21, 1, 2016));
    EXPECT_EQ(day.diaryIndex, 12);
    EXPECT_EQ(day.counts[12], std::make_pair(1, 0));
    EXPECT_EQ(saved::readFishDiary(11, 2), 7);
    saved::writeFishDiary(1, 12, 3);
    EXPECT_EQ(saved::readFishDiary(1, 12), 3);
    EXPECT_EQ(saved::readFishDiary(11, 2), 7);
}

// After this build's first start an older build plays a day (it writes only
// the older form): this build reads that day as stored and saves it on.
TEST_F(SavedKeysTest, ADayAnOlderBuildPlayedLaterIsReadFromTheOlderForm) {
    saved::openDiaryDay(date(3, 1, 2016));  // this build's first start: day 0
    // The older build on the next day: day 1, kind 5 caught six times, kind 1 three times.
    store().setIntegerForKey("count-diary", 1);
    store().setStringForKey("date-time-index1", "4/1/2016");
    store().setIntegerForKey("fish-diary51", 6);
    store().setIntegerForKey("fish-diary11", 3);
    EXPECT_EQ(saved::readFishDiary(5, 1), 6) << "the home diary shows it";

    // Back on this build the same day: the counts carry on and are saved in both forms.
    saved::DiaryDay day = saved::openDiaryDay(date(4, 1, 2016));
    ASSERT_EQ(day.diaryIndex, 1);
    EXPECT_EQ(day.counts[13 - 5], std::make_pair(5, 6));
    EXPECT_EQ(day.counts[12], std::make_pair(1, 3));
    saved::saveDiaryCounts(day.diaryIndex, day.counts);
    EXPECT_EQ(store().getIntegerForKey("fish-diary-5-1", -1), 6);
    EXPECT_EQ(store().getIntegerForKey("fish-diary51", -1), 6);
    // A new day still starts at zero.
    const saved::DiaryDay next = saved::openDiaryDay(date(5, 1, 2016));
    for (const auto& [kind, count] : next.counts) EXPECT_EQ(count, 0) << kind;
}

// The older form of kind 1 on day 12 is kind 11's day 2 this build wrote: not inherited.
TEST_F(SavedKeysTest, AnOlderFormThisBuildWroteForAnotherPairIsNotInherited) {
    saved::openDiaryDay(date(1, 1, 2016));
    saved::writeFishDiary(11, 2, 7);
    // An older build opened day 12 and caught nothing of kind 1 yet.
    store().setIntegerForKey("count-diary", 12);
    store().setStringForKey("date-time-index12", "20/1/2016");
    EXPECT_EQ(saved::readFishDiary(1, 12), 0);
    const saved::DiaryDay day = saved::openDiaryDay(date(20, 1, 2016));
    ASSERT_EQ(day.diaryIndex, 12);
    EXPECT_EQ(day.counts[12], std::make_pair(1, 0));
    EXPECT_EQ(saved::readFishDiary(11, 2), 7);
    // When the older build did count kind 1 there, its count is read.
    store().setIntegerForKey("fish-diary112", 9);
    EXPECT_EQ(saved::readFishDiary(1, 12), 9);
}

// The older form of kind 13 on day 1 is kind 1's day 31: the first start
// copies every kind, 13 included, so day 31's writes leave day 1 as it was.
TEST_F(SavedKeysTest, TheFirstStartKeepsKind13OfAnOlderDayPastDay30) {
    store().setIntegerForKey("count-diary", 1);
    store().setStringForKey("date-time-index0", "1/1/2016");
    store().setStringForKey("date-time-index1", "2/1/2016");
    store().setIntegerForKey("fish-diary131", 7);  // kind 13, day 1, by the older build
    for (int d = 3; d <= 31; ++d) saved::openDiaryDay(date(d, 1, 2016));
    const saved::DiaryDay day = saved::openDiaryDay(date(1, 2, 2016));
    ASSERT_EQ(day.diaryIndex, 31);
    saved::writeFishDiary(1, 31, 2);
    EXPECT_EQ(store().getIntegerForKey("fish-diary131", -1), 2) << "the older form now holds kind 1's day 31";
    EXPECT_EQ(saved::readFishDiary(1, 31), 2);
    EXPECT_EQ(saved::readFishDiary(13, 1), 7);
}

TEST_F(SavedKeysTest, FreeBoxesOfTheDay) {
    // The older form of an unambiguous date is read as stored.
    store().setIntegerForKey("512016", 3);
    EXPECT_EQ(saved::readFreeBoxes("5/1/2016"), 3);
    // 1 December shares its older key with 11 February: not trusted.
    store().setIntegerForKey("1122016", 4);
    EXPECT_EQ(saved::readFreeBoxes("1/12/2016"), 0);
    EXPECT_EQ(saved::readFreeBoxes("11/2/2016"), 0);
    saved::writeFreeBoxes("11/2/2016", 2);
    EXPECT_EQ(saved::readFreeBoxes("11/2/2016"), 2);
    EXPECT_EQ(saved::readFreeBoxes("1/12/2016"), 0);
    saved::writeFreeBoxes("1/12/2016", 1);
    EXPECT_EQ(saved::readFreeBoxes("11/2/2016"), 2);
    EXPECT_EQ(saved::readFreeBoxes("1/12/2016"), 1);
    // Both writes also went to the older key an older build reads.
    EXPECT_EQ(store().getIntegerForKey("1122016", -1), 1);
}

TEST_F(SavedKeysTest, AmbiguousDayKeys) {
    const std::pair<const char*, bool> cases[] = {
        {"1/12/2016", true},  {"11/2/2016", true},  {"11/1/2016", true},   {"1/11/2016", true}, {"5/1/2016", false},
        {"1/1/2016", false},  {"12/3/2016", false}, {"31/12/2016", false}, {"2/12/2016", true},  // 21/2
        {"3/12/2016", false},                                                                    // 31/2 is no date
        {"garbage", true},    {"", true},
    };
    for (const auto& [text, ambiguous] : cases) EXPECT_EQ(saved::isDayKeyAmbiguous(text), ambiguous) << text;
}

TEST_F(SavedKeysTest, CorruptDayCountRestartsTheDiary) {
    store().setIntegerForKey("count-diary", -4);
    const saved::DiaryDay day = saved::openDiaryDay(date(5, 1, 2016));
    EXPECT_EQ(day.diaryIndex, 0);
    EXPECT_EQ(saved::kCountDiary.get(), 0);
}

TEST_F(SavedKeysTest, OlderStoreReadBeforeTheFirstStart) {
    // The home scene's diary may read an older store before the play scene ever ran.
    store().setIntegerForKey("fish-diary112", 8);
    EXPECT_EQ(saved::readFishDiary(11, 2), 8);
    EXPECT_EQ(saved::readFishDiary(1, 12), 8);  // the older form cannot tell them apart
}

// A number no play writes is moved into range when read, with a log line naming the key.
TEST_F(SavedKeysTest, NumbersOutOfRangeAreClampedWhenReadWithALogLine) {
    struct Case {
        const char* key;
        int stored;
        std::function<int()> read;
        int expected;
    };
    const Case cases[] = {
        {"key-money", -7, [] { return saved::kMoney.get(); }, 0},
        {"key-coin", INT_MIN, [] { return saved::kCoin.get(); }, 0},
        {"key-level", INT_MAX, [] { return saved::kLevel.get(); }, saved::kLevelMax},
        {"key-level", 0, [] { return saved::kLevel.get(); }, 1},
        {"key-exp", INT_MIN, [] { return saved::kExp.get(); }, 0},
        {"key-power", 5000, [] { return saved::kPower.get(); }, 999},
        {"key-current-sec", -3, [] { return saved::kCurrentSec.get(); }, 0},
        {"key-current-sec", INT_MAX, [] { return saved::kCurrentSec.get(); }, 600},
        {"money-reborn", -1, [] { return saved::kMoneyReborn.get(); }, 200},
        {"key-change-gun", 40, [] { return saved::kChangeGun.get(); }, 9},
        {"KR_UNLOCK_GUN", INT_MIN, [] { return saved::kUnlockGun.get(); }, 1},
        {"index-quest", -5, [] { return saved::kIndexQuest.get(); }, 1},
        {"key_guide", 3, [] { return saved::readGuide(); }, saved::kGuideFinished},
        {"key_guide", INT_MIN, [] { return saved::readGuide(); }, saved::kGuideFinished},
        {"DAME_GUN_LEVEL1", -1, [] { return saved::getDameGunLevel(1); }, 1},
        {"DAME_GUN_LEVEL4", INT_MAX, [] { return saved::getDameGunLevel(4); }, saved::kDamageLevelMax},
        {"SPEED_GUN_LEVEL1", INT_MAX, [] { return saved::getSpeedGunLevel(1); }, saved::kSpeedLevelMax},
        {"key-suport2", -9, [] { return saved::getSuport(2); }, 0},
        {"fish-diary-3-0", -2, [] { return saved::readFishDiary(3, 0); }, 0},
        {"free-box-5-1-2016", INT_MAX, [] { return saved::readFreeBoxes("5/1/2016"); }, saved::kFreeBoxesMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        store().close();
        ASSERT_TRUE(store().open(":memory:"));
        store().setIntegerForKey(c.key, c.stored);
        testing_support::LogCapture log;
        EXPECT_EQ(c.read(), c.expected);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.key), std::string::npos) << log.lines()[0];
        // The stored value is left as it was: reading never writes.
        EXPECT_EQ(store().getIntegerForKey(c.key, 0), c.stored);
    }
    // Values play writes pass without a word.
    store().setIntegerForKey("key_guide", 6);
    testing_support::LogCapture log;
    EXPECT_EQ(saved::readGuide(), 6);
    EXPECT_EQ(saved::kMoney.get(), 500);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SavedKeysTest, DateParsing) {
    eng::CalendarDate d;
    EXPECT_TRUE(saved::parseDateString("5/1/2016", d));
    EXPECT_EQ(d.day, 5);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.year, 2016);
    for (const char* bad : {"", "5/1", "5//2016", "/1/2016", "5/1/2016/", "a/1/2016", "5/1/99999999999999"}) {
        EXPECT_FALSE(saved::parseDateString(bad, d)) << bad;
    }
}

}  // namespace
