#include "play/GameScene.h"

#include <array>
#include <utility>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "toolkit/NameFormat.h"
#include "toolkit/RectCollide.h"

namespace {

GameScene::SceneFactory& installedHomeFactory() {
    static GameScene::SceneFactory factory;
    return factory;
}

}  // namespace

GameScene* GameScene::scene() {
    GameScene* scene = eng::makePooled<GameScene>();
    if (scene) scene->registerKeyback();
    return scene;
}

void GameScene::setHomeSceneFactory(SceneFactory factory) { installedHomeFactory() = std::move(factory); }

const GameScene::SceneFactory& GameScene::homeSceneFactory() { return installedHomeFactory(); }

GameScene::GameScene() = default;

// Saves nothing: every way out of the scene saves before it goes (backHome).
GameScene::~GameScene() = default;

std::string GameScene::getText(const std::string& key) const {
    if (!textReader) return "";
    return QVXMLReader::toPrintfFormat(textReader->getNotefromKey(key));
}

void GameScene::updateMoneySprite() {
    if (moneyNumber) moneyNumber->setDestiny(money);
}

namespace {

// How far (design units, summed both ways) a crossing point may lie off an
// edge and still count as on it. The crossing of two edges is computed in
// float, so a point that is on both edges measures a few ulps off one of them
// about one time in ten; an exact test would let a net visibly covering a fish
// miss it. A thousandth of a unit changes no real near miss.
constexpr float kOnEdgeTolerance = 1e-3f;

}  // namespace

bool GameScene::checkRectCollide(const eng::Rect& rectA, const eng::Rect& rectB, float rotationA, float rotationB) {
    return ::checkRectCollide(rectA, rectB, rotationA, rotationB, kOnEdgeTolerance);
}

bool GameScene::checkOutLine(const eng::Vec2& a, const eng::Vec2& b, const eng::Vec2& p) {
    return ::checkOutLine(a, b, p, kOnEdgeTolerance);
}

eng::Size GameScene::winSize() const { return eng::Director::instance().getVisibleSize(); }

eng::Sprite* GameScene::frameSprite(const std::string& frameName) {
    if (eng::SpriteFrameCache::instance().hasFrame(frameName)) {
        if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frameName)) return sprite;
    }
    ENG_LOG("Error 'frameSprite': %s", frameName.c_str());
    return eng::Sprite::create();
}

eng::Animate* GameScene::animateFrames(const std::vector<std::string>& frameNames, float delay) {
    std::vector<eng::SpriteFrame*> frames;
    for (const std::string& name : frameNames) {
        if (eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrameByName(name)) {
            frames.push_back(frame);
        } else {
            ENG_LOG("Error 'animateFrames': %s", name.c_str());
        }
    }
    return eng::Animate::create(eng::Animation::create(frames, delay));
}

eng::ParticleSystem* GameScene::createRewardTrail(eng::Vec2 position) {
    constexpr eng::Color4F kYellow{1.f, 1.f, 0.f, 1.f};
    eng::ParticleSystem* trail = eng::ParticleSystem::createFlower();
    trail->setEmissionRate(20.f);
    trail->setStartColorVar(kYellow);
    trail->setEndColor(kYellow);
    trail->setEndColorVar(kYellow);
    trail->setStartColor(eng::Color4F{0.f, 0.f, 0.f, 1.f});
    trail->setLife(0.5f);
    trail->setLifeVar(0.5f);
    // The star among the fish page's frames keeps the trail in the fish's draw batch.
    if (eng::SpriteFrame* star = eng::SpriteFrameCache::instance().getSpriteFrameByName("star.png"))
        trail->setSpriteFrame(star);
    else
        trail->setTexture(eng::TextureCache::instance().addImage("star.png"));
    trail->setPosition(position);
    addChild(trail, 1);
    return trail;
}

WSprite* GameScene::showFreeCoinBox(int amount) {
    const eng::Size win = winSize();
    WSprite* box = WSprite::create("box-free-coin.png");
    box->setTag(kFreeCoinBoxTag);
    box->registerTouch();
    box->setBindingRect(false);
    box->setUserData(amount);
    box->setOnTouchFunc([this, box] { giftOff(box); });
    box->setPosition(win.width / 2, win.height / 2);
    addChild(box, kBoxZ);

    NumberSprite* number = NumberSprite::createNumberSprite(7, "big-num (%d).png", "big-num (%d).png");
    number->insertNumber(amount);
    number->setScale(1.5f);
    const eng::Size size = box->getContentSize();
    // Centred on its drawn (scaled) width, so the amount sits in the middle of the box.
    number->setPosition(size.width / 2 - number->getWidth() * number->getScaleX() / 2, size.height / 2 - 25);
    box->addChild(number);
    return box;
}

void GameScene::showTomorrowBox() {
    const eng::Size win = winSize();
    WSprite* box = WSprite::create("box-tomorrow.png");
    box->setPosition(win.width / 2, win.height / 2);
    box->registerTouch();
    // Closed for a second, so the taps of a player still firing do not dismiss it unread.
    box->enableTouch(false);
    box->setOnTouchFunc([box] { box->removeFromParent(); });
    box->runAction(
        eng::Sequence::create(eng::DelayTime::create(1.f), eng::CallFunc::create([box] { box->enableTouch(true); })));
    addChild(box, kBoxZ);
}

void GameScene::pauseNode(eng::Node* node) {
    if (eng::Scheduler* scheduler = node->getScheduler()) scheduler->pauseTarget(node);
    if (eng::ActionManager* actions = node->getActionManager()) actions->pauseTarget(node);
}

void GameScene::resumeNode(eng::Node* node) {
    if (eng::Scheduler* scheduler = node->getScheduler()) scheduler->resumeTarget(node);
    if (eng::ActionManager* actions = node->getActionManager()) actions->resumeTarget(node);
}
