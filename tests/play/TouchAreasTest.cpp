/*
 * Opens the screens of the play scene one after another, each in a newly set-up scene, and checks
 * which controls a touch can reach there. A table pairs a way to open each screen with the control
 * names expected and how many of each. The probe then walks the running scene: its map has to
 * equal the expected one, and after that it checks the touch areas themselves. Install and
 * full-screen hosts outlive a scene, so they are cleared before each screen and once more after
 * the last.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "PlayTestSupport.h"
#include "engine/Director.h"
#include "play/FullScreenSwitch.h"
#include "play/InstallOffer.h"
#include "sea/BoxXoay.h"
#include "support/TouchAreaProbe.h"

namespace play_test {
namespace {

using Controls = std::map<std::string, int>;

// One row of the table. `open` gets a started scene and has to leave the screen showing;
// `expected` counts controls by name, so two controls sharing a name make one entry of 2.
struct Screen {
    const char* name;
    std::function<void(GameScene&)> open;
    Controls expected;
};

class TouchAreasTest : public PlayTest {};

// What can be reached while no dialog is in the way. Rows that leave these names out thereby also
// check that the open box keeps touches from the controls beneath it.
const Controls kHud = {{"cannon-down", 1},     {"cannon-up", 1},       {"quest-button", 1},    {"shop-button", 1},
                       {"support-bubble1", 1}, {"support-bubble2", 1}, {"support-bubble3", 1}, {"treasure (1).png", 1}};

// Takes the map by value, so kHud itself stays unchanged. A name not yet in it starts at 0 and
// becomes 1; one already there goes up by one.
Controls with(Controls controls, const std::string& id) {
    ++controls[id];
    return controls;
}

TEST_F(TouchAreasTest, EveryControlOfEveryPlayScreenTakesTouchesAround57UnitsWithoutStealing) {
    const Screen screens[] = {
        {"play", [](GameScene&) {}, kHud},
        {"pause",
         [](GameScene& s) { s.showBoxPause(); },
         {{"bt-sound1.png", 1}, {"menu-button", 1}, {"resume-button", 1}, {"settings-button", 1}}},
        {"settings over pause",
         [](GameScene& s) {
             s.showBoxPause();
             tap(worldCentre(findNamed(&s, "settings-button")));
         },
         {{"bt-copy1.png", 2}, {"bt-x1.png", 1}}},
        {"settings over pause, installing offered: only the home menu offers it",
         [](GameScene& s) {
             install_offer::Host host;
             host.offered = [] { return true; };
             // Fails the test if the tap on the settings button, or anything after it, reaches the
             // install action.
             host.install = [] { ADD_FAILURE() << "the pause panel asked to install"; };
             install_offer::installHost(std::move(host));
             s.showBoxPause();
             tap(worldCentre(findNamed(&s, "settings-button")));
         },
         {{"bt-copy1.png", 2}, {"bt-x1.png", 1}}},
        {"settings over pause, full screen offered",
         [](GameScene& s) {
             full_screen::Host host;
             host.offered = [] { return true; };
             host.on = [] { return false; };
             host.toggle = [] {};
             full_screen::installHost(std::move(host));
             s.showBoxPause();
             tap(worldCentre(findNamed(&s, "settings-button")));
         },
         {{"bt-copy1.png", 2}, {"bt-x1.png", 1}, {"full-screen-switch", 1}}},
        {"shop, cannons",
         [](GameScene& s) { s.showBoxShop(); },
         {{"shop-cannon1", 1},
          {"shop-cannon2", 1},
          {"shop-cannon3", 1},
          {"shop-cannon4", 1},
          {"shop-cannon5", 1},
          {"shop-cannon6", 1},
          {"shop-cannon7", 1},
          {"shop-cannon8", 1},
          {"shop-cannon9", 1},
          {"shop-close", 1},
          {"shop-damage", 1},
          {"shop-speed", 1},
          {"shop-tabs", 1},
          {"shop-topup", 1}}},
        {"shop, goods",
         [](GameScene& s) {
             s.showBoxShop();
             eng::Node* tab = findNamed(&s, "shop-tabs");
             // A quarter of the width right of the centre is the middle of the right half, which
             // switches to the goods page.
             tap(worldCentre(tab) + eng::Vec2(tab->getContentSize().width / 4, 0.f));
         },
         {{"shop-buy", 1},
          {"shop-close", 1},
          {"shop-good1", 1},
          {"shop-good2", 1},
          {"shop-good3", 1},
          {"shop-good4", 1},
          {"shop-tabs", 1},
          {"shop-topup", 1}}},
        {"quests", [](GameScene& s) { s.loadQuest(); }, {{"quest-ok", 1}}},
        {"top-up",
         [](GameScene& s) { s.showBoxTopUp(); },
         {{"topup-close", 1},
          {"topup-package0", 1},
          {"topup-package1", 1},
          {"topup-package2", 1},
          {"topup-package3", 1},
          {"topup-package4", 1},
          {"topup-package5", 1}}},
        // A tap anywhere on the box takes the gift: no control on it.
        {"free money", [](GameScene& s) { Access::showFreeCoinBox(s, 500); }, {}},
        {"tomorrow",
         [](GameScene& s) {
             Access::showTomorrowBox(s);
             advance(1.5f);
         },
         with(kHud, "box-tomorrow.png")},
        {"prize wheel", [](GameScene& s) { Access::eventWheel(s)->showBox(); }, {{"bt-quay1.png", 1}}},
        {"treasure chests",
         [](GameScene& s) {
             Access::treasureWheel(s)->showBox();
             advance(20.f);  // the chests shuffle before they can be chosen
         },
         {{"khobau (4).png", 4}}},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        install_offer::installHost({});  // a screen's hosts go with it
        full_screen::installHost({});
        // gtest has already run SetUp once before the body, so each round tears down first. The
        // last round's scene is left to gtest's own TearDown, which keeps the calls paired.
        TearDown();
        SetUp();
        quietStore();
        GameScene& s = start();
        screen.open(s);
        frames(2);
        testing_support::TouchAreaProbe probe(eng::Director::instance().getRunningScene());
        const Controls got = probe.reachable();
        // Written in the form of the table's initialisers, so a failure prints a row that can be
        // compared with the expected one directly.
        std::string list;
        for (const auto& [id, n] : got) list += "{\"" + id + "\", " + std::to_string(n) + "}, ";
        // Map equality fails on a missing control, an extra one and a wrong count alike.
        EXPECT_EQ(got, screen.expected) << list;
        probe.checkAreas(screen.name);
    }
    install_offer::installHost({});
    full_screen::installHost({});
}

}  // namespace
}  // namespace play_test
