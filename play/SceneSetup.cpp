// Set-up of the play scene: the saved state into members, the sprite sheets,
// the screen, the dialogs (closed), then the frame loop.

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "play/GameScene.h"
#include "play/GuideStep.h"
#include "savedkeys/SavedKeys.h"
#include "toolkit/NameFormat.h"
#include "toolkit/WHelperAndroid.h"
#include "toolkit/WSupport.h"

namespace {

// Sheets every later frame name is looked up in, loaded in this order.
const char* const kPlaySheets[] = {"shop-game.plist",  "box-event.plist",  "game-menu.plist",
                                   "fish-list1.plist", "fish-list2.plist", "electric.plist"};

// Digit slots of the number displays that grow: a balance's ten digits of
// INT_MAX, a short form ("123K") for an item count, level 4000.
constexpr int kBalanceDigits = 10;
constexpr int kItemCountDigits = 5;
constexpr int kLevelDigits = 4;
// In the balance boxes: the digits' left end, the money box's divider before the
// refill countdown, and the gap kept from an edge.
constexpr float kBalanceLeft = 40.f;
constexpr float kMoneyDivider = 152.f;
// With these numbers the money digits may take 152 - 4 - 40 = 108 units before they come too near
// the divider.
constexpr float kBoxMargin = 4.f;
// Width of the level medal's rim, both sides together.
constexpr float kMedalRing = 16.f;
}  // namespace

// Goes through the same list that init() loads its frames from, so a sheet added to kPlaySheets is
// covered in both places. The prepare step is skipped when a sheet yields no page or the director
// has no renderer; the loop still goes on to the next sheet.
void GameScene::preloadPages() {
    eng::Renderer* renderer = eng::Director::instance().getRenderer();
    for (const char* sheet : kPlaySheets) {
        eng::Texture2D* page = eng::SpriteFrameCache::instance().preloadPage(sheet);
        if (page && renderer) renderer->prepare(page);
    }
}

namespace {

// 200 x (1 + 2 + ... + level), the experience that finishes `level`.
int experienceToFinish(int level) {
    // The sum 1 + ... + level is level x (level + 1) / 2, so 200 times it becomes 100 x level x
    // (level + 1): level 3 gives 100 x 3 x 4 = 1200. The LL literals make the product 64 bits wide
    // before it can overflow an int.
    const long long total = 100LL * level * (level + 1LL);
    // Level 4633 gives 2146932200, which still fits an int; from level 4634 on the result stays at
    // INT_MAX instead of wrapping round.
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

}  // namespace

// The order of the steps matters: saved values and sprite frames come first because the build
// methods show them, and buildTreasure() comes after buildScreen() because it measures the stage
// box. If the base class fails, the method returns before it has set up anything of its own.
bool GameScene::init() {
    if (!WScene::init()) return false;

    // Step 1: the scene's own touch listener; sprites drawn above the sea claim first.
    freeCoinCount = 0;
    touchListener = eng::TouchListener::create();
    touchListener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return ccTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { ccTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { ccTouchEnded(t, e); };
    // A cancelled touch ends like a lifted finger, so a gesture in progress is not left open.
    touchListener->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { ccTouchEnded(t, e); };
    touchListener->setSwallowTouches(true);
    eng::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener.get(), this);

    WHelperAndroid::getInstance()->callFunctionToJava(kJavaBridgeClass, "hideAdmob");

    // Null until buildCannonBar() makes the sprite, so code that runs in between can tell that it
    // is not there yet.
    laserCharge = nullptr;
    // isBusy and isReady are set here and flipped in the last lines of init(), once the nodes,
    // dialogs and gun exist. A new set-up step belongs before that flip.
    isBusy = true;
    isBonusMap = false;
    isReady = false;

    playMusic("backmusic.wav");

    // Has to precede the build methods: buildCannonBar() shows money, buildStageBox() divides by
    // expToLevel, and the guide and free money steps further down read guideStep and today.
    loadSavedState();

    for (const char* sheet : kPlaySheets) eng::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);

    unlockedGun = saved::kUnlockGun.get();
    // Read before buildScreen(), because buildCannonBar() puts this value into the coin display.
    coin = saved::kCoin.get();

    buildBackground();
    buildScreen();
    buildPrizeWheels();
    createBoxShop();
    createBoxTopUp();
    buildPauseBox();

