// The home menu's back key (quit question, closing what is open) and its
// volume panel.
#include "HomeFixture.h"
#include "engine/Label.h"
#include "play/SettingsBox.h"
#include "savedkeys/SavedKeys.h"
#include "support/DrawnBoxes.h"
#include "toolkit/WButtonSprite.h"

using home_test::HomeFixture;

namespace {

// Press and release go out together with no frame between them, so one call is one full back key
// stroke. The tests check boxes straight after it, so the menu must answer the key at once and not
// on a later frame.
void pressBack() {
    eng::Director::instance().keyPressed(eng::KeyCode::Back);
    eng::Director::instance().keyReleased(eng::KeyCode::Back);
}

TEST_F(HomeFixture, BackKeyAsksQuitAndOnlyYesEndsTheProgram) {
    HomeScene* home = startHomeReady();
    ASSERT_FALSE(home->getQuitBox()->isVisible());
    pressBack();
    ASSERT_TRUE(home->getQuitBox()->isVisible());

    // The question is modal: the play button behind it does nothing.
    tap(home->getPlayButton());
    // A scene change asked for by a tap only shows after a frame has run. Without these steps the
    // next check would pass even if the tap had got through to the play button.
    step(2);
    EXPECT_EQ(runningHome(), home);

    tap(home->getQuitNoButton());
    EXPECT_FALSE(home->getQuitBox()->isVisible());
    EXPECT_FALSE(eng::Director::instance().isEndRequested());

    // The first press opens the question again and the second closes it, so the pair must end with
    // the box hidden and no end requested.
    pressBack();
    pressBack();  // a second back answers "no"
    EXPECT_FALSE(home->getQuitBox()->isVisible());
    EXPECT_FALSE(eng::Director::instance().isEndRequested());

    // The pair above left the box closed, so it has to be opened again before its yes button can
    // be tapped.
    pressBack();
    tap(home->getQuitYesButton());
    EXPECT_TRUE(eng::Director::instance().isEndRequested());
    // Once quitting, the menu starts nothing else.
    home->gotoGame();
    // gotoGame was called directly, past all touch handling, so this proves that the method itself
    // refuses once quitting has begun, not just that the box blocks taps.
    step(2);
    EXPECT_EQ(runningHome(), home);
}

// The Quit? box touched the logo's "UNDERSEA ARCADE" strip.
TEST_F(HomeFixture, TheQuitBoxKeepsClearOfTheLogo) {
    HomeScene* home = startHomeReady();
    pressBack();
    ASSERT_TRUE(home->getQuitBox()->isVisible());
    const eng::Rect box = testing_support::worldBox(home->getQuitBox());
    const eng::Rect logo = testing_support::worldBox(home->getLogo());
    // Y grows upwards, so the gap is the logo's lower edge minus the box's upper edge. The next
    // check bounds the other side: the box may not be pushed off the bottom of the screen to win
    // that gap.
    EXPECT_GE(logo.getMinY() - box.getMaxY(), 4.f) << "a clear gap below the logo";
    EXPECT_GE(box.getMinY(), 0.f);
    // Its buttons still lie on it.
    for (eng::Node* button :
         {static_cast<eng::Node*>(home->getQuitYesButton()), static_cast<eng::Node*>(home->getQuitNoButton())}) {
        EXPECT_TRUE(testing_support::liesWithin(testing_support::worldBox(button), box));
    }
}

TEST_F(HomeFixture, BackKeyClosesTheTopPanelFirst) {
    HomeScene* home = startHomeReady();
    tap(home->getHistoryButton());
    ASSERT_TRUE(home->getDiaryBox()->isVisible());
    pressBack();
    EXPECT_FALSE(home->getDiaryBox()->isVisible());
    // One press does one thing: it closes the open panel and must not also bring up the question.
    EXPECT_FALSE(home->getQuitBox()->isVisible());

    tap(home->getSettingsButton());
    ASSERT_TRUE(home->getSettingsBox()->isVisible());
    pressBack();
    EXPECT_FALSE(home->getSettingsBox()->isVisible());
    EXPECT_FALSE(home->getQuitBox()->isVisible());
    // During the intro too the back key asks.
    HomeScene* fresh = startHome();
    // Only one frame has run, so the chest is still falling and the play button takes no touches
    // yet. The key must not depend on the buttons being shown.
    pressBack();
    EXPECT_TRUE(fresh->getQuitBox()->isVisible());
}

TEST_F(HomeFixture, VolumeBarsStoreAndApplyWhatTheFingerSets) {
    HomeScene* home = startHomeReady();
    WSprite* button = home->getSettingsButton();
    // The settings button is not one of the seven in getMenuButtons, so the fixture's wait says
    // nothing about it and it is checked here.
    ASSERT_TRUE(button->isRegisteredTouch()) << "pops in with the menu";
    EXPECT_FLOAT_EQ(button->getScale(), 1.f);
    tap(button);
    SettingsBox* box = home->getSettingsBox();
    ASSERT_TRUE(box->isVisible());

    struct Case {
        SettingsBox::Row row;
        int percent;
        const saved::IntKey& key;
    };
    // Both ends of the range are covered, 0 and 100, and each bar is moved twice. The last row
    // leaves the music at 100, which is where the drag below starts.
    const Case cases[] = {{SettingsBox::kMusic, 40, saved::kMusicVolume},
                          {SettingsBox::kEffects, 0, saved::kEffectsVolume},
                          {SettingsBox::kEffects, 75, saved::kEffectsVolume},
                          {SettingsBox::kMusic, 100, saved::kMusicVolume}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.name);
        tapAt(box->barPoint(c.row, c.percent));
        EXPECT_EQ(c.key.get(), c.percent);
        EXPECT_EQ(box->getPercentLabel(c.row)->getString(), std::to_string(c.percent) + "%");
        const eng::Audio& audio = eng::Audio::instance();
        EXPECT_FLOAT_EQ(c.row == SettingsBox::kMusic ? audio.getMusicLevel() : audio.getEffectsLevel(),
                        static_cast<float>(c.percent) / 100.f);
    }

