// An edited or damaged store: every saved key holding each hostile value
// (the int extremes, -1 and 0, a value of the wrong type, absurd text). The
// scene starts, plays, buys and saves without undefined behaviour (this runs
// in the sanitizer build too), every number it uses is in its range, no
// purchase pays the player, and what it writes back is in range.

#include "PlayTestSupport.h"

#include <climits>
#include <string>
#include <vector>

#include "engine/Store.h"
#include "savedkeys/SavedKeys.h"
#include "support/TestSupport.h"
#include "toolkit/JavaInbound.h"

namespace play_test {
namespace {

// Puts one damaged value at a time under one saved key, starts a scene on that store and checks
// its numbers, then plays, buys and checks what the save wrote back. A value table and a list of
// key names supply the pairs, and storeRaw writes them straight to the store instead of through
// the saved helpers. Each round starts again from freshInstall, so a failure points to the single
// pair in its trace. The second test instead puts several extreme counts in place together and
// follows them through one start, one catch and one save.
struct Hostile {
    const char* label;
    eng::StoreType type;
    std::string value;
};

// Every value is held as text whatever its type, and storeRaw converts it on writing. Int entries
// must therefore parse with std::stoi, which throws outside the int range; the two extremes still
// fit. The table is static, so the returned reference stays valid for the loops.
const std::vector<Hostile>& hostileValues() {
    static const std::vector<Hostile> values = {
        {"-1", eng::StoreType::Int, "-1"},
        {"0", eng::StoreType::Int, "0"},
        {"INT_MIN", eng::StoreType::Int, std::to_string(INT_MIN)},
        {"INT_MAX", eng::StoreType::Int, std::to_string(INT_MAX)},
        {"text", eng::StoreType::String, "nine hundred"},
        {"empty text", eng::StoreType::String, ""},
        {"long text", eng::StoreType::String, std::string(5000, '9')},
        {"absurd date", eng::StoreType::String, "99/99/99999999"},
        {"negative date", eng::StoreType::String, "-1/-1/-1"},
        {"bool", eng::StoreType::Bool, "true"},
    };
    return values;
}

// Every key the game saves, with the numbered ones the first start and the
// first diary day use (the test date is a day of the free-box day key too).
std::vector<std::string> savedKeyNames(const std::string& today) {
    // Nothing ties this list to the keys the game really uses: a key left out is simply never
    // tried, so a new saved key has to be added by hand.
    std::vector<std::string> keys = {"key-money",
                                     "key-coin",
                                     "key-level",
                                     "key-exp",
                                     "key-power",
                                     "key-current-sec",
                                     "key_guide",
                                     "money-reborn",
                                     "key-change-gun",
                                     "KR_UNLOCK_GUN",
                                     "count-diary",
                                     "index-quest",
                                     "KRVX_SOUND",
                                     "shop",
                                     "FIRST_TIME_GAME",
                                     "diary-split-from",
                                     "key-music-volume",
                                     "key-effects-volume",
                                     saved::dayKey(today),
                                     saved::dayKeySplit(today),
                                     saved::dateTimeIndexKey(0)};
    for (int gun = 1; gun <= saved::kCannonCount; ++gun) {
        keys.push_back(saved::dameGunLevelKey(gun));
        keys.push_back(saved::speedGunLevelKey(gun));
    }
    for (int item = 1; item <= 4; ++item) keys.push_back(saved::suportKey(item));
    // Each kind has two diary keys for day index 0, the plain one and the split one, and both are
    // damaged in turn.
    for (int kind = 1; kind <= saved::kFishKinds; ++kind) {
        keys.push_back(saved::fishDiaryKey(kind, 0));
        keys.push_back(saved::fishDiarySplitKey(kind, 0));
    }
    return keys;
}

// The stored type is the one the table names, not the one the game expects under that key, which
// is how a text ends up where a number belongs. For Bool, anything but "true" stores false.
void storeRaw(const std::string& key, const Hostile& h) {
    eng::Store& store = eng::Store::instance();
    switch (h.type) {
        case eng::StoreType::Int: store.setIntegerForKey(key, std::stoi(h.value)); break;
        case eng::StoreType::Bool: store.setBoolForKey(key, h.value == "true"); break;
        case eng::StoreType::String: store.setStringForKey(key, h.value); break;
    }
}

class HostileStoreTest : public PlayTest {};

TEST_F(HostileStoreTest, EverySavedKeyWithEveryHostileValuePlaysInRange) {
    freshInstall();
    quietStore();
    // Two of the key names contain the date, so it is needed before the list is built.
    const std::string today = saved::todayString();
    for (const std::string& key : savedKeyNames(today)) {
        for (const Hostile& h : hostileValues()) {
            SCOPED_TRACE(key + " = " + h.label);
            freshInstall();
            quietStore();
            // Written after both resets, so neither can replace it, and before start(), which
            // reads the store.
            storeRaw(key, h);
            testing_support::LogCapture quiet;
            GameScene& s = start();

            // What set-up took from the store.
            EXPECT_GE(Access::money(s), 0);
            EXPECT_GE(Access::coin(s), 0);
            EXPECT_GE(Access::exp(s), 0);
            EXPECT_GE(Access::power(s), 0);
            EXPECT_LE(Access::power(s), GameScene::kPowerMax);
            EXPECT_GE(Access::giftCountdown(s), 0.f);
            EXPECT_LE(Access::giftCountdown(s), 600.f);
            EXPECT_GE(Access::moneyReborn(s), 200);
            EXPECT_GT(Access::expToLevel(s), 0);
            const int guide = Access::guideStep(s);
            // A range check would not do here: the step has to be one of these three values.
            EXPECT_TRUE(guide == 1 || guide == saved::kGuideShown || guide == saved::kGuideFinished) << guide;
            EXPECT_GE(Access::currentGun(s), 1);
            // The upper bound is what the player has unlocked, so a stored INT_MAX must not select
            // a cannon that is still locked.
            EXPECT_LE(Access::currentGun(s), Access::unlockedGun(s));
            EXPECT_GE(Access::gunDamageLevel(s), 1);
            EXPECT_LE(Access::gunDamageLevel(s), saved::kDamageLevelMax);
            EXPECT_GE(Access::gunSpeedLevel(s), 1);
            EXPECT_LE(Access::gunSpeedLevel(s), saved::kSpeedLevelMax);
            for (int count : Access::supportCounts(s)) EXPECT_GE(count, 0);
            for (const auto& [kind, count] : Access::diaryCounts(s)) EXPECT_GE(count, 0) << kind;
            EXPECT_GE(Access::freeCoinCount(s), 0);

            // Play on it: shots, catches counted, a level's experience, every upgrade.
            Access::guideStep(s) = saved::kGuideFinished;
            frames(5);
            for (int i = 0; i < 3; ++i) tap(Access::gun(s)->getPosition() + eng::Vec2(0.f, 200.f));
            advance(1.f);
            // One more catch of every kind. On a diary count stored as INT_MAX, a plain increment
            // here would overflow.
            for (int kind = 1; kind <= saved::kFishKinds; ++kind) Access::updateDiary(s, kind);
            Access::updateLevel(s, 250);
            for (int cannon = 1; cannon <= saved::kCannonCount; ++cannon) {
                for (int kind : {0, 1}) {
                    // Taken afresh for each purchase, so a gain in one cannot hide behind the cost
                    // of another. A refused purchase leaves the money equal and passes.
                    const int before = Access::money(s);
                    Access::buyCannonLevel(s, cannon, kind);
                    EXPECT_LE(Access::money(s), before) << "an upgrade of cannon " << cannon << " paid the player";
                    EXPECT_GE(Access::money(s), 0);
                }
            }
            // Losing the foreground makes the scene save, so the store reads below see what it
            // wrote.
            java_inbound::deliverDeactivate();

            // What the save wrote back.
            EXPECT_GE(saved::kMoney.get(), 0);
            // Read raw as well, because a helper could correct a bad number while reading it. The
            // default of -1 makes a missing key fail too.
            EXPECT_GE(eng::Store::instance().getIntegerForKey("key-money", -1), 0);
            EXPECT_GE(eng::Store::instance().getIntegerForKey("key-coin", -1), 0);
            EXPECT_GE(eng::Store::instance().getIntegerForKey("key-exp", -1), 0);
            const int power = eng::Store::instance().getIntegerForKey("key-power", -1);
            EXPECT_TRUE(power >= 0 && power <= GameScene::kPowerMax) << power;
            for (int kind = 1; kind <= saved::kFishKinds; ++kind) {
                // The day index is the one the scene uses, not a fixed 0. With a default of 0, a
                // kind that has no entry passes.
                EXPECT_GE(
                    eng::Store::instance().getIntegerForKey(saved::fishDiarySplitKey(kind, Access::diaryIndex(s)), 0),
                    0)
                    << kind;
            }
            for (int item = 1; item <= 3; ++item) {
                EXPECT_GE(eng::Store::instance().getIntegerForKey(saved::suportKey(item), -1), 0) << item;
            }
            if (::testing::Test::HasFailure()) return;  // one broken key is enough to read
        }
    }
}

// The overflows the clamps and saturating counts prevent, each on its own.
TEST_F(HostileStoreTest, CountsAtTheTopOfTheRangeStayThere) {
    freshInstall();
    quietStore();
    const std::string today = saved::todayString();
    // The diary day is opened first, since the next line writes into day index 0.
    saved::openDiaryDay();
    saved::writeFishDiary(5, 0, INT_MAX);
    // Goes past the helper, so that readFreeBoxes below has to bring INT_MAX down to
    // kFreeBoxesMax.
    eng::Store::instance().setIntegerForKey(saved::dayKeySplit(today), INT_MAX);
    saved::kIndexQuest.set(-40);
    saved::kExp.set(INT_MIN);
    GameScene& s = start();
    EXPECT_EQ(Access::exp(s), 0);
    EXPECT_EQ(saved::kIndexQuest.get(), 1);
    EXPECT_EQ(saved::readFreeBoxes(today), saved::kFreeBoxesMax);
    // The count for kind 5 is already INT_MAX, and adding one to it as a plain int would be
    // undefined. It has to stay put through the catch and the save.
    Access::updateDiary(s, 5);
    java_inbound::deliverDeactivate();
    EXPECT_EQ(saved::readFishDiary(5, 0), INT_MAX);
    EXPECT_EQ(eng::Store::instance().getIntegerForKey(saved::fishDiaryKey(5, 0), 0), INT_MAX);
}

}  // namespace
}  // namespace play_test