    schedule([this](float dt) { updateGame(dt); }, "updateGame", 0.f);

    // A tap on the quest button runs loadQuest() too. At the start the dialog should be closed, so
    // closeBoxQuest() follows at once.
    loadQuest();
    closeBoxQuest();
    loadInfoGame();

    // The home scene's shop request is used up by this start, whether or not the shop opens.
    if (!saved::kShop.get() || guideStep <= kGuideReminder) closeBoxShop();
    // Cleared after the test above has read it. In the other order the test would find false each
    // time and close the shop even when it was asked for.
    saved::kShop.set(false);
    closeTopup();

    offerDailyFreeMoney();
    if (guideStep == kGuideStart) startGuide();
    buildTreasure();

    resumeGame();
    // The cannon buttons pass -1 and 1; here the step is 0. It comes after currentGun is loaded
    // and the gun node is built.
    changeGun(0);
    isBusy = false;
    isReady = true;
    return true;
}

// Fills members from the save and resets those that start afresh with the scene. It builds no
// nodes, so it can run before the sprite sheets are loaded.
void GameScene::loadSavedState() {
    giftCountdown = static_cast<float>(saved::kCurrentSec.get());
    // The remainder is 0 to 3, so the first interval is a whole number from 1 to 4.
    spawnInterval = static_cast<float>(lrand48() % 4 + 1);
    saveTimer = 0.f;

    const int level = saved::kLevel.get();
    // A threshold, not an amount still missing: level 2 gives 600, and buildStageBox() draws the
    // bar as exp measured against it.
    expToLevel = experienceToFinish(level);
    isStageDone = false;

    // Used twice more in init(): to decide whether the shop may stay open, and whether the guide
    // starts.
    guideStep = saved::readGuide();
    exp = saved::kExp.get();
    moneyReborn = saved::kMoneyReborn.get();
    gunDamageLevel = saved::getDameGunLevel(1);
    gunSpeedLevel = saved::getSpeedGunLevel(1);

    textReader = QVXMLReader::load("string.xml");

    currentGun = saved::kChangeGun.get();
    spawnTimer = 0.f;
    schoolTimer = 0.f;
    guideHand = nullptr;
    selectedSupport = nullptr;
    currentTask = nullptr;

    saved::DiaryDay day = saved::openDiaryDay();
    // The same day value later keys the free money record in offerDailyFreeMoney(), so the diary
    // and the gift agree on which day it is.
    today = day.today;
    diaryIndex = day.diaryIndex;
    // The local day is not read again after this, so its counts can be moved out instead of
    // copied.
    diaryCounts = std::move(day.counts);

    money = saved::kMoney.get();
}

void GameScene::buildBackground() {
    const eng::Size win = winSize();
    // The first draw is thrown away: the background choice takes the second.
    (void)lrand48();
    // Gives 1, 2 or 3, the number that goes into the picture's name.
    backgroundIndex = static_cast<int>(lrand48() % 3 + 1);
    eng::Sprite* picture = eng::Sprite::create(formatName("bg-game (%d).png", backgroundIndex));
    // If the picture cannot be made, an empty sprite takes its place, so the timer below still
    // gets a sprite to work with.
    if (!picture) picture = eng::Sprite::create();
    background = eng::ProgressTimer::create(picture);
    background->setPosition(win.width / 2, win.height / 2);
    // Wipes horizontally (the map change reveals the next sea from the right).
    background->setMidpoint(eng::Vec2(1.f, 0.f));
    // The wipe changes the width and leaves the height alone; at 100 percent the whole picture
    // shows.
    background->setBarChangeRate(eng::Vec2(1.f, 0.f));
    background->setPercentage(100.f);
    addChild(background.get(), 0);
}

