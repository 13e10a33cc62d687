// The quest in progress: its dialog, the counting of play events against its
// targets, the banner and reward of a completed quest, and the stage end that
// every third completion brings.

#include <string>

#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Store.h"
#include "play/CatalogueText.h"
#include "play/GameScene.h"
#include "play/MoneyLedger.h"
#include "savedkeys/SavedKeys.h"
#include "toolkit/NameFormat.h"
#include "toolkit/SafeMoney.h"
#include "toolkit/WSupport.h"

namespace {

constexpr const char* kFont = "font-normal.fnt";
constexpr float kDescriptionScale = 5.f / 9.f;
constexpr float kProgressScale = 0.5f;
constexpr float kRewardScale = 0.5f;
constexpr float kWrapWidth = 250.f;
// Where the rows start in the dialog picture; each row goes down by the height of its text.
constexpr float kTextX = 150.f;
constexpr float kTextTop = 186.f;
constexpr float kRowCentre = 176.f;
constexpr float kProgressRight = 460.f;
const eng::Vec2 kRewardAt(330.f, 86.f);
// The quest-complete banner and where its reward flies from.
const eng::Vec2 kRewardFlyFrom(400.f, 380.f);
const eng::Vec2 kBannerIconAt(260.f, 58.f);
// A stage ends after quests 0, 3, 6, ...
constexpr int kQuestsPerStage = 3;

// The scale does not change getContentSize(), so callers multiply by it again when they place
// things beside or below a label.
eng::Label* blackLabel(const std::string& text, float scale, eng::Vec2 anchor) {
    eng::Label* label = eng::Label::createWithBMFont(kFont, text);
    label->setScale(scale);
    label->setColor(eng::Color3B::BLACK);
    label->setAnchorPoint(anchor);
    return label;
}

}  // namespace

// Builds just the picture and its OK button, which stay for good; loadQuest adds the rows and the
// reward and keeps those in questItems so that it can replace them.
void GameScene::createBoxQuest() {
    const eng::Size win = winSize();
    questBox = WSprite::create("box-quest.png");
    addChild(questBox.get(), kDialogZ);
    questBox->registerTouch();
    questBox->setBindingRect(false);
    questBox->setPosition(win.width / 2, win.height / 2);

    WButtonSprite* ok = WButtonSprite::create("bt-ok (1).png", "bt-ok (2).png");
    ok->setName("quest-ok");
    ok->setPosition(questBox->getContentSize().width / 2, ok->getContentSize().height / 2 + 20);
    ok->setOnTouchFunc([this] {
        closeBoxQuest();
        playSound("sound-enter.wav");
    });
    questBox->addChild(ok);
}

WSprite* GameScene::showDemoMarker(const std::string& frame) {
    constexpr float kMarkerScale = 0.6f;
    constexpr float kMarkerOpacity = 230.f;
    WSprite* marker = WSprite::create(frame);
    marker->setScale(kMarkerScale);
    marker->setOpacity(static_cast<uint8_t>(kMarkerOpacity));
    const eng::Size win = winSize();
    // Scaled by hand, because the content size ignores the marker's scale.
    const eng::Size size = marker->getContentSize() * kMarkerScale;
    // Centred in the gap left of the first bubble, level with the bubbles' tops.
    auto child = [this](const std::string& name) -> eng::Node* {
        for (const auto& node : getChildren()) {
            if (node->getName() == name) return node.get();
        }
        return nullptr;
    };
    eng::Node* quest = child("quest-button");
    eng::Node* bubble = child("support-bubble1");
    // A missing quest button moves the gap's left end to the window's edge, and a missing bubble
    // moves its right end to the middle of the window. A gap from 100 to 300 centres the marker at
    // 200.
    const float left = quest ? quest->getBoundingBox().getMaxX() : 0.f;
    const float right = bubble ? bubble->getBoundingBox().getMinX() : win.width / 2;
    marker->setPosition((left + right) / 2, win.height - 5 - size.height / 2);
    addChild(marker, kDemoMarkerZ);
    return marker;
}

void GameScene::closeBoxQuest() {
    questBox->setVisible(false);
    questBox->runAction(eng::Hide::create());
    resumeGame();
}

