// The home intro, frame by frame at 60 frames a second.
//
// With dt = 1/60 the chest (from y 480, 100 points/s, +700 points/s each
// second) is at 113.4 after frame 53 and 101.25 after frame 54; frame 55 sees
// y <= 110, so the speed is held at 100 and the sand ripples from then on.
// Frames 55-60 fall 1.67 points each (91.25 after frame 60) and frame 61 lands.

#include <gmock/gmock.h>

#include "HomeFixture.h"
#include "engine/ParticleSystem.h"
#include "engine/Texture.h"

using home_test::HomeFixture;

namespace {

constexpr int kLandingFrame = 61;
constexpr int kSandFrame = 55;

eng::ParticleSystem* findSparkles(HomeScene* home) {
    for (const auto& child : home->getChildren()) {
        if (auto* sparkles = dynamic_cast<eng::ParticleSystem*>(child.get())) return sparkles;
    }
    return nullptr;
}

}  // namespace

TEST_F(HomeFixture, ChestFallsWithGrowingSpeedAndLandsOnTheFrameTheFallGives) {
    HomeScene* home = startHome();  // frame 1 has run
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(home->getChest()->getAnchorPoint(), eng::Vec2(0.5f, 0.f));
    EXPECT_NEAR(home->getChest()->getPositionY(), 480.f - (100.f + 700.f / 60.f) / 60.f, 1e-3f);
    EXPECT_EQ(home->getChest()->getPositionX(), 400.f);

    float lastY = home->getChest()->getPositionY();
    float lastDrop = 480.f - lastY;
    for (int frame = 2; frame < kSandFrame; ++frame) {
        step(1);
        const float y = home->getChest()->getPositionY();
        EXPECT_GT(lastY - y, lastDrop) << "frame " << frame << ": the chest must speed up";
        EXPECT_NE(home->getSand()->getTag(), HomeScene::kSandRippled) << "frame " << frame;
        lastDrop = lastY - y;
        lastY = y;
    }
    EXPECT_NEAR(lastY, 101.25f, 0.01f);

    step(1);  // frame 55: slowed to 100 points/s, the sand starts rippling
    EXPECT_EQ(home->getSand()->getTag(), HomeScene::kSandRippled);
    EXPECT_NEAR(home->getChest()->getPositionY(), lastY - 100.f / 60.f, 1e-3f);
    EXPECT_EQ(findSparkles(home), nullptr);

    step(kLandingFrame - kSandFrame - 1);  // frame 60: still above the sand line
    EXPECT_NEAR(home->getChest()->getPositionY(), 91.25f, 0.01f);
    EXPECT_EQ(home->getChest()->getimageNameNow(), "khobau (1).png");
    EXPECT_EQ(findSparkles(home), nullptr);

    step(1);  // frame 61: landed
    EXPECT_EQ(home->getChest()->getPositionY(), 90.f);
    EXPECT_EQ(home->getChest()->getimageNameNow(), "khobau (3).png");
    eng::ParticleSystem* sparkles = findSparkles(home);
    ASSERT_NE(sparkles, nullptr);
    EXPECT_EQ(sparkles->getEmissionRate(), 2.f);
    EXPECT_EQ(sparkles->getPosition(), eng::Vec2(400.f, 180.f));
    EXPECT_EQ(sparkles->getTexture(), eng::TextureCache::instance().getTextureForKey("star.png"));
    EXPECT_NE(sparkles->getTexture(), nullptr);

    // The intro step is over: the chest stays and no second emitter appears.
    step(120);
    EXPECT_EQ(home->getChest()->getPositionY(), 90.f);
    int emitters = 0;
    for (const auto& child : home->getChildren())
        emitters += dynamic_cast<eng::ParticleSystem*>(child.get()) != nullptr;
    EXPECT_EQ(emitters, 1);
}

TEST_F(HomeFixture, OnlyShopAndMoreGamesTakeTouchesBeforeTheButtonsAreShown) {
    HomeScene* home = startHome();
    const auto& buttons = home->getMenuButtons();
    ASSERT_EQ(buttons.size(), 7u);
    EXPECT_EQ(buttons[3], home->getShopButton());
    EXPECT_EQ(buttons[4], home->getHistoryButton());
    EXPECT_EQ(buttons[5], home->getPlayButton());
    EXPECT_EQ(buttons[6], home->getMoreGameButton());
    EXPECT_EQ(buttons[1], home->getMusicButton());

    auto registered = [&] {
        std::vector<bool> out;
        for (WSprite* b : buttons) out.push_back(b->isRegisteredTouch());
        return out;
    };
    const std::vector<bool> duringIntro = {false, false, false, true, false, false, true};

    // Landing on frame 61 starts the 0.5 s logo fade (30 frames from the next one).
    step(kLandingFrame - 1);
    EXPECT_EQ(registered(), duringIntro);
    EXPECT_EQ(home->getLogo()->getOpacity(), 0);
    step(29);
    EXPECT_EQ(registered(), duringIntro) << "still fading in";
    EXPECT_GT(home->getLogo()->getOpacity(), 0);
    EXPECT_LT(home->getLogo()->getOpacity(), 255);
    for (WSprite* b : buttons) EXPECT_EQ(b->getScale(), 0.f);

    step(2);
    EXPECT_EQ(home->getLogo()->getOpacity(), 255);
    EXPECT_EQ(registered(), std::vector<bool>(7, true));
}