// Puts the shop and quest buttons at the top left, then builds the cannon bar, the support bubbles
// and the stage box. Positions are worked out from the window size and the pictures' own sizes, so
// a picture of another size moves its neighbours too.
void GameScene::buildScreen() {
    const eng::Size win = winSize();

    WSprite* shopButton = WSprite::create("bt-shop-game.png");
    shopButton->setName("shop-button");
    const eng::Size shopSize = shopButton->getContentSize();
    shopButton->setPosition(shopSize.width / 2, win.height - shopSize.height / 2);
    shopButton->registerTouch();
    shopButton->setOnTouchFunc([this] { showBoxShop(); });
    addChild(shopButton, 2);
    createBoxQuest();

    WSprite* questButton = WSprite::create("bt-quest-game.png");
    questButton->setName("quest-button");
    // The two centres are one shop button's width plus 5 apart, which leaves a gap of 5 when both
    // pictures are equally wide.
    questButton->setPosition(shopButton->getPositionX() + 5 + shopSize.width, shopButton->getPositionY());
    questButton->registerTouch();
    questButton->setOnTouchFunc([this] { loadQuest(); });
    addChild(questButton, 2);

    buildCannonBar();
    buildSupportBubbles();
    buildStageBox();
}

// The boxes, the power bar and the two cannon buttons are children of the bar, while the stand,
// the gun and the laser effect are added to the scene above it. The bar's children are still
// placed by win.width, which matches the screen as long as the bar picture is as wide as the
// window.
void GameScene::buildCannonBar() {
    const eng::Size win = winSize();

    eng::Sprite* bar = frameSprite("bar-game.png");
    bar->setName("cannon-bar");
    const eng::Size barSize = bar->getContentSize();
    bar->setPosition(win.width / 2, barSize.height / 2);
    addChild(bar, 2);

    eng::Sprite* moneyBox = frameSprite("box-money.png");
    const eng::Size moneyBoxSize = moneyBox->getContentSize();
    moneyBox->setPosition(moneyBoxSize.width / 2 + 3, moneyBoxSize.height / 2 + 2);
    bar->addChild(moneyBox);

    moneyNumber = NumberSprite::createNumberSprite(kBalanceDigits, "num-money (%d).png", "num-money (%d).png");
    moneyNumber->setScale(0.8f);
    moneyNumber->setPosition(kBalanceLeft, moneyBoxSize.height / 2);
    // Up to the divider before the refill countdown.
    moneyNumber->setBox(kMoneyDivider - kBoxMargin - kBalanceLeft);
    moneyNumber->insertNumber(money);
    // Attached after the starting balance has gone in, so the callback cannot run for that first
    // value.
    moneyNumber->setOnCount([this] { updateMoneySprite(); });
    moneyBox->addChild(moneyNumber.get());

    rebornNumber = NumberSprite::createNumberSprite(9, "num-money (%d).png", "num-money (%d).png");
    rebornNumber->setScale(0.8f);
    rebornNumber->setPosition(160, moneyBoxSize.height / 2);
    rebornNumber->insertNumber(10.f);
    // The display above and this counter both start at 10; change one and the other has to follow,
    // or the number shown will not match the countdown.
    rebornCountdown = 10.f;
    moneyBox->addChild(rebornNumber.get());

    eng::Sprite* powerFrame = frameSprite("stroke-power.png");
    const eng::Size powerFrameSize = powerFrame->getContentSize();
    powerFrame->setPosition(win.width / 2 + 220, powerFrameSize.height / 2 + 2);
    bar->addChild(powerFrame);

    eng::Sprite* powerPicture = frameSprite("power.png");
    powerBar = eng::ProgressTimer::create(powerPicture);
    // Fills from the left edge to the right.
    powerBar->setMidpoint(eng::Vec2(0.f, 0.f));
    powerBar->setBarChangeRate(eng::Vec2(1.f, 0.f));
    powerBar->setPosition(powerFrameSize.width / 2, powerPicture->getContentSize().height / 2 + 5);
    power = saved::kPower.get();
    // The bar is full at a power of 1000: 250 gives 25 percent, and 1400 would give 140 but is
    // capped at 100. The cast to float comes before the multiplication, so a large value cannot
    // overflow an int.
    powerBar->setPercentage(std::min(static_cast<float>(power) * 100.f / 1000.f, 100.f));
    powerFrame->addChild(powerBar.get());

    eng::Sprite* coinBox = frameSprite("box-so.png");
    const eng::Size coinBoxSize = coinBox->getContentSize();
    // Adding half the width keeps the box's left edge 115 from the right side of the window,
    // whatever the width of the picture.
    coinBox->setPosition(win.width - 115 + coinBoxSize.width / 2, coinBoxSize.height / 2 + 2);
    bar->addChild(coinBox);

    coinNumber = NumberSprite::createNumberSprite(kBalanceDigits, "num-money (%d).png", "num-money (%d).png");
    coinNumber->setScale(0.8f);
    coinNumber->setPosition(kBalanceLeft, moneyBoxSize.height / 2);
    // Clear of the box's rounded right end.
    coinNumber->setBox(coinBoxSize.width - coinBoxSize.height / 4 - kBalanceLeft);
    coinNumber->insertNumber(coin);
    coinBox->addChild(coinNumber.get());

    WButtonSprite* gunDown = WButtonSprite::create("bt-change-gun1.png", "bt-change-gun2.png");
    gunDown->setName("cannon-down");
    gunDown->setPosition(win.width / 2 - 100, gunDown->getContentSize().height / 2 + 10);
    gunDown->setOnTouchFunc([this] {
        changeGun(-1);
        playSound("sound-enter.wav");
    });
    bar->addChild(gunDown);

    WButtonSprite* gunUp = WButtonSprite::create("bt-change-gun1.png", "bt-change-gun2.png");
    gunUp->setName("cannon-up");
    // Both cannon buttons use the same two pictures; this one is mirrored to point the other way.
    gunUp->setFlippedX(true);
    gunUp->setPosition(win.width / 2 + 100, gunUp->getContentSize().height / 2 + 10);
    gunUp->setOnTouchFunc([this] {
        changeGun(1);
        playSound("sound-enter.wav");
    });
    bar->addChild(gunUp);

    gunStand = frameSprite("gia-sung.png");
    gunStand->setPosition(win.width / 2, gunStand->getContentSize().height / 2);
    addChild(gunStand.get(), 3);

    gun = Gun::createGun("b-gun%d.png", "gun%d.png", 1);
    // Copies the stand's position, so the stand has to be placed first.
    gun->setPosition(gunStand->getPosition());
    gun->setOnFire([this](eng::Vec2 target) { fireBullet(target); });
    addChild(gun.get(), 3);

    buildBarCaptions();

    laserCharge = eng::Sprite::create();
    laserCharge->runAction(eng::RepeatForever::create(WSupport::createAnimateFrom("electric (%d).png", 1, 17, 0.1f)));
    // Anchored at the middle of its bottom edge, so the effect rises from the point set below
    // instead of spreading around it.
    laserCharge->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    laserCharge->setPosition(win.width / 2 - 5, 30);
    // The animation already loops while the sprite is hidden, so making it visible is enough to
    // show the effect.
    laserCharge->setVisible(false);
    addChild(laserCharge.get(), 10);
}

