/*
 * Builds and runs a prize panel that plays one of two games, a spin wheel or a chest shuffle, and
 * passes the result to the onResult callback. An init method lays out the children once; showBox
 * then opens the panel for a game. The wheel is driven by updateQuay: startRotation makes the
 * speed grow, stopRotaion makes it fall, and the result is read when it reaches zero. The chest
 * game is a chain of timed steps: showBox, startRandom, repeated random passes, then a tap that
 * leads to chooseItem.
 */
#include "sea/BoxXoay.h"

#include <cstdlib>
#include <utility>

#include "engine/Action.h"
#include "engine/Log.h"
#include "toolkit/NameFormat.h"

namespace {

const char* const kPanelFrame = "box-shop.png";
const char* const kChestFormat = "khobau (%d).png";
// Chest pictures: 2 closed, 3 open with the treasure, 4 closed for the shuffle.
constexpr int kChestClosed = 2;
constexpr int kChestTreasure = 3;
constexpr int kChestShuffling = 4;
constexpr float kChestScale = 0.7f;
constexpr float kShowSeconds = 2.f;
constexpr float kSwapMoveSeconds = 0.2f;
// Slightly longer than kSwapMoveSeconds, so the chests reach their places before the next pass
// sends them elsewhere.
constexpr float kPassSeconds = 0.21f;
constexpr float kChosenSeconds = 1.f;
constexpr float kHideAfterChoiceSeconds = 2.f;
const eng::Vec2 kChosenPosition(230.f, 170.f);
// The panel's own delayed steps carry this tag, so a new game can cancel them
// without touching actions that others run on the panel.
constexpr int kTimerTag = 0x6b68;
const char* const kSpinKey = "box-quay";

WSprite* pictureAt(eng::Node* parent, const std::string& frame, const eng::Vec2& position) {
    WSprite* sprite = WSprite::create(frame);
    sprite->setPosition(position);
    parent->addChild(sprite);
    return sprite;
}

}  // namespace

BoxXoay* BoxXoay::createBox() {
    return eng::makePooledWith<BoxXoay>([](BoxXoay& box) { return box.initBox(); });
}

BoxXoay* BoxXoay::createBoxKhoBau() {
    return eng::makePooledWith<BoxXoay>([](BoxXoay& box) { return box.initBoxKhoBau(); });
}

BoxXoay::BoxXoay() = default;
BoxXoay::~BoxXoay() = default;

bool BoxXoay::initPanel() {
    if (!WSprite::init()) return false;
    // The frame comes first because both init methods place their children from the panel's
    // content size.
    setFrame(kPanelFrame, true);
    registerTouch();
    enableTouch(true);
    return true;
}

bool BoxXoay::initBox() {
    if (!initPanel()) return false;
    kind = kWheel;
    const eng::Size panel = getContentSize();

    WSprite* title = WSprite::create("title-quay.png");
    title->setPosition(title->getContentSize().width / 2.f + 150.f, panel.height - 50.f);
    addChild(title);

    stopButton = WButtonSprite::create("bt-stop2.png", "bt-stop3.png");
    stopButton->setOnTouchFunc([this] { stopRotaion(); });
    // Both buttons share this spot, so startRotation swaps them by visibility.
    const eng::Vec2 buttonPosition(240.f, stopButton->getContentSize().height / 2.f + 35.f);
    stopButton->setPosition(buttonPosition);
    stopButton->setVisible(false);
    stopButton->setTag(-1);
    addChild(stopButton);

    spinButton = WButtonSprite::create("bt-quay1.png", "bt-quay2.png");
    spinButton->setOnTouchFunc([this] { startRotation(); });
    spinButton->setPosition(buttonPosition);
    addChild(spinButton);

    const eng::Vec2 wheelCentre(panel.width * 3.f / 4.f - 20.f, panel.height / 2.f - 20.f);
    spinner = pictureAt(this, "non-xoay.png", wheelCentre);
    // Added after the spinner so it is drawn on top and does not turn.
    pictureAt(this, "arrow.png", wheelCentre);

    for (int i = 0; i < kWheelSegmentCount; ++i) {
        WSprite* legend = WSprite::create(formatName("array-quay (%d).png", i + 1));
        const eng::Size size = legend->getContentSize();
        legend->setPosition(panel.width / 2.f - size.width / 2.f - 30.f,
                            panel.height - 120.f - float(i) * (size.height + 10.f));
        addChild(legend);
    }

    WSprite* coins = WSprite::create("small-tienca.png");
    coins->setPosition(coins->getContentSize().width / 2.f + 20.f, panel.height / 2.f);
    addChild(coins);

    acceleration = 0.f;
    speed = 0.f;
    return true;
}