// Needs questBox to exist. Play is paused here and goes on in closeBoxQuest; the rows are rebuilt
// at each opening, so they show the current counts.
void GameScene::loadQuest() {
    pauseGame();
    questBox->runAction(eng::Show::create());
    questBox->setVisible(true);

    // The saved number is that of the next quest, one ahead of the one in progress: a stored 5
    // loads quest 4. updateTask keeps the same distance.
    if (!currentTask) currentTask = TaskGame::getTask(saved::kIndexQuest.get() - 1);

    for (const eng::RefPtr<eng::Node>& node : questItems) {
        node->setVisible(false);
        node->removeAllChildren();
        node->removeFromParent();
    }
    questItems.clear();

    // How far the rows have moved down, in whole points. A first label 60 high takes 60 * 5/9, cut
    // to 33, so the second row has its top at 153 and its centre at 143.
    int off = 0;
    for (const TaskTarget& target : currentTask->getArrayTask()) {
        std::string description = getText(formatName("label-quest%d", target.getType()));
        // The catalogue writes its text slot as "*s"; it becomes "%s" before the item's name is
        // filled in.
        WSupport::replaceString(description, "*s", "%s");
        const float rowTop = kTextTop - static_cast<float>(off);
        const float rowCentre = kRowCentre - static_cast<float>(off);

        eng::Label* label = nullptr;
        if (target.getType() == TaskTarget::kCatchFish) {
            label = blackLabel(fillCatalogueText(description, {target.getQuantity()}), kDescriptionScale,
                               eng::Vec2(0.f, 1.f));
            // The fish's diary picture follows the text on the first line.
            eng::Sprite* picture = frameSprite(formatName("fish-diary (%d).png", target.getID() - 1));
            // The picture is placed by its centre, hence half its width: a label 180 wide covers
            // 100 points, so a picture 40 wide sits at 150 + 100 + 20 = 270.
            picture->setPosition(
                kTextX + label->getContentSize().width * kDescriptionScale + picture->getContentSize().width / 2,
                rowCentre);
            questBox->addChild(picture);
            questItems.emplace_back(picture);
        } else {
            std::string text;
            if (target.getType() == TaskTarget::kUseItem) {
                text = fillCatalogueText(description, {target.getQuantity()},
                                         {getText(formatName("str-item%d", target.getID()))});
            } else {
                text = fillCatalogueText(description, {target.getQuantity()});
            }
            label = blackLabel(text, kDescriptionScale, eng::Vec2(0.f, 1.f));
            label->setAlignment(eng::TextAlign::Left);
            // A long text wraps and makes its label taller, which pushes the next row down through
            // `off`.
            label->setMaxLineWidth(kWrapWidth);
        }
        label->setPosition(kTextX, rowTop);
        questBox->addChild(label);

        eng::Label* progress =
            blackLabel(fillCatalogueText("%d/%d", {target.getCurrentQuantity(), target.getQuantity()}), kProgressScale,
                       eng::Vec2(1.f, 1.f));
        // Anchored at its right edge, so longer counts grow to the left and the column stays
        // aligned.
        progress->setPosition(kProgressRight, rowCentre);
        questBox->addChild(progress);

        off += static_cast<int>(label->getContentSize().height * kDescriptionScale);
        questItems.emplace_back(label);
        questItems.emplace_back(progress);
    }

    eng::Label* reward = blackLabel(fillCatalogueText(getText("label-bonus"), {currentTask->getBonus()}), kRewardScale,
                                    eng::Vec2(0.f, 0.5f));
    reward->setPosition(kRewardAt);
    questBox->addChild(reward);
    eng::Sprite* icon = frameSprite(currentTask->isCoin() ? "xu1.png" : "icon-xo.png");
    icon->setScale(0.6f);
    // Half the unscaled width leaves a gap after the text: an icon 50 wide is centred 25 points
    // on, but drawn only 15 to each side, so 10 stay free.
    icon->setPosition(kRewardAt.x + reward->getContentSize().width * kRewardScale + icon->getContentSize().width / 2,
                      kRewardAt.y);
    questBox->addChild(icon);
    questItems.emplace_back(reward);
    questItems.emplace_back(icon);
}

// Passes the fish's kind on as the value; a null fish counts for nothing.
void GameScene::updateTask(Fish* fish, int code) {
    if (fish) updateTask(fish->getType(), code);
}

