// Between the home scene and the play scene: the shop request, the diary
// counts that play leaves behind, and a whole run driven by touches and keys.

#include <functional>

#include "HomeFixture.h"
#include "engine/Label.h"
#include "play/GameScene.h"
#include "savedkeys/SavedKeys.h"
#include "toolkit/NumberSprite.h"
#include "toolkit/WButtonSprite.h"

struct GameSceneTestAccess {
    // Null when the scene has no shop dialog.
    static bool isShopOpen(GameScene& g) { return g.shopBox && g.shopBox->isVisible(); }
    static bool hasShop(GameScene& g) { return g.shopBox != nullptr; }
    static WSprite* pauseBox(GameScene& g) { return g.pauseBox.get(); }
    static int diaryIndex(GameScene& g) { return g.diaryIndex; }
};

namespace {

using home_test::HomeFixture;

class PlayFlow : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        GameScene::setHomeSceneFactory([] { return HomeScene::scene(); });
    }
    void TearDown() override {
        HomeFixture::TearDown();
        GameScene::setHomeSceneFactory(nullptr);
    }

    static GameScene* runningGame() { return dynamic_cast<GameScene*>(eng::Director::instance().getRunningScene()); }

    static void pressBack() {
        eng::Director::instance().keyPressed(eng::KeyCode::Back);
        eng::Director::instance().keyReleased(eng::KeyCode::Back);
    }

    // The first button below `root` whose normal picture is `frame`.
    static WButtonSprite* findButton(eng::Node* root, const std::string& frame) {
        for (const auto& child : root->getChildren()) {
            if (auto* button = dynamic_cast<WButtonSprite*>(child.get()); button && button->getFrameName(0) == frame) {
                return button;
            }
            if (WButtonSprite* found = findButton(child.get(), frame)) return found;
        }
        return nullptr;
    }

    static std::vector<int> shownCounts(HomeScene* home) {
        std::vector<int> out;
        for (NumberSprite* n : home->getDiaryNumbers()) out.push_back(n->getNumber());
        return out;
    }

    // Once the home scene's buttons have popped in, taps play; returns the play scene.
    GameScene* playFrom(HomeScene* home) {
        EXPECT_TRUE(stepUntilButtonsShown(home));
        step(60);
        tap(home->getPlayButton());
        step(1);
        return runningGame();
    }

    // Leaves play through the pause dialog's menu button; returns the new home layer.
    HomeScene* leavePlayByMenu() {
        GameScene* game = runningGame();
        EXPECT_NE(game, nullptr);
        if (!game) return nullptr;
        pressBack();
        WSprite* pause = GameSceneTestAccess::pauseBox(*game);
        EXPECT_NE(pause, nullptr);
        if (!pause) return nullptr;
        EXPECT_TRUE(pause->isVisible());
        WButtonSprite* menu = findButton(pause, "bt-menu1.png");
        EXPECT_NE(menu, nullptr);
        if (!menu) return nullptr;
        tap(menu);
        step(1);
        return runningHome();
    }
};

}  // namespace

TEST_F(PlayFlow, ShopButtonOpensThePlaySceneWithItsShopAndThePlaySceneClearsTheRequest) {
    saved::kGuide.set(saved::kGuideFinished);
    struct Case {
        const char* name;
        bool shopButton;
        bool shopOpen;
    };
    for (const Case c : {Case{"play button", false, false}, Case{"shop button", true, true}}) {
        SCOPED_TRACE(c.name);
        testing_support::resetEngine();
        HomeScene* home = startHomeReady();
        tap(c.shopButton ? home->getShopButton() : home->getPlayButton());
        step(1);
        GameScene* game = runningGame();
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(GameSceneTestAccess::hasShop(*game));
        EXPECT_EQ(GameSceneTestAccess::isShopOpen(*game), c.shopOpen);
        EXPECT_FALSE(eng::Store::instance().getBoolForKey("shop", true));
    }
}

TEST_F(PlayFlow, ShopButtonAnswersWhileTheButtonsPopIn) {
    saved::kGuide.set(saved::kGuideFinished);
    HomeScene* home = startHome();
    ASSERT_TRUE(stepUntilButtonsShown(home));
    // The shop button (index 3) waits 0.3 s, then grows for 0.2 s.
    step(24);
    ASSERT_GT(home->getShopButton()->getScale(), 0.f);
    ASSERT_LT(home->getShopButton()->getScale(), 1.f);
    ASSERT_LT(home->getMoreGameButton()->getScale(), 1.f);
    tap(home->getShopButton());
    step(1);
    GameScene* game = runningGame();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(GameSceneTestAccess::isShopOpen(*game));
}

