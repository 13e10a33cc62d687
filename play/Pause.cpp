// Pausing and resuming play, the pause dialog and the back key, the sound
// switch, the save, leaving to the home scene and the foreground hooks.

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Store.h"
#include "play/GameScene.h"
#include "play/GuideStep.h"
#include "savedkeys/SavedKeys.h"
#include "toolkit/WHelperAndroid.h"

namespace {

void callJava(const char* method) { WHelperAndroid::getInstance()->callFunctionToJava(kJavaBridgeClass, method); }

}  // namespace

void GameScene::playMusic(const std::string& name) {
    if (saved::kSound.get()) eng::Audio::instance().playBackgroundMusic(name, true);
}

void GameScene::playSound(const std::string& name) {
    if (saved::kSound.get()) eng::Audio::instance().playEffect(name, false, 1.f, 0.f, 1.f);
}

void GameScene::turnSound() {
    if (saved::kSound.get()) {
        saved::kSound.set(false);
        soundButton->setFrame("bt-sound2.png", true);
        eng::Audio::instance().stopBackgroundMusic();
    } else {
        // Set before playMusic, which reads this switch itself and would stay silent while it is
        // still off.
        saved::kSound.set(true);
        soundButton->setFrame("bt-sound1.png", true);
        playMusic("backmusic.wav");
    }
}

// isBusy makes updateGame return at once, so spawning, the money refill, the chest countdown and
// the 5-second save all stand still. The fish are paused one by one besides the scene, and
// resumeGame must mirror each step.
void GameScene::pauseGame() {
    eng::Audio::instance().pauseBackgroundMusic();
    isBusy = true;
    pauseNode(this);
    for (auto it = fishes.rbegin(); it != fishes.rend(); ++it) (*it)->pause();
}

// The common way out of the dialogs: the quest box and the prize texts end here too. It also hides
// the pause dialog and saves, so closing a dialog writes the progress.
void GameScene::resumeGame() {
    callJava("hideAdmob");
    eng::Audio::instance().resumeBackgroundMusic();
    isBusy = false;
    // A guide left at its last step counts as finished.
    if (guideStep == kGuideReminder) guideStep = kGuidePlay;
    resumeNode(this);
    for (auto it = fishes.rbegin(); it != fishes.rend(); ++it) (*it)->resume();
    pauseBox->setVisible(false);
    if (settingsBox) settingsBox->closeBox();
    loadInfoGame();
}

void GameScene::showBoxPause() {
    // A prize text ends by calling resumeGame, which would hide a pause dialog opened over the
    // wheel or the chests.
    if (treasureWheel->isVisible() || eventWheel->isVisible()) return;
    callJava("showAdmob");
    callJava("showPopup");
    pauseBox->setVisible(true);
    pauseGame();
}

// One press closes at most one panel, the first open one in this order. The boxes tested for null
// may not exist yet; pauseBox must.
void GameScene::onKeyBack() {
    // The volume panel sits on the pause dialog: back closes it first, leaving play paused.
    if (settingsBox && settingsBox->isVisibleInScene()) {
        settingsBox->closeBox();
    } else if (questBox && questBox->isVisible()) {
        closeBoxQuest();
    } else if (topUpBox && topUpBox->isVisible()) {
        closeTopup();
    } else if (shopBox && shopBox->isVisible()) {
        closeBoxShop();
    } else if (pauseBox->isVisible()) {
        resumeGame();
    } else {
        showBoxPause();
    }
}

// Items count from 1 and the arrays from 0: item 3 shows and saves supportCounts[2].
void GameScene::loadItemSP() {
    for (int item = kSupportBubbleCount; item >= 1; --item) {
        const int count = supportCounts[item - 1];
        supportItemNodes[item - 1]->insertNumber(count);
        saved::setSuport(item, count);
    }
}

// Writes, despite its name: the scene's live values go to the store, then the two balances to
// their counters. The chest countdown loses its fraction, 125.7 being saved as 125.
void GameScene::loadInfoGame() {
    // One transaction: a save lands whole or not at all, and costs one commit.
    eng::Store::Transaction save(eng::Store::instance());
    loadItemSP();
    saved::saveDiaryCounts(diaryIndex, diaryCounts);
    saved::kCurrentSec.set(static_cast<int>(giftCountdown));
    saved::kPower.set(power);
    saved::kExp.set(exp);
    saved::kMoney.set(money);
    saved::kCoin.set(coin);
    save.commit();
    moneyNumber->insertNumber(money);
    coinNumber->insertNumber(coin);
}

void GameScene::backHome() {
    loadInfoGame();
    leaveForLoadedCopy();
}

// Does not save, unlike backHome: a save here would put this scene's balances over the keys of a
// copy just loaded. The factory is checked before anything is stopped, so without a home scene
// play goes on undisturbed.
void GameScene::leaveForLoadedCopy() {
    const SceneFactory& home = homeSceneFactory();
    if (!home) {
        ENG_LOG("backHome: no home scene is installed; play goes on");
        return;
    }
    eng::Scheduler* mainScheduler = eng::Director::instance().getScheduler();
    for (const eng::RefPtr<Fish>& fish : fishes) mainScheduler->unscheduleUpdate(fish->getSchedule());
    unscheduleAllCallbacks();
    stopAllActions();
    callJava("showPopup");
    if (eng::Scene* next = home()) replaceScene(next);
}

void GameScene::onDeactive() {
    eng::Audio::instance().setBackgroundMusicVolume(0.f);
    // Saved on the way out, since the system may end a process in the background without another
    // call.
    loadInfoGame();
}

void GameScene::onActive() {
    if (saved::kSound.get()) eng::Audio::instance().setBackgroundMusicVolume(1.f);
}