TEST_F(HomeFixture, ButtonsPopInOneTenthApartAndBobWithTheirOwnPeriods) {
    HomeScene* home = startHome();
    const auto& buttons = home->getMenuButtons();
    std::vector<float> baseY;
    for (WSprite* b : buttons) baseY.push_back(b->getPositionY());

    // The logo's fade ends in showButton; the actions it starts take their
    // first step on the next frame. After 15 frames (0.25 s) a button waiting
    // k x 0.1 s has grown for 0.25 - 0.1k s of its 0.2 s.
    ASSERT_TRUE(stepUntilButtonsShown(home));
    step(15);
    EXPECT_EQ(buttons[0]->getScale(), 1.f);
    EXPECT_NEAR(buttons[1]->getScale(), 0.75f, 0.02f);
    EXPECT_NEAR(buttons[2]->getScale(), 0.25f, 0.02f);
    for (int k = 3; k < 7; ++k) EXPECT_EQ(buttons[k]->getScale(), 0.f) << "button " << k;

    step(45);  // 1.0 s: every button is in
    for (WSprite* b : buttons) EXPECT_EQ(b->getScale(), 1.f);
    // Button k rises 10 points in (n - 1 - k) x 0.1 + 1 s, then falls back in the same time.
    for (int k = 0; k < 7; ++k) {
        const float half = static_cast<float>(6 - k) * 0.1f + 1.f;
        EXPECT_NEAR(buttons[k]->getPositionY() - baseY[k], 10.f * 1.f / half, 0.05f) << "button " << k;
    }
    step(60);  // 2.0 s: the more-games button (2 s period) is back down, the rate button (3.2 s) is falling
    EXPECT_NEAR(buttons[6]->getPositionY(), baseY[6], 0.05f);
    EXPECT_NEAR(buttons[0]->getPositionY() - baseY[0], 10.f - 10.f * 0.4f / 1.6f, 0.05f);
    step(72);  // 3.2 s: the rate button is back down too, and keeps bobbing
    EXPECT_NEAR(buttons[0]->getPositionY(), baseY[0], 0.05f);
    step(48);
    EXPECT_NEAR(buttons[0]->getPositionY() - baseY[0], 10.f * 0.8f / 1.6f, 0.05f);
}

TEST_F(HomeFixture, IntroSoundsPlayOnlyWithSoundOn) {
    struct Case {
        bool soundOn;
        int expected;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.soundOn ? "sound on" : "sound off");
        testing_support::resetEngine();
        eng::Store::instance().setBoolForKey("KRVX_SOUND", c.soundOn);
        eng::Audio::instance().clearHistory();
        HomeScene* home = startHome();
        EXPECT_EQ(countHistory("effect anchor_fall.wav"), c.expected);
        step(170);  // 2.85 s
        EXPECT_EQ(countHistory("effect bubble.wav"), 0);
        step(20);
        EXPECT_EQ(countHistory("effect bubble.wav"), c.expected);
        EXPECT_EQ(home->getMusicButton()->getimageNameNow(), c.soundOn ? "bt-music1.png" : "bt-music2.png");
        // The home menu never starts music of its own.
        for (const auto& line : eng::Audio::instance().history())
            EXPECT_EQ(line.rfind("music", 0), std::string::npos) << line;
    }
}

TEST_F(HomeFixture, MenuIsLaidOutFromThePictureSizes) {
    HomeScene* home = startHome();
    const auto& b = home->getMenuButtons();
    auto size = [](const eng::Node* n) { return n->getContentSize(); };
    for (WSprite* button : b) {
        ASSERT_GT(size(button).width, 0.f) << button->getimageNameNow();
        ASSERT_GT(size(button).height, 0.f) << button->getimageNameNow();
    }
    EXPECT_EQ(b[0]->getPosition(), eng::Vec2(size(b[0]).width / 2 + 10, 480 - 10 - size(b[0]).height / 2));
    EXPECT_EQ(b[1]->getPosition(), eng::Vec2(size(b[1]).width * 3 / 2 + 10, 480 - 10 - size(b[1]).height / 2));
    EXPECT_EQ(b[2]->getPosition(), eng::Vec2(400 + 130 + size(b[2]).width / 2, 480 - 60 - size(b[2]).height / 2));
    EXPECT_EQ(b[3]->getPosition(), eng::Vec2(800 - 140 - size(b[3]).width / 2, 240 - 10 - size(b[3]).height / 2));
    EXPECT_EQ(b[4]->getPosition(),
              eng::Vec2(400 + 20 + size(b[4]).width / 2, b[3]->getPositionY() - 20 - size(b[4]).height / 2));
    EXPECT_EQ(b[5]->getPosition(), eng::Vec2(255, 240 + 10 - size(b[5]).height / 2));
    EXPECT_EQ(b[6]->getPosition(), eng::Vec2(75, 240 + 10 - size(b[5]).height / 2 + 80));
    EXPECT_EQ(home->getLogo()->getPosition(), eng::Vec2(330, 480 - 10 - size(home->getLogo()).height / 2));
    EXPECT_EQ(home->getSand()->getPosition(), eng::Vec2(420, 120));
    EXPECT_EQ(home->getSand()->getimageNameNow(), "sand (1).png");

    // Every piece of the finished menu lies on the screen.
    for (WSprite* button : b) {
        const eng::Vec2 p = button->getPosition();
        const eng::Size s = size(button);
        EXPECT_GE(p.x - s.width / 2, 0.f) << button->getimageNameNow();
        EXPECT_LE(p.x + s.width / 2, 800.f) << button->getimageNameNow();
        EXPECT_GE(p.y - s.height / 2, 0.f) << button->getimageNameNow();
        EXPECT_LE(p.y + s.height / 2 + 10.f, 480.f) << button->getimageNameNow() << " (with its 10-point bob)";
    }
}
