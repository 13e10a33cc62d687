#pragma once
// A play scene on a fresh in-memory store with the real assets, no renderer,
// a seeded generator and a pinned date; input only through the director's
// touch and key entry points.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Events.h"
#include "engine/Geometry.h"
#include "play/GameScene.h"
#include "toolkit/JavaBackend.h"

// Read access to the scene's state for the checks. The members handed out for
// writing set up states that touches would reach only slowly or by chance:
// balances, power and experience (often a value the store does not hold, to
// see a save), the guide step, a stage's end that keeps the sea empty, a sure
// net and a countdown near its end.
struct GameSceneTestAccess {
    static int& money(GameScene& s) { return s.money; }
    static int& coin(GameScene& s) { return s.coin; }
    static int& power(GameScene& s) { return s.power; }
    static int& exp(GameScene& s) { return s.exp; }
    static int& guideStep(GameScene& s) { return s.guideStep; }
    static int currentGun(const GameScene& s) { return s.currentGun; }
    static int unlockedGun(const GameScene& s) { return s.unlockedGun; }
    static int& gunDamageLevel(GameScene& s) { return s.gunDamageLevel; }
    static int gunSpeedLevel(const GameScene& s) { return s.gunSpeedLevel; }
    static int expToLevel(const GameScene& s) { return s.expToLevel; }
    static void buyCannonLevel(GameScene& s, int cannon, int kind) { s.buyCannonLevel(cannon, kind); }
    static void updateLevel(GameScene& s, int amount) { s.updateLevel(amount); }
    static void updateDiary(GameScene& s, int kind) { s.updateDiary(kind); }
    static int freeCoinCount(const GameScene& s) { return s.freeCoinCount; }
    static int diaryIndex(const GameScene& s) { return s.diaryIndex; }
    static int moneyReborn(const GameScene& s) { return s.moneyReborn; }
    static bool isBusy(const GameScene& s) { return s.isBusy; }
    static bool& isStageDone(GameScene& s) { return s.isStageDone; }
    static bool isBonusMap(const GameScene& s) { return s.isBonusMap; }
    static bool isReady(const GameScene& s) { return s.isReady; }
    static float& giftCountdown(GameScene& s) { return s.giftCountdown; }
    static float rebornCountdown(const GameScene& s) { return s.rebornCountdown; }
    static const std::string& today(const GameScene& s) { return s.today; }
    static const std::vector<eng::RefPtr<Fish>>& fishes(const GameScene& s) { return s.fishes; }
    static const std::vector<std::pair<int, int>>& diaryCounts(const GameScene& s) { return s.diaryCounts; }
    static const std::vector<int>& supportCounts(const GameScene& s) { return s.supportCounts; }
    static Gun* gun(GameScene& s) { return s.gun.get(); }
    static eng::Sprite* laserCharge(GameScene& s) { return s.laserCharge.get(); }
    static eng::Sprite* gunStand(GameScene& s) { return s.gunStand.get(); }
    static WSprite* pauseBox(GameScene& s) { return s.pauseBox.get(); }
    static WSprite* soundButton(GameScene& s) { return s.soundButton.get(); }
    static WSprite* treasure(GameScene& s) { return s.treasure.get(); }
    static BoxXoay* eventWheel(GameScene& s) { return s.eventWheel.get(); }
    static BoxXoay* treasureWheel(GameScene& s) { return s.treasureWheel.get(); }
    static NumberSprite* moneyNumber(GameScene& s) { return s.moneyNumber.get(); }
    static NumberSprite* coinNumber(GameScene& s) { return s.coinNumber.get(); }
    static NumberSprite* rebornNumber(GameScene& s) { return s.rebornNumber.get(); }
    static eng::ProgressTimer* powerBar(GameScene& s) { return s.powerBar.get(); }
    static eng::ProgressTimer* background(GameScene& s) { return s.background.get(); }
    static eng::Label* giftCountdownLabel(GameScene& s) { return s.giftCountdownLabel.get(); }
    static std::vector<eng::RefPtr<NumberSprite>>& supportItemNodes(GameScene& s) { return s.supportItemNodes; }
    static eng::Node* shotCostTag(GameScene& s) { return s.shotCostTag.get(); }
    static eng::Label* shotCostLabel(GameScene& s) { return s.shotCostLabel.get(); }
    static eng::Node* refillCaptionTag(GameScene& s) { return s.refillCaptionTag.get(); }
    static eng::Label* refillCaption(GameScene& s) { return s.refillCaption.get(); }
    static WSprite* showFreeCoinBox(GameScene& s, int amount) { return s.showFreeCoinBox(amount); }
    // The box it shows (the first one, should there be several).
    static WSprite* showTomorrowBox(GameScene& s) {
        s.showTomorrowBox();
        for (const auto& child : s.getChildren()) {
            auto* sprite = dynamic_cast<WSprite*>(child.get());
            if (sprite && sprite->getimageNameNow() == "box-tomorrow.png") return sprite;
        }
        return nullptr;
    }
};

namespace play_test {

constexpr float kFrame = 1.f / 60.f;
using Access = GameSceneTestAccess;

// Every outbound Java call, as "method(args)".
class RecordingJava : public JavaBackend {
public:
    void callVoid(const std::string&, const std::string& method, const std::string&,
                  const std::vector<JavaArg>& args) override;
    std::string callString(const std::string&, const std::string&, const std::string&,
                           const std::vector<JavaArg>&) override {
        return "";
    }
    static std::vector<std::string>& calls();
};

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A store in which the guide is finished and today's free box was handed
    // out already, so that no modal box covers the sea. Tests change keys after it.
    void quietStore();
    // No scene, and an empty store: the state of a fresh install.
    void freshInstall();
    // Builds and runs the scene, then runs one frame.
    GameScene& start();
    // Ends the running scene (as the engine does when it is replaced) and starts a new one.
    GameScene& restart();

    static void frames(int count);
    static void advance(float seconds);
    static void tap(eng::Vec2 point);
    static void down(eng::Vec2 point);
    static void move(eng::Vec2 point);
    static void up(eng::Vec2 point);
    static void backKey();

    // The first node called `name` below `root` (depth first), or null.
    static eng::Node* findNamed(eng::Node* root, const std::string& name);
    // Where a node's anchor point lies in the world.
    static eng::Vec2 worldPosition(eng::Node* node);
    // The centre of a node's content box in the world.
    static eng::Vec2 worldCentre(eng::Node* node);

    // A still fish of `kind` taken from the scene's pool, shown at `position`.
    Fish* placeFish(int kind, eng::Vec2 position);
    // Number of fish in the pool that are visible and not dying.
    int aliveFish() const;
    int visibleFish() const;

    GameScene* scene = nullptr;
};

}  // namespace play_test