TEST_F(PlayFlow, TwoTapsBeforeTheSceneChangesStartOnePlayScene) {
    HomeScene* home = startHomeReady();
    tap(home->getPlayButton());
    tap(home->getShopButton());
    EXPECT_FALSE(eng::Store::instance().getBoolForKey("shop", false)) << "the second tap asks for nothing";
    step(1);
    ASSERT_NE(runningGame(), nullptr);
}

TEST_F(PlayFlow, CatchesInPlayRaiseTodaysDiaryCounts) {
    // First day: two of kind 4 and one of kind 13; kinds outside 1-13 count nowhere.
    HomeScene* home = startHomeReady();
    tap(home->getPlayButton());
    step(1);
    GameScene* game = runningGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(GameSceneTestAccess::diaryIndex(*game), 0);
    for (int kind : {4, 13, 4, 0, 14, -1}) game->updateDiary(kind);
    game->loadInfoGame();

    home = leavePlayByMenu();
    ASSERT_NE(home, nullptr);
    std::vector<int> firstDay(13, 0);
    firstDay[3] = 2;
    firstDay[12] = 1;
    EXPECT_EQ(home->getDiaryLastPage(), 0);
    EXPECT_EQ(home->getDiaryDateLabel()->getString(), "5/1/2016");
    EXPECT_EQ(shownCounts(home), firstDay);

    // Same day again: counting goes on from the stored counts.
    game = playFrom(home);
    ASSERT_NE(game, nullptr);
    game->updateDiary(1);
    home = leavePlayByMenu();  // leaving saves
    ASSERT_NE(home, nullptr);
    firstDay[0] = 1;
    EXPECT_EQ(shownCounts(home), firstDay);

    // Next day: a new page, the old one one step back.
    eng::Clock::instance().pinDate({6, 1, 2016});
    game = playFrom(home);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(GameSceneTestAccess::diaryIndex(*game), 1);
    game->updateDiary(7);
    home = leavePlayByMenu();
    ASSERT_NE(home, nullptr);
    std::vector<int> secondDay(13, 0);
    secondDay[6] = 1;
    EXPECT_EQ(home->getDiaryLastPage(), 1);
    EXPECT_EQ(home->getDiaryDateLabel()->getString(), "6/1/2016");
    EXPECT_EQ(shownCounts(home), secondDay);
    home->loadDiary(-1);
    EXPECT_EQ(home->getDiaryDateLabel()->getString(), "5/1/2016");
    EXPECT_EQ(shownCounts(home), firstDay);
}

TEST_F(PlayFlow, ScriptedRunFromTheMenuThroughPlayAndBack) {
    saved::kGuide.set(saved::kGuideFinished);
    HomeScene* first = startHomeReady();
    eng::RefPtr<HomeScene> firstKept(first);

    // Play button -> play scene; the home scene is gone with everything it held.
    tap(first->getPlayButton());
    step(1);
    GameScene* game = runningGame();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(GameSceneTestAccess::hasShop(*game));
    EXPECT_FALSE(GameSceneTestAccess::isShopOpen(*game));
    step(2);
    EXPECT_FALSE(firstKept->isRunning());
    EXPECT_EQ(firstKept->getReferenceCount(), 1u) << "something still holds the old home scene";
    firstKept.reset();
    step(120);

    // Back key -> pause dialog -> menu -> a fresh home scene with its intro.
    HomeScene* second = leavePlayByMenu();
    ASSERT_NE(second, nullptr);
    EXPECT_GT(second->getChest()->getPositionY(), 400.f) << "the intro plays again";
    for (WSprite* button : second->getMenuButtons()) EXPECT_EQ(button->getScale(), 0.f);
    EXPECT_FALSE(second->getDiaryBox()->isVisible());
    EXPECT_TRUE(eng::Store::instance().hasKey("key-money")) << "leaving play saved the balances";

    // Then the shop button -> play with its shop open.
    ASSERT_TRUE(stepUntilButtonsShown(second));
    step(60);
    tap(second->getShopButton());
    step(1);
    game = runningGame();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(GameSceneTestAccess::isShopOpen(*game));
    EXPECT_FALSE(eng::Store::instance().getBoolForKey("shop", true));
}
