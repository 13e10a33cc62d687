/*
 * Runs the home menu from its build to the jump into play. The init method lays out every panel up
 * front, then updateGame moves the chest frame by frame until it lands. The landing frame ends
 * that schedule and fades in the logo, and the end of the fade calls showButton, so each stage of
 * the intro starts the next. Taps then reach the handlers set during building, which write flags
 * to the store, call the Java side or replace the scene. Leaving for play and quitting share the
 * flag `leaving`, so only the first request counts.
 */
#include "home/HomeScene.h"

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "play/GameScene.h"
#include "savedkeys/SavedKeys.h"
#include "toolkit/NameFormat.h"
#include "toolkit/SafeMoney.h"
#include "toolkit/WHelperAndroid.h"
#include "toolkit/WSprite.h"
#include "toolkit/WSupport.h"

namespace {

// Intro: the chest starts at 100 points/s and gains 700 points/s every second;
// over the last 20 points (from y 110) it is held at 100 and lands at y 90.
constexpr float kChestStartSpeed = 100.f;
constexpr float kChestAcceleration = 700.f;
constexpr float kChestSlowFromY = 110.f;
constexpr float kChestRestY = 90.f;
constexpr float kSandFrameSeconds = 0.2f;
constexpr float kLogoFadeSeconds = 0.5f;
constexpr float kSparkleRate = 2.f;         // particles per second
constexpr float kSparkleAboveChest = 90.f;  // points above the chest's foot
constexpr float kBubbleDelay = 3.f;         // seconds after the intro starts

// Buttons: one pops in every 0.1 s, each in 0.2 s, then bobs 10 points.
constexpr float kPopStagger = 0.1f;
constexpr float kPopSeconds = 0.2f;
constexpr float kBobHeight = 10.f;
constexpr float kBobBaseSeconds = 1.f;
constexpr float kBobStepSeconds = 0.1f;

const char* const kChestFrame = "khobau (%d).png";
const char* const kSandFrame = "sand (%d).png";
const char* const kMusicFrame = "bt-music%d.png";

// A plain picture that may be missing: WSprite logs once and stays empty.
WSprite* makePicture(const std::string& name, bool isFrame) {
    WSprite* picture = WSprite::create();
    picture->setFrame(name, isFrame);
    return picture;
}

}  // namespace

eng::Scene* HomeScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(HomeScene::create());
    return scene;
}

HomeScene* HomeScene::create() { return eng::makePooled<HomeScene>(); }

void HomeScene::preloadPages() { eng::SpriteFrameCache::instance().preloadPage("home-menu.plist"); }

HomeScene::HomeScene() = default;
HomeScene::~HomeScene() = default;

bool HomeScene::init() {
    if (!eng::Layer::init()) return false;

    // Must be set before buildDiary, whose loadDiary(0) passes it as the default date for a day
    // that has none stored.
    today = saved::todayString();

    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    // The build methods below ask for most pictures by frame name, so these pages are added first.
    frames.addSpriteFramesWithFile("home-menu.plist");
    frames.addSpriteFramesWithFile("item.plist");

    WSprite* background = makePicture("bg-home.png", false);
    background->setAnchorPoint(eng::Vec2(0.f, 0.f));
    background->setPosition(0.f, 0.f);
    addChild(background);

    int lastDay = saved::kCountDiary.get();
    // The play scene restarts such a diary at day 0 too (and paging past INT_MAX would overflow).
    if (lastDay < 0 || lastDay >= saved::kDiaryDayLimit) {
        ENG_LOG("HomeScene: stored diary day %d is out of range, showing day 0", lastDay);
        lastDay = 0;
    }
    // The diary opens on its newest day. Both values must be in place before buildDiary, because
    // loadDiary wraps against diaryLastPage.
    diaryPage = diaryLastPage = lastDay;

    // The menu comes first because buildQuitBox reads the logo's bounds to keep its box clear of
    // them. All the panels that onKeyBack inspects exist before the key listener is added.
    buildMenu();
    buildDiary();
    buildSettings();
    buildQuitBox();

    schedule([this](float dt) { updateGame(dt); }, "updateGame");
    // While the menu shows, the play scene's pages decode on the side (after the menu's own):
    // PLAY then starts at once.
    GameScene::preloadPages();
    eng::KeyboardListener* keys = eng::KeyboardListener::create();
    keys->onKeyReleased = [this](eng::KeyCode key, eng::Event*) {
        if (key == eng::KeyCode::Back) onKeyBack();
    };
    eng::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);

    playSound("anchor_fall.wav");
    // Timed from the build, not from the chest's landing. The switch is read when the delay ends,
    // so sound turned off meanwhile silences the bubble too.
    runAction(eng::Sequence::create(eng::DelayTime::create(kBubbleDelay),
                                    eng::CallFunc::create([this] { playSound("bubble.wav"); })));
    return true;
}

