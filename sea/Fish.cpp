#include "sea/Fish.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "sea/FindFrame.h"
#include "toolkit/NameFormat.h"
#include "toolkit/TERNMath.h"

namespace {

constexpr float kDegPerRad = 180.f / PI;
// Frame times: a swimming cycle takes countFrameSwim * 10 / speed seconds;
// every dying frame 0.05 s, the dying frames shown 4 times.
constexpr float kSwimDistancePerFrame = 10.f;
constexpr float kDeadFrameSeconds = 0.05f;
constexpr unsigned kDeadLoops = 4;
constexpr float kFadeSeconds = 0.5f;
// The stun effect: frames 3, 2, 1 at 0.1 s each, 21 times (6.3 s).
constexpr float kStunFrameSeconds = 0.1f;
constexpr unsigned kStunLoops = 21;
const char* const kStunEffectFormat = "stun-effect (%d).png";
const char* const kStunKey = "fish-stun";

long randomMod(long n) { return lrand48() % n; }

eng::Vec2 unitOfDirection(float degrees) {
    const float a = degrees / kDegPerRad;
    return {std::sin(a), std::cos(a)};
}

float degreesBetween(const eng::Vec2& a, const eng::Vec2& b) { return eng::Vec2::angleBetween(a, b) * kDegPerRad; }

std::vector<eng::SpriteFrame*> collectFrames(const std::string& format, int kind, int first, int count) {
    std::vector<eng::SpriteFrame*> frames;
    for (int i = first; i < first + count; ++i) {
        if (eng::SpriteFrame* frame = sea::findFrame(formatName(format, {kind, i}))) frames.push_back(frame);
    }
    return frames;
}

}  // namespace

Fish* Fish::createFish(const std::string& imageFormat) {
    return eng::makePooledWith<Fish>([&](Fish& fish) { return fish.initFish(imageFormat); });
}

Fish::Fish() = default;

Fish::~Fish() {
    // The main scheduler drives this fish's clock; nothing may tick it once the fish is gone.
    if (fishScheduler) eng::Director::instance().getScheduler()->unscheduleUpdate(fishScheduler.get());
}

bool Fish::initFish(const std::string& format) {
    if (!WSprite::init()) return false;
    imageFormat = format;
    type = 1;
    fishObject = fishKindTable[1].copy();

    fishScheduler = eng::makePooledPlain<eng::Scheduler>();
    fishActions = eng::makePooledPlain<eng::ActionManager>();
    eng::RefPtr<eng::Scheduler> clock = fishScheduler;
    eng::Director::instance().getScheduler()->scheduleUpdate([clock](float dt) { clock->update(dt); },
                                                             fishScheduler.get(), 0, false);
    eng::RefPtr<eng::ActionManager> actions = fishActions;
    fishScheduler->scheduleUpdate([actions](float dt) { actions->update(dt); }, fishActions.get(), 0, false);
    setScheduler(fishScheduler.get());
    setActionManager(fishActions.get());
    return true;
}

void Fish::setType(int kind) {
    stopAllActions();
    if (!FishKindTable::isKind(kind)) {
        ENG_LOG("fish kind %d does not exist, using kind 1", kind);
        kind = 1;
    }
    type = kind;
    // Frame 1 must show even when it was the last name asked for: an animation
    // may have changed the picture since.
    setimageNameNow("");
    setFrame(formatName(imageFormat, {type, 1}), true);
    fishObject = fishKindTable[type].copy();
}

void Fish::swim() {
    stopAllActions();
    const int count = fishObject->getCountFrameSwim();
    const float delay = kSwimDistancePerFrame / fishObject->getSpeed();
    std::vector<eng::SpriteFrame*> frames = collectFrames(imageFormat, type, 1, count);
    // Without pictures the cycle still takes its time, so kind 8 keeps its rhythm.
    eng::Action* cycle = frames.empty() ? static_cast<eng::Action*>(eng::DelayTime::create(delay * float(count)))
                                        : eng::Animate::create(eng::Animation::create(frames, delay));
    runAction(eng::RepeatForever::create(eng::Sequence::create(cycle, eng::CallFunc::create([this] { upSpeed(); }))));
}

void Fish::upSpeed() {
    if (type == 8) scaleSpeedMove = 2.f;
}

void Fish::dead() {
    fishObject->setHeath(0);
    deadFlag = true;
    stopAllActions();
    const int count = fishObject->getCountFrameDead();
    std::vector<eng::SpriteFrame*> frames =
        collectFrames(imageFormat, type, fishDeadFirstFrame(type, *fishObject), count);
    eng::Action* dying =
        frames.empty()
            ? static_cast<eng::Action*>(eng::DelayTime::create(kDeadFrameSeconds * float(count * kDeadLoops)))
            : eng::Repeat::create(eng::Animate::create(eng::Animation::create(frames, kDeadFrameSeconds)), kDeadLoops);
    runAction(eng::Sequence::create(dying, eng::FadeOut::create(kFadeSeconds), eng::Hide::create()));
}

