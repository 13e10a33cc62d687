// The menu buttons that stay on the home scene, and what the Java side tells it.

#include <climits>

#include "HomeFixture.h"
#include "toolkit/JavaInbound.h"
#include "toolkit/WButtonSprite.h"

using home_test::HomeFixture;

// Taps the menu buttons that leave the home scene running and delivers Java events to it, then
// checks the traces in the store, the audio history, the recorded Java calls and the running
// scene. Most tap tests wait for the finished intro, and one taps during it to show that nothing
// answers yet. The purchase and activation tests reset the engine for each case and write the
// store before the scene starts.
TEST_F(HomeFixture, SoundSwitchOnlyWritesTheKeyAndSwapsThePicture) {
    HomeScene* home = startHomeReady();
    WSprite* music = home->getMusicButton();
    ASSERT_EQ(music->getimageNameNow(), "bt-music1.png");
    // Drops the intro sounds, so the empty history at the end speaks for the taps alone.
    eng::Audio::instance().clearHistory();

    struct Step {
        bool soundAfter;
        const char* frame;
    };
    for (const Step s : {Step{false, "bt-music2.png"}, Step{true, "bt-music1.png"}, Step{false, "bt-music2.png"}}) {
        tap(music);
        // The default is the opposite of the expected value, so a key that was never written fails
        // the check.
        EXPECT_EQ(eng::Store::instance().getBoolForKey("KRVX_SOUND", !s.soundAfter), s.soundAfter);
        EXPECT_EQ(music->getimageNameNow(), s.frame);
    }
    // No music was started, stopped or paused by the switch.
    EXPECT_TRUE(eng::Audio::instance().history().empty());
}

TEST_F(HomeFixture, SoundOffLeavesTheDiaryButtonsSilent) {
    // Set before the scene starts, so the intro is silent too. That is why the history can be
    // expected empty below without clearing it first.
    eng::Store::instance().setBoolForKey("KRVX_SOUND", false);
    HomeScene* home = startHomeReady();
    tap(home->getHistoryButton());
    ASSERT_TRUE(home->getDiaryBox()->isVisible());
    tap(home->getDiaryPreviousButton());
    tap(home->getDiaryCloseButton());
    // The dialog has to be closed at this point: an open one takes the touches, and the next tap
    // is meant for the music button behind it.
    EXPECT_FALSE(home->getDiaryBox()->isVisible());
    EXPECT_TRUE(eng::Audio::instance().history().empty());

    // One tap turns sound on; from then on the dialog buttons click.
    tap(home->getMusicButton());
    EXPECT_EQ(home->getMusicButton()->getimageNameNow(), "bt-music1.png");
    tap(home->getHistoryButton());
    tap(home->getDiaryNextButton());
    // One click, from the next button: neither the sound switch nor opening the dialog adds one.
    EXPECT_EQ(countHistory("effect sound-enter.wav"), 1);
}

TEST_F(HomeFixture, RateFreeCoinsAndMoreGamesCallTheBridgeAndNothingElse) {
    HomeScene* home = startHomeReady();
    const auto& buttons = home->getMenuButtons();
    eng::Audio::instance().clearHistory();
    const auto before = eng::Store::instance().dump();

    struct Case {
        WSprite* button;
        const char* method;
    };
    for (const Case c : {Case{buttons[0], "voteGame"}, Case{buttons[2], "getFreeCoin"}, Case{buttons[6], "moreGame"}}) {
        // Cleared before each tap, so the count of 1 belongs to this button and a double call
        // would show.
        javaCalls.clear();
        tap(c.button);
        ASSERT_EQ(javaCalls.size(), 1u) << c.method;
        EXPECT_EQ(javaCalls[0].className, kJavaBridgeClass);
        EXPECT_EQ(javaCalls[0].method, c.method);
    }
    // Gives a wrongly requested scene change the frame it needs to happen.
    step(1);
    EXPECT_EQ(runningHome(), home) << "the home scene keeps running";
    // Comparing the number of entries catches a key that a tap added or removed.
    EXPECT_EQ(eng::Store::instance().dump().size(), before.size());
    EXPECT_TRUE(eng::Audio::instance().history().empty());
}

