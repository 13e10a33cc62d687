// The home menu's back key, its quit question and its volume settings.
#include <algorithm>

#include "engine/Action.h"
#include "engine/Director.h"
#include "home/HomeScene.h"
#include "play/SettingsBox.h"
#include "toolkit/WButtonSprite.h"
#include "toolkit/WSprite.h"

namespace {
const char* const kEnterSound = "sound-enter.wav";
constexpr float kPopSeconds = 0.2f;
constexpr float kSettingsPopDelay = 0.7f;  // after the last of the seven menu buttons
// Gap between the logo and the Quit? box.
constexpr float kQuitBelowLogo = 8.f;
}  // namespace

void HomeScene::buildQuitBox() {
    const eng::Size win = eng::Director::instance().getWinSize();
    quitBox = WSprite::create("box-quit.png");
    // Modal: nothing behind the question answers while it is asked.
    quitBox->setBindingRect(false);
    quitBox->registerTouch();
    // Centred, unless that would touch the logo's lower strip: then just below it.
    float y = win.height / 2;
    if (logo) {
        const float top = logo->getBoundingBox().getMinY() - kQuitBelowLogo;
        y = std::min(y, top - quitBox->getContentSize().height / 2);
    }
    quitBox->setPosition(win.width / 2, y);
    addChild(quitBox, 2);
    quitBox->setVisible(false);

    const eng::Size box = quitBox->getContentSize();
    quitYesButton = WButtonSprite::create("bt-yes1.png", "bt-yes2.png");
    quitYesButton->setPosition(box.width / 2 - 75, 52);
    quitYesButton->setOnTouchFunc([this] {
        playSound(kEnterSound);
        quitGame();
    });
    quitBox->addChild(quitYesButton);
    quitNoButton = WButtonSprite::create("bt-no1.png", "bt-no2.png");
    quitNoButton->setPosition(box.width / 2 + 75, 52);
    quitNoButton->setOnTouchFunc([this] {
        playSound(kEnterSound);
        closeQuitBox();
    });
    quitBox->addChild(quitNoButton);
}

void HomeScene::buildSettings() {
    const eng::Size win = eng::Director::instance().getWinSize();
    settingsButton = WButtonSprite::create("bt-settings1.png", "bt-settings2.png");
    const eng::Size button = settingsButton->getContentSize();
    // The top right corner: the rate and sound buttons hold the top left, the logo the middle.
    settingsButton->setPosition(win.width - 10 - button.width / 2, win.height - 10 - button.height / 2);
    settingsButton->setScale(0.f);
    settingsButton->setOnTouchFunc([this] { showSettings(); });
    addChild(settingsButton);

    // After a loaded copy, a fresh menu reads the new save.
    settingsBox = SettingsBox::create(nullptr, [] { eng::Director::instance().replaceScene(HomeScene::scene()); });
    settingsBox->allowInstall();
    settingsBox->setPosition(win.width / 2, win.height / 2);
    addChild(settingsBox, 2);
}

void HomeScene::showSettingsButton() {
    settingsButton->registerTouch();
    // The button reaches full size 0.9 seconds after this call: 0.7 of delay, then 0.2 of growth.
    settingsButton->runAction(
        eng::Sequence::create(eng::DelayTime::create(kSettingsPopDelay), eng::ScaleTo::create(kPopSeconds, 1.f)));
}

void HomeScene::showSettings() {
    // The quit question keeps priority, so settings cannot open over it.
    if (quitBox->isVisible()) return;
    playSound(kEnterSound);
    settingsBox->openBox();
}

// The order of the tests decides which panel a single press closes. showSettings does not check
// the diary, so settings are tested ahead of it; each press closes one panel.
void HomeScene::onKeyBack() {
    if (settingsBox->isVisible()) {
        settingsBox->closeBox();
    } else if (quitBox->isVisible()) {
        closeQuitBox();
    } else if (getDiaryBox()->isVisible()) {
        closeDiary();
    } else {
        showQuitBox();
    }
}

void HomeScene::showQuitBox() { quitBox->setVisible(true); }

void HomeScene::closeQuitBox() { quitBox->setVisible(false); }

void HomeScene::quitGame() {
    // A second "Yes", or one after the scene is already being left, stops here, so the end is
    // requested at most once.
    if (leaving) return;
    leaving = true;
    eng::Director::instance().requestEnd();
}
