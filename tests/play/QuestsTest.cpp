// The quest in progress: its dialog, what counts toward it, its reward and
// the quest that follows.

#include "CatalogueTexts.h"
#include "PlayTwoSupport.h"

#include "engine/SpriteFrame.h"
#include "savedkeys/SavedKeys.h"

namespace play_test {
namespace {

class QuestsTest : public PlayTwoTest {
protected:
    void SetUp() override {
        PlayTwoTest::SetUp();
        quietStore();
    }
    // Texts of the labels in the quest dialog, in the order they were added.
    std::vector<std::string> boxTexts(GameScene& s) const {
        std::vector<std::string> texts;
        for (const auto& node : Dialogs::questItems(s)) {
            if (auto* label = dynamic_cast<eng::Label*>(node.get())) texts.push_back(label->getString());
        }
        return texts;
    }
    std::vector<int> progress(GameScene& s) const {
        std::vector<int> out;
        for (const TaskTarget& t : Dialogs::currentTask(s)->getArrayTask()) out.push_back(t.getCurrentQuantity());
        return out;
    }
    void setProgress(GameScene& s, std::vector<int> values) {
        auto& targets = Dialogs::currentTask(s)->getArrayTask();
        for (std::size_t i = 0; i < targets.size() && i < values.size(); ++i) targets[i].setCurrentQuantity(values[i]);
    }
    void bomb(int kind) {
        placeFish(kind, {400, 240});
        dragItem(1, {400, 240});
    }
};

TEST_F(QuestsTest, TheQuestButtonOpensTheBoxWithTheCurrentQuestAndPausesPlay) {
    struct Case {
        int indexQuest;
        std::vector<std::string> texts;
        const char* picture;  // the fish of the first target
        const char* rewardIcon;
    };
    const auto catches = [](long long count) { return catalogueText("label-quest1", {count}); };
    const auto reward = [](long long amount) { return catalogueText("label-bonus", {amount}); };
    for (const Case& c : {
             Case{1, {catches(60), "0/60", reward(1)}, "fish-diary (0).png", "icon-xo.png"},
             Case{2, {catches(30), "0/30", reward(100)}, "fish-diary (2).png", "xu1.png"},
             Case{3,
                  {catches(3), "0/3", catalogueText("label-quest2", {1}, {catalogueText("str-item3")}), "0/1",
                   reward(1)},
                  "fish-diary (8).png",
                  "icon-xo.png"},
             Case{6,
                  {catches(1), "0/1", catalogueText("label-quest3", {1}), "0/1", reward(1)},
                  "fish-diary (11).png",
                  "icon-xo.png"},
             Case{8,
                  {catches(50), "0/50", catalogueText("label-quest4", {300}), "0/300", reward(1)},
                  "fish-diary (3).png",
                  "icon-xo.png"},
         }) {
        SCOPED_TRACE(c.indexQuest);
        freshInstall();
        quietStore();
        saved::kIndexQuest.set(c.indexQuest);
        GameScene& s = start();
        WSprite* box = Dialogs::questBox(s);
        EXPECT_FALSE(box->isVisible());

        tapNode(named("quest-button"));
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(Access::isBusy(s));
        EXPECT_EQ(boxTexts(s), c.texts);
        auto* first = dynamic_cast<eng::Sprite*>(Dialogs::questItems(s).front().get());
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->isFrameDisplayed(eng::SpriteFrameCache::instance().getSpriteFrameByName(c.picture)));
        auto* icon = dynamic_cast<eng::Sprite*>(Dialogs::questItems(s).back().get());
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon->isFrameDisplayed(eng::SpriteFrameCache::instance().getSpriteFrameByName(c.rewardIcon)));

        // Every row starts below the one before and everything stays inside the box.
        float lastTop = 1e9f;
        for (const auto& node : Dialogs::questItems(s)) {
            const eng::Rect r = node->getBoundingBox();
            EXPECT_GE(r.getMinX(), 0.f);
            EXPECT_LE(r.getMaxX(), box->getContentSize().width);
            EXPECT_GE(r.getMinY(), 0.f);
            if (node->getAnchorPoint() == eng::Vec2(0.f, 1.f)) {
                EXPECT_LT(node->getPositionY(), lastTop);
                lastTop = r.getMinY() + 1.f;
            }
        }

        tapNode(named("quest-ok"));
        EXPECT_FALSE(box->isVisible());
        EXPECT_FALSE(Access::isBusy(s));
        // The back key closes it too, before anything else.
        tapNode(named("quest-button"));
        backKey();
        EXPECT_FALSE(box->isVisible());
        EXPECT_FALSE(Access::pauseBox(s)->isVisible());
        EXPECT_FALSE(Access::isBusy(s));
    }
}

