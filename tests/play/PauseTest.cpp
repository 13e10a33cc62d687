// The pause dialog, the back key, the sound switch and the foreground hooks.

#include "PlayTestSupport.h"

#include <algorithm>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "savedkeys/SavedKeys.h"
#include "toolkit/JavaInbound.h"

namespace play_test {
namespace {

// Starts a scene, opens the pause dialog mostly through the back key, and works its buttons by
// tapping their centres. Results are read from the scene's busy state, the saved values, the
// recorded Java calls and the audio history. The two recordings pile up as a test runs, so they
// are cleared just before the step under test. The foreground hooks are driven directly through
// java_inbound, without the dialog.
class PauseTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        quietStore();
    }
    // Looks for an exact entry anywhere in the history since it was last cleared. The whole text
    // has to match, including the "effect" or "music" prefix and a trailing "loop".
    static bool heard(const std::string& entry) {
        const auto& h = eng::Audio::instance().history();
        return std::find(h.begin(), h.end(), entry) != h.end();
    }
};

TEST_F(PauseTest, BackOpensThePauseDialogAndBackAgainResumes) {
    GameScene& s = start();
    Fish* fish = placeFish(1, {400, 300});
    // The fish has to be swimming, or the check that it stands still during the pause would prove
    // nothing.
    fish->resumeFish();
    RecordingJava::calls().clear();

    backKey();
    EXPECT_TRUE(Access::pauseBox(s)->isVisible());
    EXPECT_TRUE(Access::isBusy(s));
    // Compares the whole list, so an extra call or a different order fails as well.
    EXPECT_EQ(RecordingJava::calls(), (std::vector<std::string>{"showAdmob()", "showPopup()"}));

    // Nothing moves and no timer runs while paused.
    const eng::Vec2 was = fish->getPosition();
    const float chest = Access::giftCountdown(s);
    advance(1.f);
    EXPECT_EQ(fish->getPosition(), was);
    EXPECT_EQ(Access::giftCountdown(s), chest);
    // The dialog is modal: a tap on the sea does not fire.
    tap({400, 300});
    EXPECT_EQ(Access::money(s), 500);

    RecordingJava::calls().clear();
    backKey();
    EXPECT_FALSE(Access::pauseBox(s)->isVisible());
    EXPECT_FALSE(Access::isBusy(s));
    EXPECT_EQ(RecordingJava::calls(), (std::vector<std::string>{"hideAdmob()"}));
    // Shows that the fish and the chest countdown really run when not paused, which gives the
    // frozen values above their meaning.
    advance(0.5f);
    EXPECT_NE(fish->getPosition(), was);
    EXPECT_LT(Access::giftCountdown(s), chest);
}

TEST_F(PauseTest, ThePauseDialogStaysShutWhileAPrizePanelIsOpen) {
    for (bool wheel : {true, false}) {
        SCOPED_TRACE(wheel);
        freshInstall();
        quietStore();
        GameScene& s = start();
        // Both prize panels are tried, each in a scene of its own, so one left open cannot affect
        // the other.
        BoxXoay* panel = wheel ? Access::eventWheel(s) : Access::treasureWheel(s);
        panel->showBox();
        RecordingJava::calls().clear();
        backKey();
        EXPECT_FALSE(Access::pauseBox(s)->isVisible());
        // The refusal has to come before any call to Java: no advert or popup may appear for a
        // dialog that stays shut.
        EXPECT_TRUE(RecordingJava::calls().empty());
    }
}

TEST_F(PauseTest, TheResumeButtonResumesAndSaves) {
    GameScene& s = start();
    backKey();
    // Changed after the dialog has opened, so finding 432 in the store proves that resuming saved
    // it, not an earlier save.
    Access::money(s) = 432;
    eng::Node* resume = findNamed(Access::pauseBox(s), "resume-button");
    ASSERT_NE(resume, nullptr);
    tap(worldCentre(resume));
    EXPECT_FALSE(Access::pauseBox(s)->isVisible());
    EXPECT_FALSE(Access::isBusy(s));
    EXPECT_EQ(saved::kMoney.get(), 432);
    EXPECT_TRUE(heard("effect sound-enter.wav"));
}