// Items are numbered from 1 and the two lists from 0, so item 2 is found at index 1. supportCounts
// ends up one entry longer than supportItemNodes, because the last item pushed has a count but no
// bubble. Both lists are cleared first, so a second call would not append to old entries.
void GameScene::buildSupportBubbles() {
    const eng::Size win = winSize();
    supportCounts.clear();
    supportItemNodes.clear();
    for (int i = 0; i < kSupportBubbleCount; ++i) {
        const int item = i + 1;
        WSprite* bubble = WSprite::create("buble.png");
        bubble->setName(formatName("support-bubble%d", item));
        const eng::Size size = bubble->getContentSize();
        // With a bubble 100 wide, the first centre lies 150 - 10 = 140 left of the middle and the
        // second 110 further right, at 30 left of it. The step of width plus 10 leaves a gap of 10
        // between neighbours.
        bubble->setPosition(win.width / 2 - 3 * size.width / 2 + 10 + static_cast<float>(i) * (size.width + 10),
                            win.height - 5 - size.height / 2);
        // Reacts on touch-down and lets the touch through to the sea as well.
        bubble->registerTouch();
        bubble->enableOneClick(true);
        bubble->enableSwallow(false);
        // item is captured by value, since the tap comes long after this turn of the loop has
        // ended.
        bubble->setOnTouchFunc([this, item] { chooseSuportItem(item); });
        addChild(bubble, kHudZ);

        eng::Sprite* icon = frameSprite(formatName("mathang (%d).png", item));
        icon->setScale(0.5f);
        icon->setPosition(size.width / 2, size.height / 2);
        bubble->addChild(icon);

        NumberSprite* count =
            NumberSprite::createNumberSprite(kItemCountDigits, "num-suport (%d).png", "num-suport (%d).png");
        // Ends at the bubble's right edge and keeps inside its right half, clear of the next bubble.
        count->setBox(size.width / 2, NumberSprite::Align::Right);
        // The number is right-aligned, so this x is where its last digit ends.
        count->setPosition(size.width, 8);
        count->insertNumber(0);
        bubble->addChild(count);
        supportItemNodes.emplace_back(count);

        supportCounts.push_back(saved::getSuport(item));
    }
    supportCounts.push_back(saved::getSuport(kSupportItemCount));
}