void HomeScene::buildMenu() {
    const eng::Size win = eng::Director::instance().getWinSize();
    const float W = win.width, H = win.height;

    WSprite* chestPicture = makePicture(formatName(kChestFrame, 1), true);
    // Anchored at the foot, so the chest's y is the height of its bottom edge, and the slow-down
    // and rest heights are measured there. At y = H it starts just above the screen.
    chestPicture->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    chestPicture->setPosition(W / 2, H);
    addChild(chestPicture);
    chest = chestPicture;
    chestSpeed = kChestStartSpeed;

    WSprite* sandPicture = makePicture(formatName(kSandFrame, 1), true);
    sandPicture->setPosition(W / 2 + 20, 120.f);
    addChild(sandPicture);
    sand = sandPicture;

    WSprite* logoPicture = makePicture("logo-game.png", true);
    logoPicture->setPosition(W / 2 - 70, H - 10 - logoPicture->getContentSize().height / 2);
    logoPicture->setOpacity(0);
    addChild(logoPicture);
    logo = logoPicture;

    WSprite* rate = addMenuButton("bt-rate.png");
    rate->setPosition(rate->getContentSize().width / 2 + 10, H - 10 - rate->getContentSize().height / 2);
    rate->setOnTouchFunc([this] { voteGame(); });

    // Picture 1 means sound on, 2 means off; turnSound keeps to the same pairing.
    musicButton = addMenuButton(formatName(kMusicFrame, saved::kSound.get() ? 1 : 2));
    const eng::Size music = musicButton->getContentSize();
    // One button width further right than a rate button of equal size: at width 60 the centre is
    // at 100, covering 70 to 130.
    musicButton->setPosition(music.width * 3 / 2 + 10, H - 10 - music.height / 2);
    musicButton->setOnTouchFunc([this] { turnSound(); });

    WSprite* freeCoins = addMenuButton("free-xu.png");
    const eng::Size coins = freeCoins->getContentSize();
    freeCoins->setPosition(W / 2 + 130 + coins.width / 2, H - 60 - coins.height / 2);
    freeCoins->setOnTouchFunc([this] { getFreeCoin(); });

    shopButton = addMenuButton("bt-shop.png");
    const eng::Size shop = shopButton->getContentSize();
    shopButton->setPosition(W - 140 - shop.width / 2, H / 2 - 10 - shop.height / 2);
    shopButton->setOnTouchFunc([this] { gotoShop(); });
    // Shop and more games answer from the start; the others wait for showButton.
    shopButton->registerTouch();

    historyButton = addMenuButton("bt-history.png");
    const eng::Size history = historyButton->getContentSize();
    // Hangs below the shop button, so that one must be positioned first.
    historyButton->setPosition(W / 2 + 20 + history.width / 2, shopButton->getPositionY() - 20 - history.height / 2);
    historyButton->setOnTouchFunc([this] { showDiary(); });

    playButton = addMenuButton("bt-play.png");
    const float playHeight = playButton->getContentSize().height;
    playButton->setPosition(255.f, H / 2 + 10 - playHeight / 2);
    playButton->setOnTouchFunc([this] { gotoGame(); });

    moreGameButton = addMenuButton("bt-moregame.png");
    // Uses the play button's height on purpose: the centre stays 80 points above the play
    // button's, whatever the size of this picture.
    moreGameButton->setPosition(75.f, H / 2 + 10 - playHeight / 2 + 80);
    moreGameButton->setOnTouchFunc([this] { moreGame(); });
    moreGameButton->registerTouch();
}

// Scale 0 hides the button until showButton; its content size is unscaled, so callers can still
// lay it out. The order of calls matters, since showButton derives each delay and bob time from
// the index in menuButtons.
WSprite* HomeScene::addMenuButton(const std::string& frame) {
    WSprite* button = makePicture(frame, true);
    button->setScale(0.f);
    addChild(button);
    menuButtons.push_back(button);
    return button;
}