void Fish::stun() {
    stopped = true;

    // The effect runs on the main clock: 6.3 real seconds whatever the fish's speed.
    eng::Sprite* effect = eng::Sprite::create();
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 3; i >= 1; --i) {
        if (eng::SpriteFrame* frame = sea::findFrame(formatName(kStunEffectFormat, i))) frames.push_back(frame);
    }
    const float total = kStunFrameSeconds * 3.f * float(kStunLoops);
    if (!frames.empty()) effect->setSpriteFrame(frames.front());
    effect->setPosition(getAnchorPointInPoints());
    addChild(effect);
    eng::Action* play =
        frames.empty()
            ? static_cast<eng::Action*>(eng::DelayTime::create(total))
            : eng::Repeat::create(eng::Animate::create(eng::Animation::create(frames, kStunFrameSeconds)), kStunLoops);
    effect->runAction(eng::Sequence::create(play, eng::RemoveSelf::create()));

    // The wait runs on the fish's own clock, so it is stretched by the current
    // time scale to last the same 6.3 real seconds as the effect.
    unschedule(kStunKey);
    scheduleOnce([this](float) { resumeFish(); }, fishScheduler->getTimeScale() * kStunSeconds, kStunKey);
}

void Fish::setDirection(const eng::Vec2& start, const eng::Vec2& end) {
    startPoint = start;
    endPoint = end;
    WSprite::setPosition(start);
}

float Fish::getSpeed() const { return deadFlag ? 0.f : fishObject->getSpeed(); }

void Fish::setScaleSpeed(float value) {
    if (!std::isfinite(value) || value <= 0.f) {
        // A clock that stands still or runs backwards would freeze or unwind the fish.
        ENG_LOG("fish speed multiplier %f is not usable, using 1", double(value));
        value = 1.f;
    }
    scaleSpeed = value;
    fishScheduler->setTimeScale(value);
}

void Fish::setTheLuc(float value) {
    if (value > theLuc) {
        const float r = float(randomMod(6)) / 10.f;
        scaleSpeed = r + 1.2f;
        fishScheduler->setTimeScale(scaleSpeed);
    }
    theLuc = value;
    if (type > 4) scaleSpeed = 1.f;
    if (value <= 0.f) {
        moveCircle(int(randomMod(100) + 80));
        setLimitRotate(float(randomMod(150) + 30));
        setRotate(0.f);
        scaleSpeed = 1.f - float(randomMod(2)) / 10.f;
        if (fishScheduler->getTimeScale() > 1.f) fishScheduler->setTimeScale(1.f);
    }
}

void Fish::moveCircle(int radius) {
    // A circle through the fish with no size would have no tangent to follow.
    const float r = radius < 1 ? 1.f : float(radius);
    const float h = heading();
    float c = h - 60.f - float(randomMod(29));
    if (randomMod(2) == 1) c = h + 60.f + float(randomMod(29));
    const eng::Vec2 position = getPosition();
    const eng::Vec2 centre = TERNMath::getPointInCircle(position.x, position.y, r, c);

    // The exit lies inside the new circle: leave the circle straight toward it.
    if (endPoint.distance(centre) < r) theLuc = r + 10.f;
    centerPoint = centre;

    const eng::Vec2 forward = unitOfDirection(h);
    const eng::Vec2 radial = position - centre;
    const eng::Vec2 clockwise(radial.y, -radial.x);
    side = degreesBetween(clockwise, forward) > degreesBetween(-clockwise, forward) ? -1 : 1;
}

void Fish::setRotate(float value) {
    rotate = value;
    if (findingWay) {
        if (rotate > 720.f && !isInsideWindow()) WSprite::setPosition(endPoint);
        const eng::Vec2 forward = unitOfDirection(heading());
        const eng::Vec2 toExit = endPoint - getPosition();
        if (degreesBetween(toExit, forward) <= 5.f) {
            setTheLuc(float(randomMod(100) + 100));
            findingWay = false;
        }
    } else if (rotate >= limitRotate) {
        rotate = 0.f;
        setTheLuc(float(randomMod(100) + 150));
        findWay();
    }
}

void Fish::findWay() {
    findingWay = true;
    float r = float(randomMod(100) + 50);
    const float toExit = endPoint.distance(getPosition());
    if (toExit < r) r = toExit;
    moveCircle(int(r));
}

void Fish::findWayHome() {
    rotate = 0.f;
    theLuc = 1600.f;
    findWay();
}

bool Fish::isInsideWindow() const {
    const eng::Size window = eng::Director::instance().getVisibleSize();
    return eng::Rect(0.f, 0.f, window.width, window.height).containsPoint(getPosition());
}

bool Fish::checkOutSide() {
    if (isInsideWindow()) {
        timeOutSide = kDefaultTimeOutSide;
        return false;
    }
    return true;
}

eng::Rect Fish::rect() const {
    const eng::Size& size = getContentSize();
    const eng::Vec2& p = getPosition();
    return {p.x - size.width / 2.f, p.y - size.height / 2.f, size.width, size.height};
}

void Fish::setHeath(float value) {
    scaleSpeed = 1.8f;
    fishObject->setHeath(value);
}

void Fish::reset() {
    deadFlag = false;
    stopped = false;
    rotating = false;
    findingWay = false;
    traped = false;
    theLuc = 0.f;
    timeOutSide = kDefaultTimeOutSide;
    scaleSpeedMove = 1.f;
    limitRotate = 1.f;
    setOpacity(255);
    fishObject->reset();
    // The stun ends with its effect; a left-over wake-up would otherwise
    // release the reused fish before its start delay.
    unschedule(kStunKey);
    removeAllChildrenWithCleanup(true);
}