    // A drag is heard as it goes and stored once, where the finger lifts.
    eng::Director& d = eng::Director::instance();
    int writes = 0;
    // Set only now, so the commits of the taps above are not counted. It holds a reference to the
    // local counter and must be taken off again before the test returns.
    eng::Store::instance().setCommitObserver([&](const std::vector<eng::StoreEntry>&) { ++writes; });
    d.touchBegan(0, box->barPoint(SettingsBox::kMusic, 100));
    d.touchMoved(0, box->barPoint(SettingsBox::kMusic, 50));
    EXPECT_FLOAT_EQ(eng::Audio::instance().getMusicLevel(), 0.5f);
    // The finger goes 60 units left of the bar's zero point. The value has to stop at 0 and not
    // turn negative.
    d.touchMoved(0, box->barPoint(SettingsBox::kMusic, 0) - eng::Vec2(60, 0));  // past the end
    d.touchEnded(0, box->barPoint(SettingsBox::kMusic, 0) - eng::Vec2(60, 0));
    eng::Store::instance().setCommitObserver({});
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(saved::kMusicVolume.get(), 0);

    // The panel is modal: the play button under it does nothing.
    tap(home->getPlayButton());
    step(2);
    EXPECT_EQ(runningHome(), home);
    tap(box->getCloseButton());
    EXPECT_FALSE(box->isVisible());
}

TEST_F(HomeFixture, StoredVolumesAreCheckedBeforeUse) {
    // Values from 0 to 100 are divided by 100, so 55 gives 0.55. Anything outside, here -5 and
    // 101, counts as unusable and gives full volume, not the nearest end.
    const std::vector<std::pair<int, float>> cases = {{0, 0.f}, {55, 0.55f}, {100, 1.f}, {-5, 1.f}, {101, 1.f}};
    for (const auto& [stored, level] : cases) {
        saved::kMusicVolume.set(stored);
        saved::kEffectsVolume.set(stored);
        SettingsBox::applyStoredVolumes();
        EXPECT_FLOAT_EQ(eng::Audio::instance().getMusicLevel(), level) << stored;
        EXPECT_FLOAT_EQ(eng::Audio::instance().getEffectsLevel(), level) << stored;
    }
    // The audio object is shared by the whole process and the fixture's SetUp does not set these
    // levels, so they are put back whatever the last case was.
    eng::Audio::instance().setMusicLevel(1.f);
    eng::Audio::instance().setEffectsLevel(1.f);
}

}  // namespace
