// Levels from money gains; the end of a sea map, its bonus formation and the
// wave to the next background.

#include "PlayTwoSupport.h"

#include <map>
#include <set>

#include "engine/Texture.h"
#include "savedkeys/SavedKeys.h"

namespace play_test {
namespace {

class StagesTest : public PlayTwoTest {
protected:
    void SetUp() override {
        PlayTwoTest::SetUp();
        quietStore();
    }
    // Bombs one fish of `kind` at the middle of the sea.
    void bombOne(int kind) {
        placeFish(kind, {400, 240});
        dragItem(1, {400, 240});
    }
    // The picture the background shows.
    static std::string backgroundPicture(GameScene& s) {
        eng::Texture2D* texture = Access::background(s)->getSprite()->getTexture();
        return texture ? texture->getName() : "";
    }
};

TEST_F(StagesTest, MoneyGainsRaiseTheLevelWithTheBannerAndThreeCoins) {
    struct Case {
        int level, exp, kind;
        int levelAfter, expAfter, expToLevelAfter;
        float bar;
    };
    // Kind 1 pays 1, kind 4 pays 10, kind 11 pays 100.
    for (const Case& c :
         {Case{1, 199, 1, 2, 0, 600, 0.f}, Case{1, 150, 4, 1, 160, 200, 80.f}, Case{1, 188, 4, 1, 198, 200, 99.f},
          Case{2, 590, 11, 3, 0, 1200, 0.f}, Case{3, 1199, 4, 4, 0, 2000, 0.f}}) {
        SCOPED_TRACE(c.level * 10000 + c.exp);
        freshInstall();
        quietStore();
        saved::kLevel.set(c.level);
        saved::kExp.set(c.exp);
        GameScene& s = start();
        const int coinBefore = Access::coin(s);

        bombOne(c.kind);
        const bool levelled = c.levelAfter != c.level;
        EXPECT_EQ(saved::kLevel.get(), c.levelAfter);
        EXPECT_EQ(Access::exp(s), c.expAfter);
        EXPECT_EQ(Dialogs::expToLevel(s), c.expToLevelAfter);
        EXPECT_FLOAT_EQ(Dialogs::stageBar(s)->getPercentage(), c.bar);
        EXPECT_EQ(Dialogs::stageNumber(s)->getNumber(), c.levelAfter);
        EXPECT_EQ(Access::coin(s), coinBefore + (levelled ? 3 : 0));
        EXPECT_EQ(spritesShowing("text-quaman.png").size(), levelled ? 1u : 0u);
        EXPECT_EQ(spritesShowing("icon-xo.png").size(), levelled ? 1u : 0u);

        // The coin reaches its box and the stars save the new balance on their way out.
        advance(3.f);
        EXPECT_TRUE(spritesShowing("icon-xo.png").empty());
        if (levelled) {
            EXPECT_EQ(saved::kCoin.get(), coinBefore + 3);
        }
        advance(2.f);
        EXPECT_TRUE(spritesShowing("text-quaman.png").empty());
    }
}

TEST_F(StagesTest, SpendingNeverCountsAsExperience) {
    saved::kExp.set(199);
    GameScene& s = start();
    for (int i = 0; i < 5; ++i) {
        tap({400, 300});
        frames(20);
    }
    EXPECT_LT(Access::money(s), 500);
    EXPECT_EQ(Access::exp(s), 199);
    EXPECT_EQ(saved::kLevel.get(), 1);
}

TEST_F(StagesTest, TheThirdQuestEndsTheStageAndTheBonusMapEmptiesIntoTheMapChange) {
    GameScene& s = start();
    // Quest 0 wants 60 fish of kind 1; 59 are caught already.
    Dialogs::currentTask(s)->getArrayTask()[0].setCurrentQuantity(59);
    Fish* bystander = placeFish(2, {150, 380});
    bystander->resumeFish();
    const int coinBefore = Access::coin(s);
    const int backgroundBefore = Dialogs::backgroundIndex(s);

    bombOne(1);
    EXPECT_TRUE(Access::isStageDone(s));
    EXPECT_EQ(saved::kIndexQuest.get(), 2);
    EXPECT_EQ(Access::coin(s), coinBefore + 1);
    EXPECT_EQ(spritesShowing("complete-task.png").size(), 1u);
    EXPECT_TRUE(bystander->isFindWay());

    // No new fish while the sea clears; the bonus formation comes once nothing is in sight.
    ASSERT_TRUE(runUntil([&] { return Dialogs::isBonusMap(s); }, 60.f));
    const std::vector<Fish*> formation = visibleFishes();
    EXPECT_TRUE(formation.size() == 33u || formation.size() == 53u) << formation.size();

    ASSERT_TRUE(runUntil([&] { return !Access::isStageDone(s); }, 240.f));
    EXPECT_TRUE(Access::isBusy(s));
    EXPECT_FALSE(Dialogs::isBonusMap(s));
    EXPECT_NE(Dialogs::backgroundIndex(s), backgroundBefore);
    EXPECT_EQ(visibleFish(), 0);

    // The wave sweeps for 5 s over the new picture, then play goes on and fish come again.
    EXPECT_EQ(spritesShowing("change-map (1).png").size(), 1u);
    advance(5.1f);
    EXPECT_FALSE(Access::isBusy(s));
    EXPECT_FLOAT_EQ(Access::background(s)->getPercentage(), 100.f);
    EXPECT_NE(backgroundPicture(s).find("bg-game (" + std::to_string(Dialogs::backgroundIndex(s)) + ").png"),
              std::string::npos);
    EXPECT_TRUE(runUntil([&] { return visibleFish() > 0; }, 5.f));
}

TEST_F(StagesTest, BothFormationsCrossAt100UnitsASecondAndLeaveIntoTheMapChange) {
    struct Case {
        int kind;
        std::size_t fish;
        std::map<int, int> kinds;  // the big kinds and how many of each
    };
    for (const Case& c : {Case{0, 33, {{13, 1}, {12, 1}, {11, 2}, {10, 2}, {5, 6}, {8, 2}, {7, 1}}},
                          Case{1, 53, {{13, 1}, {12, 1}, {11, 1}}}}) {
        SCOPED_TRACE(c.kind);
        freshInstall();
        quietStore();
        GameScene& s = start();
        Access::isStageDone(s) = true;
        s.bonusMap(c.kind);
        ASSERT_TRUE(Dialogs::isBonusMap(s));
        const std::vector<Fish*> formation = visibleFishes();
        ASSERT_EQ(formation.size(), c.fish);
        std::map<int, int> bigKinds;
        for (Fish* fish : formation) {
            if (fish->getType() >= 5) ++bigKinds[fish->getType()];
        }
        EXPECT_EQ(bigKinds, c.kinds);

        // Every fish that swims moves 100 units a second, whatever its kind.
        frames(2);
        std::vector<std::pair<Fish*, eng::Vec2>> before;
        for (Fish* fish : formation) before.emplace_back(fish, fish->getPosition());
        frames(1);
        int moving = 0;
        for (const auto& [fish, at] : before) {
            const float d = fish->getPosition().distance(at);
            if (d > 0.f) {
                ++moving;
                EXPECT_NEAR(d, 100.f * kFrame, 0.05f) << fish->getType();
            }
        }
        EXPECT_GT(moving, 0);
        // Fish still waiting outside to set off are not culled.
        advance(5.f);
        EXPECT_EQ(visibleFishes().size(), c.fish);

        ASSERT_TRUE(runUntil([&] { return !Access::isStageDone(s); }, 300.f));
        EXPECT_TRUE(Access::isBusy(s));
        advance(5.1f);
        EXPECT_FALSE(Access::isBusy(s));
        EXPECT_FALSE(Dialogs::isBonusMap(s));
    }
}

TEST_F(StagesTest, AStageWhoseLastFishWereCaughtInSightStillMovesOn) {
    GameScene& s = start();
    Access::isStageDone(s) = true;
    placeFish(2, {380, 240});
    placeFish(3, {420, 250});
    dragItem(1, {400, 240});
    EXPECT_EQ(aliveFish(), 0);
    // They die and are hidden where they were caught, inside the window.
    EXPECT_TRUE(runUntil([&] { return Dialogs::isBonusMap(s); }, 5.f));
}

TEST_F(StagesTest, TheMapChangeNeverShowsTheSameBackgroundTwiceInARow) {
    GameScene& s = start();
    std::set<int> seen;
    int previous = Dialogs::backgroundIndex(s);
    for (int i = 0; i < 30; ++i) {
        // Held: the old picture is freed once the scene lets it go.
        const eng::RefPtr<eng::ProgressTimer> old = Access::background(s);
        s.changeMap();
        const int now = Dialogs::backgroundIndex(s);
        EXPECT_NE(now, previous);
        EXPECT_GE(now, 1);
        EXPECT_LE(now, 3);
        EXPECT_FLOAT_EQ(old->getPercentage(), 99.f);
        EXPECT_FLOAT_EQ(Access::background(s)->getPercentage(), 0.f);
        advance(2.5f);
        EXPECT_NEAR(Access::background(s)->getPercentage(), 50.f, 1.f);
        advance(2.6f);
        EXPECT_FLOAT_EQ(Access::background(s)->getPercentage(), 100.f);
        EXPECT_EQ(old->getParent(), nullptr);
        seen.insert(now);
        previous = now;
    }
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
}  // namespace play_test
