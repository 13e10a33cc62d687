// The touch areas of the home menu's screens and panels (the play scene's are
// in tests/play), and the settings bars' band.
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "HomeFixture.h"
#include "engine/Label.h"
#include "play/FullScreenSwitch.h"
#include "play/InstallOffer.h"
#include "play/SettingsBox.h"
#include "savedkeys/SavedKeys.h"
#include "support/TouchAreaProbe.h"
#include "toolkit/WButtonSprite.h"

using home_test::HomeFixture;

namespace {

using Controls = std::map<std::string, int>;

// A host that offers installing and counts the taps that reach it; offers nothing again when it goes.
struct OfferedInstall {
    int asked = 0;
    OfferedInstall() {
        install_offer::Host host;
        host.offered = [] { return true; };
        // The host keeps a pointer to this object, so it must not be copied or moved while
        // installed. The destructor puts an empty host in its place before the pointer goes stale.
        host.install = [this] { ++asked; };
        install_offer::installHost(std::move(host));
    }
    ~OfferedInstall() { install_offer::installHost({}); }
};

// A host that offers the full-screen switch, in full screen or not; toggling flips it and says so.
struct OfferedFullScreen {
    int toggled = 0;
    bool on = false;
    bool offered = true;
    OfferedFullScreen() {
        full_screen::Host host;
        // Both answers are read from the fields at the moment of asking. A test can therefore set
        // offered or on directly, but an open panel only follows after full_screen::changed() is
        // called.
        host.offered = [this] { return offered; };
        host.on = [this] { return on; };
        host.toggle = [this] {
            ++toggled;
            // The state flips before changed() is called, because whoever is told asks on() again
            // and would otherwise show the old state.
            on = !on;
            full_screen::changed();
        };
        full_screen::installHost(std::move(host));
    }
    ~OfferedFullScreen() { full_screen::installHost({}); }
};

// One row of the table below: how to open the screen, which controls a touch must reach there,
// counted by id, and which hosts are installed first.
struct Screen {
    const char* name;
    std::function<void(HomeScene&)> open;
    Controls expected;
    bool installOffered = false;
    bool fullScreenOffered = false;
};

TEST_F(HomeFixture, EveryControlOfEveryHomeScreenTakesTouchesAround57UnitsWithoutStealing) {
    // The seven buttons of getMenuButtons plus the settings button. The rows for panels leave all
    // of these out, since nothing of the menu may be reachable behind an open panel.
    const Controls menu = {{"bt-history.png", 1}, {"bt-moregame.png", 1},  {"bt-music1.png", 1}, {"bt-play.png", 1},
                           {"bt-rate.png", 1},    {"bt-settings1.png", 1}, {"bt-shop.png", 1},   {"free-xu.png", 1}};
    const Screen screens[] = {
        {"menu", [](HomeScene&) {}, menu},
        {"settings", [](HomeScene& h) { h.showSettings(); }, {{"bt-copy1.png", 2}, {"bt-x1.png", 1}}},
        {"settings, installing offered",
         [](HomeScene& h) { h.showSettings(); },
         {{"bt-copy1.png", 2}, {"bt-x1.png", 1}, {"install-button", 1}},
         true},
        {"settings, full screen offered",
         [](HomeScene& h) { h.showSettings(); },
         {{"bt-copy1.png", 2}, {"bt-x1.png", 1}, {"full-screen-switch", 1}},
         false,
         true},
        {"settings, installing and full screen offered: four in the row",
         [](HomeScene& h) { h.showSettings(); },
         {{"bt-copy1.png", 2}, {"bt-x1.png", 1}, {"full-screen-switch", 1}, {"install-button", 1}},
         true,
         true},
        {"Quit?", [](HomeScene& h) { h.showQuitBox(); }, {{"bt-no1.png", 1}, {"bt-yes1.png", 1}}},
        {"diary", [](HomeScene& h) { h.showDiary(); }, {{"bt-x1.png", 1}, {"button-diary (1).png", 2}}},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        // Each screen starts from a clean engine and store. Tearing down first keeps the calls
        // paired, as the framework has already run SetUp once and will run TearDown after the last
        // row.
        TearDown();
        SetUp();
        // The hosts live for one turn of the loop, so an offer cannot leak into the next row. They
        // are in place before the screen opens because the settings panel asks for offers when it
        // is shown.
        std::optional<OfferedInstall> offer;
        if (screen.installOffered) offer.emplace();
        std::optional<OfferedFullScreen> fullScreen;
        if (screen.fullScreenOffered) fullScreen.emplace();
        HomeScene* home = startHomeReady();
        screen.open(*home);
        step(2);
        testing_support::TouchAreaProbe probe(eng::Director::instance().getRunningScene());
        const Controls got = probe.reachable();
        std::string list;
        // Builds the result in the same form as the table rows, such as {"bt-x1.png", 1}, so a
        // failure shows what was really reachable.
        for (const auto& [id, n] : got) list += "{\"" + id + "\", " + std::to_string(n) + "}, ";
        // Whole maps are compared, so an extra control fails the row just as a missing one does.
        EXPECT_EQ(got, screen.expected) << list;
        probe.checkAreas(screen.name);
    }
}

TEST_F(HomeFixture, InstallIsOfferedOnTheSettingsPanelOnlyWhenTheHostOffersItAndTapsReachTheHost) {
    HomeScene* home = startHomeReady();
    home->showSettings();
    SettingsBox* box = home->getSettingsBox();
    EXPECT_FALSE(box->getInstallButton()->isVisible()) << "no host offers installing";
    box->closeBox();
    {
        // The inner block ends the offer's life before the panel is opened a third time, which is
        // what makes the last check meaningful.
        OfferedInstall offer;
        home->showSettings();
        step(2);
        WButtonSprite* install = box->getInstallButton();
        ASSERT_TRUE(install->isVisible());
        const eng::Size size = install->getContentSize();
        tapAt(install->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
        EXPECT_EQ(offer.asked, 1);
        box->closeBox();
    }
    home->showSettings();
    EXPECT_FALSE(box->getInstallButton()->isVisible()) << "asked again when the panel opens";
}

// The switch comes with the host's offer, shows the state, asks the host on a
// tap and follows full screen changed elsewhere (Escape, the browser, F11).
TEST_F(HomeFixture, TheFullScreenSwitchIsThereOnlyWhereTheHostOffersItAndShowsTheState) {
    HomeScene* home = startHomeReady();
    home->showSettings();
    SettingsBox* box = home->getSettingsBox();
    WButtonSprite* switchButton = box->getFullScreenSwitch();
    EXPECT_FALSE(switchButton->isVisible()) << "no host offers full screen";
    box->closeBox();

    // Installing is offered as well, so that the row holds its full four buttons when the spacing
    // is measured.
    OfferedInstall install;
    OfferedFullScreen fullScreen;
    home->showSettings();
    step(2);
    ASSERT_TRUE(switchButton->isVisible());
    // Kept as a reference to the label's own string, so the later checks see each new text without
    // fetching it again.
    const std::string& caption = box->getFullScreenCaption()->getString();
    EXPECT_EQ(caption, "Full screen: off");
    // Four in the row, inside the design area and apart.
    const WButtonSprite* row[] = {box->getSaveCopyButton(), box->getLoadCopyButton(), box->getInstallButton(),
                                  switchButton};
    for (std::size_t i = 0; i < std::size(row); ++i) {
        // Bounding boxes are in the panel's own space. The corners are converted to world space to
        // compare with the 800 by 480 design area, while neighbours can be compared directly.
        const eng::Rect r = row[i]->getBoundingBox();
        const eng::Vec2 low = box->convertToWorldSpace(eng::Vec2(r.getMinX(), r.getMinY()));
        const eng::Vec2 high = box->convertToWorldSpace(eng::Vec2(r.getMaxX(), r.getMaxY()));
        EXPECT_TRUE(low.x >= 0.f && low.y >= 0.f && high.x <= 800.f && high.y <= 480.f) << "button " << i;
        if (i > 0) {
            // The array lists the buttons from left to right, so each must start beyond the right
            // edge of the one before it.
            EXPECT_LT(row[i - 1]->getBoundingBox().getMaxX(), r.getMinX()) << "button " << i;
        }
    }

    EXPECT_EQ(full_screen::shown(), full_screen::Shown::Off);
    tap(switchButton);
    EXPECT_EQ(fullScreen.toggled, 1);
    EXPECT_EQ(caption, "Full screen: on");
    EXPECT_EQ(full_screen::shown(), full_screen::Shown::On);
    // The state changes behind the panel's back, without a tap. The caption has to follow from
    // changed() alone.
    fullScreen.on = false;  // left with Escape
    full_screen::changed();
    EXPECT_EQ(caption, "Full screen: off");

    // A window with room in a bar for the page's button: the switch goes, the others close up.
    fullScreen.offered = false;
    full_screen::changed();
    EXPECT_FALSE(switchButton->isVisible());
    EXPECT_EQ(full_screen::shown(), full_screen::Shown::Hidden);
    // With the switch gone three buttons remain, and the install button must sit 190 units from
    // its left neighbour.
    EXPECT_FLOAT_EQ(box->getInstallButton()->getPositionX() - box->getLoadCopyButton()->getPositionX(), 190.f);
    tap(switchButton);
    EXPECT_EQ(fullScreen.toggled, 1) << "a hidden switch takes no taps";

    // A closed panel follows nothing; opened again it asks afresh.
    box->closeBox();
    fullScreen.offered = true;
    fullScreen.on = true;
    // Both fields changed while the panel was closed, so this call must leave the switch hidden.
    // The state reads NoPanel, which is kept apart from Hidden, where a panel is open but has no
    // switch.
    full_screen::changed();
    EXPECT_FALSE(switchButton->isVisible());
    EXPECT_EQ(full_screen::shown(), full_screen::Shown::NoPanel);
    home->showSettings();
    EXPECT_TRUE(switchButton->isVisible());
    EXPECT_EQ(caption, "Full screen: on");
}

TEST_F(HomeFixture, TheSettingsBarsTakeTouchesOverABand57Tall) {
    HomeScene* home = startHomeReady();
    home->showSettings();
    SettingsBox* box = home->getSettingsBox();
    struct Case {
        SettingsBox::Row row;
        float dy;
        int stored;  // -1: the bar did not move
    };
    // A band 57 tall reaches 28.5 to either side of the bar's middle, so 28 must hit and 29 must
    // miss. Each bar is tried above and below for the hits.
    const Case cases[] = {{SettingsBox::kMusic, 28.f, 30},   {SettingsBox::kMusic, -28.f, 30},
                          {SettingsBox::kEffects, 28.f, 30}, {SettingsBox::kEffects, -28.f, 30},
                          {SettingsBox::kMusic, 29.f, -1},   {SettingsBox::kEffects, -29.f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.dy);
        const saved::IntKey& key = c.row == SettingsBox::kMusic ? saved::kMusicVolume : saved::kEffectsVolume;
        // Starts every case from a known stored 100. A hit then reads 30 and a miss still reads
        // 100, whatever the case before left behind.
        box->setPercent(c.row, 100);
        // Only the height is shifted. The point stays at 30 percent along the bar, so the stored
        // value does not depend on dy.
        tapAt(box->barPoint(c.row, 30) + eng::Vec2(0.f, c.dy));
        EXPECT_EQ(key.get(), c.stored < 0 ? 100 : c.stored);
    }
}

}  // namespace