void GameScene::buildStageBox() {
    const eng::Size win = winSize();
    stageBox = frameSprite("box-stage.png");
    const eng::Size boxSize = stageBox->getContentSize();
    stageBox->setPosition(win.width - boxSize.width / 2, win.height - boxSize.height / 2);
    addChild(stageBox.get(), 9);

    eng::Sprite* frame = frameSprite("stroke-bar-stage.png");
    frame->setPosition(84, 38);
    stageBox->addChild(frame);
    const eng::Size frameSize = frame->getContentSize();

    stageBar = eng::ProgressTimer::create(frameSprite("bar-stage.png"));
    // Fills from the bottom up.
    stageBar->setBarChangeRate(eng::Vec2(0.f, 1.f));
    stageBar->setMidpoint(eng::Vec2(0.f, 0.f));
    stageBar->setPosition(frameSize.width / 2, frameSize.height / 2);
    // With 450 of 600 experience this gives 75. The product is taken in long long because exp x
    // 100 passes the int range from about 21.5 million on, and the whole-number division drops the
    // fraction. A threshold of 0, as level 0 gives, leaves the bar empty instead of dividing by
    // zero.
    stageBar->setPercentage(expToLevel > 0 ? static_cast<float>(static_cast<long long>(exp) * 100 / expToLevel) : 0.f);
    frame->addChild(stageBar.get());

    stageNumber = NumberSprite::createNumberSprite(kLevelDigits, "num-stage (%d).png", "num-stage (%d).png");
    // Inside the medal's ring; a level is only ever shown whole, smaller when long.
    stageNumber->setBox(frameSize.width - kMedalRing, NumberSprite::Align::Centre, false);
    stageNumber->setPosition(frameSize.width / 2, frameSize.height / 2);
    stageNumber->insertNumber(saved::kLevel.get());
    frame->addChild(stageNumber.get());
}

// Builds both wheels before any play, hidden and centred, with one loop for the settings they
// share. They differ in how they are made and in which method receives the result.
void GameScene::buildPrizeWheels() {
    const eng::Size win = winSize();
    eventWheel = BoxXoay::createBox();
    treasureWheel = BoxXoay::createBoxKhoBau();
    eventWheel->setOnResult([this](int segment) { resultEvent(segment); });
    treasureWheel->setOnResult([this](int result) { resultKhoBau(result); });
    for (BoxXoay* wheel : {eventWheel.get(), treasureWheel.get()}) {
        wheel->setPosition(win.width / 2, win.height / 2);
        addChild(wheel);
        wheel->hideBox();
        // addChild() was called without an order, so this line is what lifts the wheel to the
        // dialogs' layer.
        wheel->setLocalZOrder(kDialogZ);
        wheel->setBindingRect(false);
    }
}

