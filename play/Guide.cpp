// The first-play guide on a dimmed screen with a spotlight: a net over two
// of three stopped fish, a cannon change, a bomb dragged onto three fish, then
// a reminder and a new sea. Each call performs the step `guideStep` stands at;
// the nets, the frame loop, the cannon change and the bomb call it again when
// the player has done what a step asks.

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/Label.h"
#include "play/GameScene.h"
#include "play/GuideStep.h"
#include "savedkeys/SavedKeys.h"
#include "toolkit/NameFormat.h"

namespace {

constexpr const char* kHintName = "guide-hint";
constexpr uint8_t kShadeOpacity = 155;
constexpr float kMaskAlphaThreshold = 0.05f;
// The spotlight shrinks from this scale to 1 in 0.2 s.
constexpr float kSpotlightStartScale = 1.8f;
constexpr float kSpotlightSeconds = 0.2f;
constexpr float kHintWidth = 300.f;
constexpr float kHintScale = 5.f / 9.f;
// The lessons' fish: three of kind 3 at double speed.
constexpr int kGuideFishKind = 3;
constexpr float kGuideFishSpeed = 2.f;
// Seconds from the start of the guide fish to the next step; they stop 0.2 s later.
constexpr float kGuideFishSwim = 2.3f;
constexpr float kGuideFishHold = 0.2f;
constexpr float kOuterFishDelay = 0.4f;

eng::Node* childNamed(eng::Node* parent, const std::string& name) {
    for (const eng::RefPtr<eng::Node>& child : parent->getChildren()) {
        if (child->getName() == name) return child.get();
    }
    return nullptr;
}

}  // namespace

void GameScene::startGuide() {
    // Written first: a guide cut short by the app being killed is never shown again.
    saved::kGuide.set(saved::kGuideShown);
    const eng::Size win = winSize();
    eng::ClippingNode* mask = eng::ClippingNode::create();
    mask->setName("guide-mask");
    mask->setInverted(true);
    mask->setAlphaThreshold(kMaskAlphaThreshold);
    mask->setContentSize(win);
    mask->setPosition(0, 0);
    guideShade = eng::LayerColor::create(eng::Color4B{0, 0, 0, kShadeOpacity});
    mask->addChild(guideShade.get());
    guideStencil = eng::Node::create();
    mask->setStencil(guideStencil.get());
    addChild(mask, kBoxZ);
    showGuide();
}

void GameScene::spawnGuideFish(float base) {
    const eng::Size win = winSize();
    for (int i = 2; i >= 0; --i) {
        Fish* fish = obtainFish(kGuideFishKind);
        fish->reset();
        fish->setRotate(0.f);
        fish->setTimeOutSide(Fish::kDefaultTimeOutSide);
        fish->runAction(eng::Show::create());
        fish->setTheLuc(static_cast<float>(800 + lrand48() % 100));
        fish->setVisible(true);
        fish->setUserData(0);
        fish->setUserObject(nullptr);
        fish->setTraped(false);
        fish->setScaleSpeed(kGuideFishSpeed);
        fish->stop();
        const eng::Size size = fish->getContentSize();
        const float row = static_cast<float>(i);
        fish->setDirection(eng::Vec2(-size.width, base + row * size.height / 2),
                           eng::Vec2(win.width + size.width, base + row * size.height));
        fish->swim();

        // The middle fish sets off first; all three stop 2.5 s after the start.
        const float delay = i == 1 ? 0.f : kOuterFishDelay;
        eng::RefPtr<Fish> keep = fish;
        std::vector<eng::Action*> steps{eng::DelayTime::create(delay),
                                        eng::CallFunc::create([keep] { keep->resumeFish(); }),
                                        eng::DelayTime::create(kGuideFishSwim - delay)};
        if (i == 0) steps.push_back(eng::CallFunc::create([this] { showGuide(); }));
        steps.push_back(eng::DelayTime::create(kGuideFishHold));
        steps.push_back(eng::CallFunc::create([keep] { keep->stop(); }));
        runAction(eng::Sequence::create(steps));
        if (!fish->getParent()) addChild(fish, 1);
    }
}

void GameScene::showSpotlight(eng::Vec2 at, int ringZ) {
    eng::Sprite* ring = frameSprite("circle-guide.png");
    ring->setPosition(at);
    ring->setScale(kSpotlightStartScale);
    ring->runAction(eng::ScaleTo::create(kSpotlightSeconds, 1.f));
    guideShade->addChild(ring, ringZ);

    eng::Sprite* hole = frameSprite("circle-tranfer.png");
    hole->setPosition(at);
    hole->setScale(kSpotlightStartScale);
    hole->runAction(eng::ScaleTo::create(kSpotlightSeconds, 1.f));
    guideStencil->addChild(hole);
}