TEST_F(QuestsTest, OnlyTheMatchingEventsCountAndSpendingCountsTheAmount) {
    // Quest 7: 50 fish of kind 4 and 300 spent.
    saved::kIndexQuest.set(8);
    saved::kChangeGun.set(3);
    GameScene& s = start();
    for (int i = 0; i < 4; ++i) {
        tap({200.f + 100.f * static_cast<float>(i), 300});
        frames(30);
    }
    EXPECT_EQ(progress(s), (std::vector<int>{0, 12}));
    bomb(2);
    EXPECT_EQ(progress(s), (std::vector<int>{0, 12}));
    bomb(4);
    EXPECT_EQ(progress(s), (std::vector<int>{1, 12}));

    // Shown as they stand when the box is opened.
    tapNode(named("quest-button"));
    const std::vector<std::string> shown = boxTexts(s);
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[1], "1/50");
    EXPECT_EQ(shown[3], "12/300");
    tapNode(named("quest-ok"));

    // Progress lives only as long as the scene; the quest number stays.
    restart();
    EXPECT_EQ(progress(*scene), (std::vector<int>{0, 0}));
    EXPECT_EQ(saved::kIndexQuest.get(), 8);
}

TEST_F(QuestsTest, ItemUsesCountByItemAndLaserShotsOncePerShot) {
    // Quest 2: three fish of kind 9 and one stun.
    saved::kIndexQuest.set(3);
    saved::kPower.set(999);
    GameScene& s = start();
    dragItem(1, {300, 300});
    dragItem(2, {500, 300});
    EXPECT_EQ(progress(s), (std::vector<int>{0, 0}));
    dragItem(3, {400, 300});
    EXPECT_EQ(progress(s), (std::vector<int>{0, 1}));

    // Quest 5: a fish of kind 12 and one laser shot, which counts once however many it kills.
    freshInstall();
    quietStore();
    saved::kIndexQuest.set(6);
    saved::kPower.set(999);
    GameScene& t = start();
    bomb(1);
    advance(1.2f);
    ASSERT_EQ(Access::gun(t)->getType(), Gun::kLaserType);
    placeFish(2, {400, 200});
    placeFish(3, {400, 300});
    tap({400, 350});
    advance(0.5f);
    EXPECT_EQ(progress(t), (std::vector<int>{0, 1}));
}

TEST_F(QuestsTest, ACompletedQuestPaysItsRewardAndTheNextOneStartsFromZero) {
    struct Case {
        int indexQuest;
        std::vector<int> before;  // progress just short of done
        int finalKind;            // 0: the trap completes it
        int coinGain, moneyGain;
        bool endsStage;
    };
    for (const Case& c : {Case{1, {59}, 1, 1, 0, true}, Case{2, {29}, 3, 0, 100, false},
                          Case{4, {40, 0}, 0, 0, 100, true}, Case{5, {0, 1}, 13, 1, 0, false}}) {
        SCOPED_TRACE(c.indexQuest);
        freshInstall();
        quietStore();
        saved::kIndexQuest.set(c.indexQuest);
        GameScene& s = start();
        setProgress(s, c.before);
        const int coin = Access::coin(s);
        const int money = Access::money(s);

        int paid = 0;
        if (c.finalKind > 0) {
            Fish* fish = placeFish(c.finalKind, {400, 240});
            paid = fish->getCoin();
            dragItem(1, {400, 240});
        } else {
            dragItem(2, {400, 240});
        }
        EXPECT_EQ(Access::coin(s), coin + c.coinGain);
        EXPECT_EQ(Access::money(s), money + paid + c.moneyGain);
        // Stored at once (the catch that completed it is paid just after, and saved later).
        EXPECT_EQ(saved::kCoin.get(), coin + c.coinGain);
        EXPECT_EQ(saved::kMoney.get(), money + c.moneyGain);
        EXPECT_EQ(saved::kIndexQuest.get(), c.indexQuest + 1);
        EXPECT_EQ(Access::isStageDone(s), c.endsStage);
        ASSERT_EQ(spritesShowing("complete-task.png").size(), 1u);
        // A reward icon flies from under the banner to its box.
        EXPECT_FALSE(spritesShowing(c.coinGain > 0 ? "icon-xo.png" : "coin-ingame (1).png").empty());

        auto fresh = TaskGame::getTask(c.indexQuest);
        EXPECT_EQ(Dialogs::currentTask(s)->getArrayTask().size(), fresh->getArrayTask().size());
        for (int value : progress(s)) EXPECT_EQ(value, 0);

        // The banner drops in, waits and leaves over the top edge.
        WSprite* banner = spritesShowing("complete-task.png")[0];
        advance(1.f);
        EXPECT_NEAR(banner->getPositionY(), 380.f, 1.f);
        advance(3.6f);
        EXPECT_TRUE(spritesShowing("complete-task.png").empty());
    }
}

}  // namespace
}  // namespace play_test