// Builds the pause dialog with its buttons and the volume panel inside it, then leaves it hidden.
// Child positions are in the dialog picture's own units.
void GameScene::buildPauseBox() {
    const eng::Size win = winSize();
    pauseBox = WSprite::create("box-pause.png");
    pauseBox->registerTouch();
    pauseBox->setBindingRect(false);
    pauseBox->setPosition(win.width / 2, win.height / 2);

    soundButton = WSprite::create("bt-sound1.png");
    // The button is made with the picture for sound on and swapped here when the save says it is
    // off.
    if (!saved::kSound.get()) soundButton->setFrame("bt-sound2.png", true);
    soundButton->setPosition(343, 189);
    soundButton->setOnTouchFunc([this] { turnSound(); });
    soundButton->registerTouch();
    pauseBox->addChild(soundButton.get());

    WButtonSprite* resume = WButtonSprite::create("bt-resume1.png", "bt-resume2.png");
    resume->setName("resume-button");
    resume->setRotation(-10.f);
    resume->setPosition(215, 169);
    resume->setOnTouchFunc([this] {
        resumeGame();
        playSound("sound-enter.wav");
    });
    pauseBox->addChild(resume);

    WButtonSprite* menu = WButtonSprite::create("bt-menu1.png", "bt-menu2.png");
    menu->setName("menu-button");
    menu->setPosition(223, 100);
    menu->setRotation(-10.f);
    menu->setOnTouchFunc([this] {
        backHome();
        playSound("sound-enter.wav");
    });
    pauseBox->addChild(menu);

    // Beside the sound switch: the volume panel, opened over the pause dialog.
    WButtonSprite* settings = WButtonSprite::create("bt-settings1.png", "bt-settings2.png");
    settings->setName("settings-button");
    settings->setPosition(343, 92);
    // While it is open the panel stands in for the pause dialog: one gold frame, not one inside the other.
    auto showPauseFrame = [this](bool shown) {
        // The panel is a child of the pause dialog, so hiding the dialog outright would hide the
        // panel as well. Fading the dialog's own picture and switching its other children one by
        // one leaves the panel in view.
        pauseBox->setOpacity(shown ? 255 : 0);
        for (const auto& child : pauseBox->getChildren()) {
            if (child.get() != settingsBox.get()) child->setVisible(shown);
        }
    };
    // showPauseFrame is copied into the callback because the local is gone by the time of the tap.
    // settingsBox is read through this, so it is enough that it gets assigned below before the
    // player can tap.
    settings->setOnTouchFunc([this, showPauseFrame] {
        playSound("sound-enter.wav");
        showPauseFrame(false);
        settingsBox->openBox();
    });
    pauseBox->addChild(settings);
    settingsBox = SettingsBox::create([showPauseFrame] { showPauseFrame(true); }, [this] { leaveForLoadedCopy(); });
    settingsBox->setName("settings-box");
    settingsBox->setPosition(pauseBox->getContentSize().width / 2, pauseBox->getContentSize().height / 2);
    // Order 1 keeps the panel above the buttons, which were added without an order.
    pauseBox->addChild(settingsBox.get(), 1);

    addChild(pauseBox.get(), kDialogZ);
    pauseBox->setVisible(false);
}

// A first start ever shows 1000, whatever the day's count; otherwise the first start of a day
// shows 500 and later ones show nothing. For example, a new player gets 1000 and the count becomes
// 1, so a restart on the same day finds 1 and gives nothing.
void GameScene::offerDailyFreeMoney() {
    const int given = saved::readFreeBoxes(today);
    if (saved::kFirstTimeGame.get()) {
        saved::kFirstTimeGame.set(false);
        saved::writeFreeBoxes(today, given + 1);
        showFreeCoinBox(1000);
    } else if (given == 0) {
        // Recorded before the box is shown, so leaving the scene with the box still open does not
        // bring the offer back that day.
        saved::writeFreeBoxes(today, 1);
        showFreeCoinBox(500);
    }
}

void GameScene::buildTreasure() {
    const eng::Size win = winSize();
    treasure = WSprite::create("treasure (1).png");
    const eng::Size size = treasure->getContentSize();
    // The centre is a quarter of the width from the window's edge, so a quarter of the picture
    // hangs outside. Its top lies level with the middle of the stage box, which therefore has to
    // exist already.
    treasure->setPosition(win.width - size.width / 4,
                          win.height - stageBox->getContentSize().height / 2 - size.height / 2);
    // A user object marks the countdown as running.
    treasure->setUserObject(eng::Node::create());
    treasure->registerTouch();
    treasure->setOnTouchFunc([this] { gift10minutes(); });
    addChild(treasure.get(), 3);

    giftCountdownLabel = eng::Label::createWithBMFont("font-normal.fnt", "00:00");
    giftCountdownLabel->setScale(0.5f);
    giftCountdownLabel->setColor(eng::Color3B::YELLOW);
    // The content size ignores the scale, hence the factor 0.5 to match the scale set above. The
    // label's top edge ends up a quarter of the chest picture's height below the chest's centre.
    giftCountdownLabel->setPosition(
        treasure->getPositionX(),
        treasure->getPositionY() - size.height / 4 - giftCountdownLabel->getContentSize().height * 0.5f / 2);
    addChild(giftCountdownLabel.get(), kHudTextZ);
}