TEST_F(HomeFixture, ButtonsDoNotAnswerBeforeTheyAreShown) {
    HomeScene* home = startHome();
    // Eleven frames have run with the one from startHome, and the chest lands on frame 61.
    step(10);  // the chest is still falling; every button is at scale 0
    const auto& buttons = home->getMenuButtons();
    // The shop and more games buttons are already registered for touches during the intro, so for
    // these two it is the zero scale that must keep a tap from counting.
    for (WSprite* button : buttons) {
        ASSERT_EQ(button->getScale(), 0.f);
        // Where the button will be once it has popped in.
        tapAt(button->getPosition());
    }
    step(1);
    EXPECT_EQ(runningHome(), home);
    EXPECT_TRUE(javaCalls.empty());
    EXPECT_FALSE(home->getDiaryBox()->isVisible());
    EXPECT_EQ(home->getMusicButton()->getimageNameNow(), "bt-music1.png");
    // This key is how the shop button asks the play scene to open its shop.
    EXPECT_FALSE(eng::Store::instance().hasKey("shop"));
    EXPECT_FALSE(eng::Store::instance().hasKey("KRVX_SOUND"));
}

TEST_F(HomeFixture, PurchaseResultsCreditTheStoredBalances) {
    struct Case {
        const char* name;
        int money, coin;  // stored before; -1 = never written (defaults 500 and 10)
        // Kind 0 is money and kind 1 is coins; any other kind must leave both balances alone.
        int kind, amount;
        int moneyAfter, coinAfter;
    };
    // A fresh install starts from the defaults, so 300 money gives 500 + 300 = 800. Sums past
    // INT_MAX stop there: 2000000000 + INT_MAX does not fit an int, nor does INT_MAX - 3 + 100.
    // Amounts below zero are ignored, not subtracted.
    const Case cases[] = {
        {"money on a fresh install", -1, -1, 0, 300, 800, 10},
        {"coins on a fresh install", -1, -1, 1, 15, 500, 25},
        {"money on stored balances", 1000, 40, 0, 1500, 2500, 40},
        {"unknown kind changes nothing", 1000, 40, 2, 99, 1000, 40},
        {"unknown kind on a fresh install", -1, -1, 2, 99, 500, 10},
        {"huge money stops at the int limit", 2000000000, 5, 0, INT_MAX, INT_MAX, 5},
        {"huge coins stop at the int limit", 7, INT_MAX - 3, 1, 100, 7, INT_MAX},
        {"negative money is not a purchase", 1000, 40, 0, -5000, 1000, 40},
        {"negative coins are not a purchase", 1000, 40, 1, INT_MIN, 1000, 40},
        {"zero adds nothing", 1000, 40, 1, 0, 1000, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::resetEngine();
        eng::Store& store = eng::Store::instance();
        // Reopening in memory starts with an empty store, which the cases with -1 rely on;
        // balances written by the case before would otherwise replace the defaults.
        store.close();
        ASSERT_TRUE(store.open(":memory:"));
        if (c.money >= 0) store.setIntegerForKey("key-money", c.money);
        if (c.coin >= 0) store.setIntegerForKey("key-coin", c.coin);
        HomeScene* home = startHome();
        // Through the same way the platform delivers it to the running scene.
        ASSERT_EQ(java_inbound::findReceiver(), static_cast<WJavaReceiver*>(home));
        java_inbound::deliverPurchaseResult(c.kind, c.amount);
        // Both keys are written back, whatever the kind.
        EXPECT_TRUE(store.hasKey("key-money"));
        EXPECT_TRUE(store.hasKey("key-coin"));
        // No case expects -1, so the default cannot pass for a real balance.
        EXPECT_EQ(store.getIntegerForKey("key-money", -1), c.moneyAfter);
        EXPECT_EQ(store.getIntegerForKey("key-coin", -1), c.coinAfter);
        EXPECT_EQ(runningHome(), home);
    }
}

TEST_F(HomeFixture, LeavingAndComingBackMutesAndRestoresTheMusicBySoundSetting) {
    for (const bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        testing_support::resetEngine();
        // Starts both passes at full volume, so the 0 after deactivating comes from the call and
        // not from the pass before.
        eng::Audio::instance().setBackgroundMusicVolume(1.f);
        eng::Store::instance().setBoolForKey("KRVX_SOUND", soundOn);
        startHome();
        java_inbound::deliverDeactivate();
        EXPECT_EQ(eng::Audio::instance().getBackgroundMusicVolume(), 0.f);
        java_inbound::deliverActivate();
        // Coming back follows the sound setting and not the volume before leaving: with sound off
        // it was 1 at the start, yet stays at 0.
        EXPECT_EQ(eng::Audio::instance().getBackgroundMusicVolume(), soundOn ? 1.f : 0.f);
    }
}