void GameScene::showGuideHint(int hint, eng::Vec2 at, float anchorY) {
    eng::Label* label = eng::Label::createWithBMFont("font-normal.fnt", getText(formatName("str-guide%d", hint)));
    label->setName(kHintName);
    label->setWidth(kHintWidth);
    label->setScale(kHintScale);
    // The text starts a few units right of the arrow's point.
    const float width = label->getContentSize().width;
    label->setAnchorPoint(eng::Vec2(width > 0.f ? -10.f * kHintScale / width : 0.f, anchorY));
    label->setPosition(at);
    label->setOpacity(0);
    label->runAction(eng::FadeIn::create(kSpotlightSeconds));
    guideShade->addChild(label);
}

void GameScene::showGuide() {
    const eng::Size win = winSize();
    eng::Node* mask = guideShade ? guideShade->getParent() : nullptr;
    // Every step but the first draws on the mask.
    if (guideStep >= kGuideShowNet && guideStep <= kGuideReminder && (!mask || !guideStencil)) return;

    switch (guideStep) {
        case kGuideStart: {
            if (eng::Node* box = getChildByTag(kFreeCoinBoxTag)) box->setVisible(false);
            if (mask) mask->setVisible(false);
            saved::kGuide.set(saved::kGuideFinished);
            spawnGuideFish(win.height / 2 + 80);
            guideStep = kGuideShowNet;
            break;
        }
        case kGuideShowNet: {
            // Shoot: the net over the stopped fish.
            mask->setVisible(true);
            const eng::Vec2 ring(win.width / 2 - 50, win.height / 2 + 90);
            showSpotlight(ring, 0);
            eng::Sprite* arrow = frameSprite("arrow-guide.png");
            arrow->setPosition(ring.x + 80, ring.y - 80);
            guideShade->addChild(arrow);
            showGuideHint(1, arrow->getPosition(), 1.1f);
            guideStep = kGuideNetLesson;
            break;
        }
        case kGuideNetLesson: {
            if (auto* hint = dynamic_cast<eng::Label*>(childNamed(guideShade.get(), kHintName))) {
                hint->setString(getText("str-guide2"));
            }
            for (const eng::RefPtr<Fish>& fish : fishes) {
                if (fish->isVisible() && !fish->isDead()) fish->resumeFish();
            }
            runAction(eng::DelayTime::create(2.f));
            guideStep = kGuideWatchFish;
            break;
        }
        case kGuideWatchFish: {
            // The cannon change buttons.
            guideShade->removeAllChildren();
            guideStencil->removeAllChildren();
            const eng::Vec2 ring(win.width / 2 - 90, 20);
            showSpotlight(ring, 9);
            eng::Sprite* arrow = frameSprite("arrow-guide.png");
            arrow->setFlippedY(true);
            arrow->setPosition(ring.x + 80, ring.y + 80);
            guideShade->addChild(arrow);
            showGuideHint(3, arrow->getPosition(), -0.1f);
            guideStep = kGuideCannonLesson;
            break;
        }
        case kGuideCannonLesson: {
            mask->setVisible(false);
            guideShade->removeAllChildren();
            guideStencil->removeAllChildren();
            spawnGuideFish(win.height / 2 - 80);
            guideStep = kGuideBombLesson;
            break;
        }
        case kGuideBombLesson: {
            // The bomb bubble, with the hand showing the drag.
            mask->setVisible(true);
            showSpotlight(eng::Vec2(win.width / 2 - 90, win.height / 2 + 200), 9);
            guideHand = frameSprite("guide-hand.png");
            guideHand->setAnchorPoint(eng::Vec2(0.1f, 0.9f));
            guideHand->setPosition(win.width / 2 - 80, win.height - 60);
            addChild(guideHand.get(), kBoxZ);
            guideHand->runAction(eng::RepeatForever::create(eng::Sequence::create(
                eng::MoveBy::create(1.f, eng::Vec2(0.f, -200.f)), eng::MoveBy::create(0.01f, eng::Vec2(0.f, 200.f)))));
            break;
        }
        case kGuideReminder: {
            if (eng::Node* box = getChildByTag(kFreeCoinBoxTag)) box->setVisible(true);
            WSprite* reminder = WSprite::create("box-reminder.png");
            reminder->setName("guide-reminder");
            reminder->setPosition(win.width / 2, win.height / 2);
            reminder->registerTouch();
            reminder->setBindingRect(false);
            reminder->setOnTouchFunc([reminder] { reminder->removeFromParent(); });
            addChild(reminder, kBoxZ);
            if (guideHand) {
                guideHand->stopAllActions();
                guideHand->setVisible(false);
                guideHand->removeAllChildren();
                guideHand->removeFromParent();
                guideHand = nullptr;
            }
            changeMap();
            mask->setVisible(false);
            break;
        }
        default: break;
    }
}