// `value` is the caught kind for code 1, the item number for code 2 and the
// amount spent for code 4; code 3 ignores it.
void GameScene::updateTask(int value, int code) {
    // Events before the first loadQuest have no quest to count against and are dropped.
    if (!currentTask) return;
    std::vector<TaskTarget>& targets = currentTask->getArrayTask();
    for (TaskTarget& target : targets) {
        if (target.getType() != code) continue;
        long long add = 0;
        switch (code) {
            case TaskTarget::kCatchFish:
            case TaskTarget::kUseItem: add = value == target.getID() ? 1 : 0; break;
            case TaskTarget::kFireLaser: add = 1; break;
            case TaskTarget::kSpend: add = value > 0 ? value : 0; break;
            default: break;
        }
        if (add > 0) target.setCurrentQuantity(addSaturated(target.getCurrentQuantity(), add));
    }

    // An empty list would pass the loop below as complete and pay a reward for nothing.
    if (targets.empty()) return;
    for (const TaskTarget& target : targets) {
        if (target.getCurrentQuantity() < target.getQuantity()) return;
    }

    // The reward's save and the next quest's number land together: a crash
    // in between would hand out the same quest, and its reward, again.
    eng::Store::Transaction questDone(eng::Store::instance());
    // Must run before the task is cleared, since it reads the bonus and its kind from it. Its own
    // save falls inside questDone, together with the new quest number below.
    completeQuest();
    // `targets` refers to this very list, so it must not be used from here on.
    currentTask->getArrayTask().clear();
    currentTask.reset();

    const int k = saved::kIndexQuest.get();
    // k is the quest about to start, so k - 1 is the one just completed: k = 4 means quest 3 is
    // done and the stage ends, while k = 5 gives 4 % 3 = 1 and play goes on.
    if ((k - 1) % kQuestsPerStage == 0) {
        // From now on updateGame spawns nothing and calls checkChangeMap each frame, while the
        // visible fish are sent off.
        isStageDone = true;
        for (const eng::RefPtr<Fish>& fish : fishes) {
            if (fish->isVisible()) fish->findWayHome();
        }
    }
    currentTask = TaskGame::getTask(k);
    // One past the quest just taken: with k = 4, quest 4 is in progress and 5 is stored.
    saved::kIndexQuest.set(addSaturated(k, 1));
    questDone.commit();
}

// Pays the reward and saves at once; the banner is only a show of about 4.5 seconds that removes
// itself, and nothing waits for it.
void GameScene::completeQuest() {
    const eng::Size win = winSize();
    WSprite* banner = WSprite::create("complete-task.png");
    const eng::Size size = banner->getContentSize();
    banner->setPosition(win.width / 2, win.height - size.height / 2);
    addChild(banner, 3);

    const int bonus = currentTask->getBonus();
    eng::Sprite* icon = nullptr;
    // The names cross here: a quest with isCoin() pays into `money`, the other kind into `coin`.
    // The icons must match those loadQuest shows for the same quest.
    if (currentTask->isCoin()) {
        icon = frameSprite("xu1.png");
        gift(0, kRewardFlyFrom);
        changeMoney(LedgerReason::Reward, addSaturated(money, bonus));
    } else {
        icon = frameSprite("icon-xo.png");
        gift(1, kRewardFlyFrom);
        changeCoin(LedgerReason::Reward, addSaturated(coin, bonus));
    }
    icon->setScale(0.6f);
    icon->setPosition(kBannerIconAt);
    banner->addChild(icon);

    eng::Label* amount = blackLabel(fillCatalogueText("x %d", {bonus}), 0.6875f, eng::Vec2(0.f, 0.5f));
    amount->setPosition(kBannerIconAt.x + icon->getContentSize().height * 0.9f / 2, kBannerIconAt.y);
    banner->addChild(amount);

    // Slides down to 100 points below the top edge, rests for two seconds, then rises until its
    // lower edge is level with the top of the window, so it is out of sight when removed.
    banner->runAction(eng::Sequence::create(
        eng::MoveTo::create(1.f, eng::Vec2(win.width / 2, win.height - 100)), eng::DelayTime::create(2.f),
        eng::MoveTo::create(1.5f, eng::Vec2(win.width / 2, win.height + size.height / 2)),
        eng::RemoveSelf::create(true)));
    loadInfoGame();
}