bool BoxXoay::initBoxKhoBau() {
    if (!initPanel()) return false;
    kind = kChests;
    const eng::Size panel = getContentSize();

    WSprite* pearl = WSprite::create("ngoctrai.png");
    pearl->setAnchorPoint(eng::Vec2(0.f, 1.f));
    pearl->setPosition(0.f, panel.height);
    addChild(pearl);

    WSprite* title = WSprite::create("title-khobau.png");
    title->setPosition(title->getContentSize().width / 2.f + 110.f, panel.height - 50.f);
    addChild(title);

    constexpr int kChestCount = 4;
    for (int i = 0; i < kChestCount; ++i) {
        WSprite* chest = WSprite::create(formatName(kChestFormat, kChestClosed));
        chest->registerTouch();
        chest->enableTouch(false);
        // The callback holds the chest itself, not its index, so it stays right after random()
        // reorders the list.
        chest->setOnTouchFunc([this, chest] { chooseItem(chest); });
        chest->setScale(kChestScale);
        chest->setPosition(chestGridPosition(i, chest));
        chest->setUserData(0);
        addChild(chest);
        chests.emplace_back(chest);
    }
    markTreasure();

    WSprite* coins = WSprite::create("small-tienca.png");
    coins->setPosition(panel.width - 60.f - coins->getContentSize().width / 2.f, panel.height / 2.f);
    coins->setScale(1.2f);
    addChild(coins);

    acceleration = 0.f;
    speed = 0.f;
    return true;
}

// Two columns, filled row by row: index 0 stands at x 160, index 1 one scaled width plus 50 to its
// right, and index 2 below index 0. The chest's current scale is read here, so callers set the
// scale before asking for a position.
eng::Vec2 BoxXoay::chestGridPosition(int index, const WSprite* chest) const {
    const eng::Size size = chest->getContentSize();
    const float s = chest->getScaleX();
    return {float(index % 2) * (size.width * s + 50.f) + 160.f,
            (getContentSize().height - 150.f) - float(index / 2) * (size.height * s + 10.f)};
}

void BoxXoay::after(float seconds, std::function<void()> then) {
    eng::Action* step = eng::Sequence::create(eng::DelayTime::create(seconds), eng::CallFunc::create(std::move(then)));
    step->setTag(kTimerTag);
    runAction(step);
}

// Loops because several steps may be pending under the same tag.
void BoxXoay::stopOwnTimers() {
    while (getActionByTag(kTimerTag)) stopActionByTag(kTimerTag);
}

void BoxXoay::showBox() {
    setVisible(true);
    // The wheel waits for a press of the spin button, while the chest game starts by itself.
    if (kind == kWheel) {
        spinButton->setVisible(true);
        return;
    }

    // A new game: drop whatever was still pending from the last one.
    stopOwnTimers();
    // The treasure stays in view for these 2 seconds, until startRandom gives all the chests the
    // same picture.
    after(kShowSeconds, [this] { startRandom(); });
    for (int i = 0; i < int(chests.size()); ++i) {
        WSprite* chest = chests[i].get();
        // Ends a move or a scaling left from the last game, which would otherwise pull the chest
        // away from the place set below.
        chest->stopAllActions();
        chest->setVisible(true);
        chest->setUserData(0);
        chest->setFrame(formatName(kChestFormat, kChestClosed), true);
        chest->setOnTouchFunc([this, chest] { chooseItem(chest); });
        chest->enableTouch(false);
        chest->setScale(kChestScale);
        chest->setPosition(chestGridPosition(i, chest));
    }
    // Comes after the loop, which clears the mark on all the chests.
    markTreasure();
}

void BoxXoay::markTreasure() {
    // From the last chest, a coin toss each, the first one forced: the halving odds.
    for (int i = int(chests.size()) - 1; i >= 0; --i) {
        // With four chests the odds are 1/2 for index 3, 1/4 for index 2 and 1/8 each for 1 and 0.
        // Forcing index 0 guarantees one treasure.
        if (lrand48() % 2 == 0 || i == 0) {
            chests[i]->setFrame(formatName(kChestFormat, kChestTreasure), true);
            chests[i]->setUserData(1);
            return;
        }
    }
}

// Changes visibility alone; chest steps still pending are dropped by the next showBox.
void BoxXoay::hideBox() { setVisible(false); }

// --- wheel -------------------------------------------------------------------

bool BoxXoay::isSpinning() const { return isScheduled(kSpinKey); }