TEST_F(PauseTest, TheSoundSwitchStopsAndRestartsTheMusicEvenWhilePaused) {
    GameScene& s = start();
    EXPECT_TRUE(heard("music backmusic.wav loop"));
    backKey();
    WSprite* button = Access::soundButton(s);
    // Drops the music entry from the start of the scene. Without a clear, the later check for
    // restarted music would find the old entry.
    eng::Audio::instance().clearHistory();

    tap(worldCentre(button));
    EXPECT_FALSE(saved::kSound.get());
    EXPECT_EQ(button->getimageNameNow(), "bt-sound2.png");
    EXPECT_FALSE(eng::Audio::instance().isBackgroundMusicPlaying());

    // Sound off: no effect and no music is asked for.
    eng::Audio::instance().clearHistory();
    s.playSound("sound-coin.wav");
    s.playMusic("backmusic.wav");
    EXPECT_TRUE(eng::Audio::instance().history().empty());

    tap(worldCentre(button));
    EXPECT_TRUE(saved::kSound.get());
    EXPECT_EQ(button->getimageNameNow(), "bt-sound1.png");
    EXPECT_TRUE(heard("music backmusic.wav loop"));
    // Switching the sound back on restarts the music but must not resume play.
    EXPECT_TRUE(Access::isBusy(s));
}

TEST_F(PauseTest, LosingTheForegroundMutesAndSavesComingBackUnmutesOnlyWithSoundOn) {
    GameScene& s = start();
    Access::coin(s) = 77;
    java_inbound::deliverDeactivate();
    EXPECT_EQ(eng::Audio::instance().getBackgroundMusicVolume(), 0.f);
    EXPECT_EQ(saved::kCoin.get(), 77);
    java_inbound::deliverActivate();
    EXPECT_EQ(eng::Audio::instance().getBackgroundMusicVolume(), 1.f);

    // Changed behind the running scene's back, so the hooks have to go by the saved switch. The
    // volume was 1 a moment ago: losing the foreground takes it to 0, and coming back must leave
    // it there.
    saved::kSound.set(false);
    java_inbound::deliverDeactivate();
    java_inbound::deliverActivate();
    EXPECT_EQ(eng::Audio::instance().getBackgroundMusicVolume(), 0.f);
}

TEST_F(PauseTest, TheMenuButtonLeavesForHome) {
    // Holds a reference to the new scene, because the factory returns only a raw pointer and the
    // comparison at the end still needs the object.
    eng::RefPtr<eng::Scene> home;
    GameScene::setHomeSceneFactory([&home] {
        home = eng::Scene::create();
        return home.get();
    });
    GameScene& s = start();
    backKey();
    eng::Node* menu = findNamed(Access::pauseBox(s), "menu-button");
    ASSERT_NE(menu, nullptr);
    tap(worldCentre(menu));
    // The change of scene is checked only after a frame has run.
    frames(1);
    EXPECT_EQ(eng::Director::instance().getRunningScene(), home.get());
}

// The settings panel opened from pause sat inside the pause frame: two gold frames showed.
TEST_F(PauseTest, SettingsFromPauseShowOneFrameAndGiveThePauseDialogBack) {
    GameScene& s = start();
    WSprite* pause = Access::pauseBox(s);
    // Counts the pause dialog's own visible children, leaving out the settings panel. It reads
    // each child's own flag, so it still gives the full count at the end of the round, when the
    // dialog itself is hidden.
    auto pauseShown = [&] {
        int visible = 0;
        for (const auto& child : pause->getChildren()) {
            if (child->isVisible() && child->getName() != "settings-box") ++visible;
        }
        return visible;
    };
    eng::Node* settings = findNamed(pause, "settings-box");
    ASSERT_NE(settings, nullptr);
    for (const char* way : {"back key", "resume"}) {
        SCOPED_TRACE(way);
        backKey();
        ASSERT_TRUE(pause->isVisible());
        // The number to come back to: it must drop to 0 under the panel and be restored whichever
        // way the panel is left.
        const int controls = pauseShown();
        ASSERT_GT(controls, 0);
        eng::Node* button = findNamed(pause, "settings-button");
        ASSERT_NE(button, nullptr);
        tap(worldCentre(button));
        ASSERT_TRUE(settings->isVisible()) << "the panel is open";
        // The panel is a child of the pause frame, so hiding the frame would hide the panel too.
        // The frame is made transparent instead, and its other children are hidden one by one.
        EXPECT_EQ(pause->getOpacity(), 0) << "the pause frame's picture is not drawn under the panel";
        EXPECT_EQ(pauseShown(), 0) << "nor its buttons";
        if (std::string(way) == "back key") {
            backKey();  // closes the panel only
            EXPECT_TRUE(pause->isVisible());
            EXPECT_EQ(pause->getOpacity(), 255);
            EXPECT_EQ(pauseShown(), controls);
            backKey();
        } else {
            // Resumes with the panel still open, so this one call has to close both and restore
            // the frame's opacity and buttons.
            s.resumeGame();
        }
        EXPECT_FALSE(pause->isVisible());
        EXPECT_EQ(pause->getOpacity(), 255);
        EXPECT_EQ(pauseShown(), controls) << "the next pause shows the whole dialog";
    }
}

}  // namespace
}  // namespace play_test