// Speed is updated before position: with dt = 0.1 the first frame raises it from 100 to 170 and
// drops the chest 17 points.
void HomeScene::updateGame(float dt) {
    chestSpeed += kChestAcceleration * dt;
    if (chest->getPositionY() <= kChestSlowFromY) {
        // Reset on every frame of the slow stretch, which cancels the acceleration just added
        // above.
        chestSpeed = kChestStartSpeed;
        // The slow stretch lasts about 0.2 s, some 12 frames at 60 per second; the tag keeps each
        // of them from starting another ripple.
        if (sand->getTag() != kSandRippled) {
            sand->runAction(WSupport::createAnimateFrom(kSandFrame, 1, 5, kSandFrameSeconds));
            sand->setTag(kSandRippled);
        }
    }
    chest->setPositionY(chest->getPositionY() - chestSpeed * dt);
    if (chest->getPositionY() > kChestRestY) return;

    // Removes any overshoot, so the sparkles, placed from this height, sit at y 180 however long
    // the last frame was.
    chest->setPositionY(kChestRestY);
    eng::ParticleSystem* sparkles = eng::ParticleSystem::createFlower();
    sparkles->setTexture(eng::TextureCache::instance().addImage("star.png"));
    sparkles->setEmissionRate(kSparkleRate);
    sparkles->setPosition(chest->getPositionX(), chest->getPositionY() + kSparkleAboveChest);
    addChild(sparkles);
    // Without this the next frame would count as a landing again and add a second emitter and logo
    // fade.
    unscheduleAllCallbacks();
    logo->runAction(
        eng::Sequence::create(eng::FadeIn::create(kLogoFadeSeconds), eng::CallFunc::create([this] { showButton(); })));
    chest->setFrame(formatName(kChestFrame, 3), true);
}

void HomeScene::showButton() {
    const int n = static_cast<int>(menuButtons.size());
    for (int i = 0; i < n; ++i) {
        // Runs from the last button to the first, but the delay follows k: rate pops at once, more
        // games after 0.6 s.
        const int k = n - 1 - i;
        WSprite* button = menuButtons[k];
        button->registerTouch();
        button->runAction(eng::Sequence::create(eng::DelayTime::create(static_cast<float>(k) * kPopStagger),
                                                eng::ScaleTo::create(kPopSeconds, 1.f)));
        // Time for one stroke up or down, 1.0 s for more games rising to 1.6 s for rate, so the
        // buttons bob out of step.
        const float half = static_cast<float>(i) * kBobStepSeconds + kBobBaseSeconds;
        // Runs alongside the pop, since one action moves and the other scales. The two equal and
        // opposite moves bring the button back to its laid-out place each cycle.
        button->runAction(
            eng::RepeatForever::create(eng::Sequence::create(eng::MoveBy::create(half, eng::Vec2(0.f, kBobHeight)),
                                                             eng::MoveBy::create(half, eng::Vec2(0.f, -kBobHeight)))));
    }
    showSettingsButton();
}

void HomeScene::gotoGame() {
    // A second tap before the replacement lands must not build a second play scene.
    if (leaving) return;
    // Also blocks quitGame, which tests and sets the same flag.
    leaving = true;
    eng::Director::instance().replaceScene(GameScene::scene());
}

void HomeScene::gotoShop() {
    // Tested before the store is touched, so a tap during a pending exit doesn't leave the shop
    // flag set for a later game.
    if (leaving) return;
    saved::kShop.set(true);
    gotoGame();
}

void HomeScene::turnSound() {
    // The value before the switch, which is why the picture below is 2 when this is true.
    const bool soundOn = saved::kSound.get();
    saved::kSound.set(!soundOn);
    musicButton->setFrame(formatName(kMusicFrame, soundOn ? 2 : 1), true);
}

void HomeScene::playSound(const std::string& name) {
    if (!saved::kSound.get()) return;
    eng::Audio::instance().playEffect(name, false, 1.f, 0.f, 1.f);
}

void HomeScene::voteGame() { WHelperAndroid::getInstance()->callFunctionToJava(kJavaBridgeClass, "voteGame"); }

void HomeScene::getFreeCoin() { WHelperAndroid::getInstance()->callFunctionToJava(kJavaBridgeClass, "getFreeCoin"); }

void HomeScene::moreGame() { WHelperAndroid::getInstance()->callFunctionToJava(kJavaBridgeClass, "moreGame"); }

// Works on copies of both balances and writes both back, so an unknown kind stores them unchanged.
void HomeScene::keyOnSMSResult(int kind, int amount) {
    int money = saved::kMoney.get();
    int coin = saved::kCoin.get();
    if (kind == 0) {
        money = addPurchase(money, amount);
    } else if (kind == 1) {
        coin = addPurchase(coin, amount);
    } else {
        ENG_LOG("HomeScene: purchase of unknown kind %d (amount %d) credits nothing", kind, amount);
    }
    // Independent of the kind: a negative amount of unknown kind logs both messages.
    if (amount < 0) ENG_LOG("HomeScene: negative purchase amount %d credits nothing", amount);
    saved::kMoney.set(money);
    saved::kCoin.set(coin);
}

void HomeScene::onDeactive() { eng::Audio::instance().setBackgroundMusicVolume(0.f); }

// Background music is muted whatever the switch says, but only brought back when sound is on, so a
// silenced game stays silent on return.
void HomeScene::onActive() {
    if (saved::kSound.get()) eng::Audio::instance().setBackgroundMusicVolume(1.f);
}