void BoxXoay::startRotation() {
    if (kind != kWheel) return;
    schedule([this](float dt) { updateQuay(dt); }, kSpinKey, 0.f);
    speed = kStartSpeed;
    acceleration = kSpeedUp;
    spinButton->setVisible(false);
    stopButton->setVisible(true);
    stopButton->WSprite::setFrame("bt-stop1.png", true);
    stopButton->enableTouch(false);
    // Clears the ready tag, so updateQuay unlocks the stop button again once this spin reaches
    // full speed.
    stopButton->setTag(-1);
}

void BoxXoay::updateQuay(float dt) {
    if (kind != kWheel) return;
    // Whole degrees only: the fraction is dropped every frame.
    float angle = float(int(spinner->getRotation()) % 360);
    if ((speed > 0.f && acceleration > 0.f) || (speed < kFullSpeed && acceleration < 0.f)) {
        // The acceleration is subtracted, so the negative kSpeedUp raises the speed: 180 to 600
        // takes 4.2 seconds. Slowing from 600 to 0 at 72 takes about 8.3 seconds.
        speed -= acceleration * dt;
    } else if (speed >= kFullSpeed && acceleration < 0.f && stopButton->getTag() != kStopReadyTag) {
        // Full speed reached: the player may stop the wheel now. (At exactly
        // full speed the wheel neither speeds up any more nor could be
        // stopped if this waited for a higher speed.)
        stopButton->WSprite::setFrame("bt-stop2.png", true);
        stopButton->enableTouch(true);
        stopButton->setTag(kStopReadyTag);
    }
    angle += speed * dt;
    spinner->setRotation(angle);

    if (speed <= 0.f) {
        // The spinner's turn is reversed to find the segment: a final angle of 90 looks up 270.
        const int result = wheelSegmentAt(360.f - angle);
        acceleration = 0.f;
        // The schedule is removed before the callback runs, so isSpinning() is already false there
        // and a spin started from the callback is not cancelled.
        unscheduleAllCallbacks();
        if (onResult) onResult(result);
    }
}

void BoxXoay::stopRotaion() {
    enableSlowDown();
    stopButton->setVisible(false);
}

void BoxXoay::enableSlowDown() { acceleration = kSlowDown; }

// --- chests ------------------------------------------------------------------

void BoxXoay::startRandom() {
    if (kind != kChests) return;
    for (auto& chest : chests) {
        chest->enableTouch(false);
        chest->setFrame(formatName(kChestFormat, kChestShuffling), true);
    }
    shuffleCount = 0;
    shuffleLimit = kShuffleSwaps;
    after(kShowSeconds, [this] { random(); });
}

void BoxXoay::random() {
    // Without chests no swap could ever happen and the passes would never end.
    if (kind != kChests || chests.size() < 2) return;
    // Checked between passes, so the count can end a little above the limit: a pass that starts at
    // 69 may end at 73. Touch opens here, after the last moves are done.
    if (shuffleCount >= shuffleLimit) {
        for (auto& chest : chests) chest->enableTouch(true);
        return;
    }
    const int n = int(chests.size());
    for (int i = n - 1; i >= 0; --i) {
        for (int j = n - 1; j >= 0; --j) {
            if (j == i) continue;
            // Each i swaps at most once per pass. With four chests it finds a partner 7 times in
            // 8, about 3.5 swaps a pass, so 70 swaps take around 20 passes or 4.2 seconds.
            if (lrand48() % 2 == 1) {
                // Swaps list places only; the loop below slides the sprites to match. The treasure
                // mark is user data on the sprite, so it travels along.
                std::swap(chests[i], chests[j]);
                ++shuffleCount;
                break;
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        chests[i]->stopAllActions();
        chests[i]->runAction(eng::MoveTo::create(kSwapMoveSeconds, chestGridPosition(i, chests[i].get())));
    }
    after(kPassSeconds, [this] { random(); });
}

void BoxXoay::chooseItem(WSprite* chosen) {
    if (!chosen) return;
    const int result = chosen->getUserData() == 1 ? 1 : 0;
    if (onResult) onResult(result);

    // Result 0 gives picture 2, closed, and result 1 gives picture 3, the treasure.
    chosen->setFrame(formatName(kChestFormat, result + 2), true);
    chosen->runAction(eng::ScaleTo::create(kChosenSeconds, 1.f));
    chosen->runAction(eng::MoveTo::create(kChosenSeconds, kChosenPosition));
    chosen->enableTouch(false);
    // Leaves a second to look after the 1-second move and scaling end. As a tagged step it is
    // cancelled by showBox, so it cannot close a new game.
    after(kHideAfterChoiceSeconds, [this] { hideBox(); });

    for (auto& chest : chests) {
        if (chest.get() == chosen) continue;
        chest->setVisible(false);
        // With the chosen chest disabled above as well, a game accepts one choice.
        chest->enableTouch(false);
    }
}
