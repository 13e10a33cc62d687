// What the save writes, when it runs, and leaving the scene.

#include "PlayTestSupport.h"

#include <map>
#include <set>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "savedkeys/SavedKeys.h"
#include "toolkit/JavaInbound.h"

namespace play_test {
namespace {

// Checks which keys a save writes, with what values, and what sets one off: five seconds of
// unpaused play, deactivation reported by the Java side, or backHome(). The tests fill the store
// before start(), since the scene takes its balances from there, then play or change the scene and
// read the store back. dumpMap() gives the raw strings, so key names and truncation are checked
// too.
class SaveTest : public PlayTest {
protected:
    static std::map<std::string, std::string> dumpMap() {
        std::map<std::string, std::string> out;
        for (const eng::StoreEntry& e : eng::Store::instance().dump()) out[e.key] = e.value;
        return out;
    }
    // Every key the save writes (with the diary's separated twins), for diary day `day`.
    static std::set<std::string> saveKeys(int day) {
        std::set<std::string> keys = {"key-suport3", "key-suport2", "key-suport1", "key-current-sec",
                                      "key-power",   "key-exp",     "key-money",   "key-coin"};
        // Each of the 13 kinds has two keys per day, so together with the 8 above a save writes 34
        // keys.
        for (int kind = 13; kind >= 1; --kind) {
            keys.insert(saved::fishDiaryKey(kind, day));
            keys.insert(saved::fishDiarySplitKey(kind, day));
        }
        return keys;
    }
};

TEST_F(SaveTest, ThePeriodicSaveWritesExactlyThePlayStateEveryFiveSeconds) {
    quietStore();
    saved::kCurrentSec.set(300);
    saved::kPower.set(120);
    saved::kExp.set(40);
    saved::kMoney.set(777);
    saved::kCoin.set(33);
    GameScene& s = start();
    Access::isStageDone(s) = true;  // nothing spawns, so only the save touches the store

    // An empty store from here on shows what the next automatic save writes.
    ASSERT_TRUE(eng::Store::instance().open(":memory:"));
    advance(4.9f);
    EXPECT_TRUE(eng::Store::instance().dump().empty());
    Access::isStageDone(s) = false;
    // Long enough for one save at 5 s and too short for a second, so the store holds the result of
    // a single save.
    advance(5.1f);

    const auto saved = dumpMap();
    std::set<std::string> keys;
    for (const auto& [key, value] : saved) keys.insert(key);
    // The sets must be equal, so a key the save should not touch fails the test just as a missing
    // one does.
    EXPECT_EQ(keys, saveKeys(0));
    EXPECT_EQ(saved.at("key-money"), "777");
    EXPECT_EQ(saved.at("key-coin"), "33");
    EXPECT_EQ(saved.at("key-power"), "120");
    EXPECT_EQ(saved.at("key-exp"), "40");
    EXPECT_EQ(saved.at("key-suport1"), "3");
    EXPECT_EQ(saved.at("fish-diary130"), "0");
    // The chest counted down 9.9 s when the save ran 5 s into unpaused play; stored truncated.
    EXPECT_EQ(saved.at("key-current-sec"), "290");
}

TEST_F(SaveTest, CatchesReachTheDiaryAndTheBalancesOnTheNextSave) {
    quietStore();
    saved::kMoney.set(100);
    GameScene& s = start();
    Access::gunDamageLevel(s) = 1000;  // a sure net (the store holds at most 20)
    const eng::Vec2 gun = Access::gun(s)->getPosition();
    const eng::Vec2 target = gun + eng::Vec2(0.f, 200.f);
    placeFish(4, target + eng::Vec2(-37.f, 0.f));
    placeFish(4, target + eng::Vec2(37.f, 0.f));
    placeFish(13, target + eng::Vec2(0.f, 60.f));
    tap(target);
    advance(gun.distance(target) / 440.f + 0.05f);
    // From 100, the shot costs 1 and the two fish of kind 4 pay 10 apiece, giving 119. The fish of
    // kind 13 pays nothing, though the diary below counts it.
    EXPECT_EQ(Access::money(s), 100 - 1 + 10 + 10);
    Access::giftCountdown(s) = 599.9f;

    java_inbound::deliverDeactivate();
    const auto saved = dumpMap();
    EXPECT_EQ(saved.at("fish-diary40"), "2");
    EXPECT_EQ(saved.at("fish-diary130"), "1");
    EXPECT_EQ(saved.at("fish-diary10"), "0");
    EXPECT_EQ(saved.at("key-money"), "119");
    EXPECT_EQ(saved.at("key-power"), "20");
    EXPECT_EQ(saved.at("key-current-sec"), "599");
}

TEST_F(SaveTest, LeavingForHomeSavesThenReplacesTheScene) {
    quietStore();
    saved::kMoney.set(250);
    eng::RefPtr<eng::Scene> home;
    GameScene::setHomeSceneFactory([&home] {
        home = eng::Scene::create();
        return home.get();
    });
    GameScene& s = start();
    tap({400, 300});  // one shot: 249
    // Drops the calls recorded so far, so the list checked below holds just what backHome()
    // causes.
    RecordingJava::calls().clear();
    s.backHome();
    // The store is read before another frame runs, so the save must happen inside backHome()
    // itself; the scene change is looked for one frame later.
    EXPECT_EQ(saved::kMoney.get(), 249);
    EXPECT_EQ(RecordingJava::calls(), (std::vector<std::string>{"showPopup()"}));
    frames(1);
    EXPECT_EQ(eng::Director::instance().getRunningScene(), home.get());
}

TEST_F(SaveTest, WithoutAHomeSceneLeavingSavesAndPlayGoesOn) {
    quietStore();
    GameScene& s = start();
    Access::money(s) = 321;
    s.backHome();
    EXPECT_EQ(saved::kMoney.get(), 321);
    frames(1);
    EXPECT_EQ(eng::Director::instance().getRunningScene(), &s);
    tap({400, 300});
    // 321 less one shot of cannon 1: the scene still takes taps after backHome() found nowhere to
    // go.
    EXPECT_EQ(Access::money(s), 320);
}

}  // namespace
}  // namespace play_test
