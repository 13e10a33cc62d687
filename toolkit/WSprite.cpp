/*
 * Decides whether a touch belongs to the sprite, turns a press and release into a call of the tap
 * callback, and manages the picture shown. Registered listeners forward to the touch handlers,
 * which check visibility, opacity and hit geometry before acting. The single-touch listener also
 * gets a reach query, answered from the same geometry, that tells a hit on the picture from one in
 * the enlarged area around it. Hit tests work in the sprite's own space measured from its anchor,
 * while sizes and distances for fingers are measured in the world.
 */
#include "toolkit/WSprite.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "toolkit/TouchWiring.h"
#include "toolkit/WSupport.h"

WSprite* WSprite::create() { return eng::makePooled<WSprite>(); }

// The result of setFrame is ignored, so an unknown frame name still yields a sprite, only without
// that picture.
WSprite* WSprite::create(const std::string& name) {
    return eng::makePooledWith<WSprite>([&](WSprite& sprite) {
        if (!sprite.init()) return false;
        sprite.setFrame(name, true);
        return true;
    });
}

WSprite::WSprite() = default;

WSprite::~WSprite() {
    // Listeners of a sprite that never joined a running scene were never cleaned up.
    wtouch::unregisterBoth(touchListener, multiTouchListener);
}

bool WSprite::init() { return eng::Sprite::init(); }

void WSprite::enableOneClick(bool enabled) { oneClick = enabled; }

bool WSprite::isTouchable() const {
    return isVisibleInScene() && touchEnabled && (getOpacity() > 253 || opacityEnabled);
}

// Needs both touch positions stored. From (100, 100) to (112, 116) is exactly 20 and still a tap;
// to (115, 120) is 25 and a drag.
bool WSprite::isDragOverNonSwallowing() const {
    return touchListener && !touchListener->isSwallowTouches() &&
           touchBeganPosition.distance(touchEndedPosition) > kTapSlop;
}

bool WSprite::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    // Stored before any refusal, because the drag test at release measures from here.
    touchBeganPosition = touch->getLocation();
    // A modal blocker takes every touch while it is shown, wherever it lands.
    if (!bindingRect && isVisibleInScene() && touchEnabled) return true;
    if (!isTouchable()) return false;
    // One-click sprites act on the press: the touch goes straight through the virtual
    // onTouchEnded, so a subclass's release handling runs too.
    if (oneClick) {
        if (!_isTouched(touch)) return false;
        onTouchEnded(touch, event);
        return true;
    }
    return _isTouched(touch);
}

void WSprite::onTouchMoved(eng::Touch*, eng::Event*) {}

void WSprite::onTouchEnded(eng::Touch* touch, eng::Event*) {
    // Must come before the drag test, which reads it. Touchability is tested again because the
    // sprite may have been hidden, faded or disabled since the press.
    touchEndedPosition = touch->getLocation();
    if (!isTouchable()) return;
    if (isDragOverNonSwallowing()) return;
    if (_isTouched(touch) && onTouchFunc) {
        // A copy: the callback may replace itself or remove this sprite.
        std::function<void()> callback = onTouchFunc;
        callback();
    }
}

// Only the first touch of the batch counts, and the claim returned by onTouchBegan is dropped, as
// this handler has no result.
void WSprite::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) {
    if (!touches.empty()) onTouchBegan(touches.front(), event);
}

void WSprite::onTouchesMoved(const std::vector<eng::Touch*>&, eng::Event*) {}

void WSprite::onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event) {
    if (!touches.empty()) onTouchEnded(touches.front(), event);
}

bool WSprite::_isTouched(eng::Touch* touch) {
    const eng::Vec2 world = touch->getLocation();
    return inPicture(world) || inTouchArea(world);
}

// getRect is not const but changes nothing, so the cast is harmless. The point is converted
// relative to the anchor because getRect has its origin there.
bool WSprite::inPicture(eng::Vec2 world) const {
    return const_cast<WSprite*>(this)->getRect().containsPoint(convertToNodeSpaceAR(world));
}

bool WSprite::hasTouchArea() const {
    if (touchArea) return *touchArea;
    return bindingRect && static_cast<bool>(onTouchFunc);
}

namespace {
// World length of a step in the node's space, with the scales of the node and its ancestors
// included. Subtracting the converted origin cancels the position: at total scale 0.5 a step of
// (1, 0) gives 0.5.
float worldLength(const eng::Node& node, eng::Vec2 step) {
    return node.convertToWorldSpace(step).distance(node.convertToWorldSpace(eng::Vec2()));
}
}  // namespace

eng::Vec2 WSprite::getPictureCentre() const {
    const eng::Rect r = const_cast<WSprite*>(this)->getRect();
    return convertToWorldSpaceAR(eng::Vec2(r.getMidX(), r.getMidY()));
}

// A 40 x 200 picture at scale 0.5 needs 57 / 0.5 = 114 local units each way, so it becomes 114 x
// 200 about the same centre, or 57 x 100 in the world. The early return also keeps a zero scale
// out of the divisions.
eng::Rect WSprite::getTouchAreaLocal() const {
    const eng::Rect r = const_cast<WSprite*>(this)->getRect();
    const float sx = worldLength(*this, eng::Vec2(1.f, 0.f));
    const float sy = worldLength(*this, eng::Vec2(0.f, 1.f));
    // A picture shrunk to nothing (a button before it pops in) is not there to touch.
    if (r.size.width * sx <= 0.f || r.size.height * sy <= 0.f) return r;
    // Grown in the sprite's own space, so a turned button's area turns with it.
    const float w = std::max(r.size.width, kMinTouchSide / sx);
    const float h = std::max(r.size.height, kMinTouchSide / sy);
    return eng::Rect(r.getMidX() - w / 2, r.getMidY() - h / 2, w, h);
}

eng::Size WSprite::getTouchAreaSize() const {
    const eng::Rect r = getTouchAreaLocal();
    return eng::Size(r.size.width * worldLength(*this, eng::Vec2(1.f, 0.f)),
                     r.size.height * worldLength(*this, eng::Vec2(0.f, 1.f)));
}

bool WSprite::inTouchArea(eng::Vec2 world) const {
    return hasTouchArea() && getTouchAreaLocal().containsPoint(convertToNodeSpaceAR(world));
}

eng::TouchReach WSprite::reachAt(eng::Vec2 world) const {
    using R = eng::TouchReach;
    // Tested first, as in onTouchBegan: a modal blocker ignores opacity and position.
    if (!bindingRect) return R{isVisibleInScene() && touchEnabled ? R::Opaque : R::Miss};
    if (!takesTouchesNow()) return R{R::Miss};
    const bool picture = inPicture(world);
    if (!hasTouchArea()) return R{picture ? R::Opaque : R::Miss};
    // The picture wins over the area around it, so a distance to the centre is passed on only for
    // points outside the picture.
    if (picture) return R{R::Picture};
    if (!inTouchArea(world)) return R{R::Miss};
    return R{R::Around, world.distance(getPictureCentre())};
}

// The lambda holds a bare pointer to the sprite; the destructor takes the listener off the
// dispatcher before that pointer goes stale.
void WSprite::wireReach() {
    if (touchListener) touchListener->onReach = [this](eng::Vec2 world) { return reachAt(world); };
}

std::string WSprite::getimageNameNow() { return imageNameNow; }

void WSprite::setimageNameNow(const std::string& name) { imageNameNow = name; }

bool WSprite::setFrame(const std::string& name, bool isFrame) {
    // Compares with the name last asked for, not the picture shown. A name whose picture was
    // missing is therefore refused here on the next call, without another lookup, until another
    // name is set or clearTexture runs.
    if (name.empty() || name == imageNameNow) return false;
    setimageNameNow(name);
    if (isFrame) {
        if (!WSupport::checkTextureCache(name, true)) return false;
        setSpriteFrame(eng::SpriteFrameCache::instance().getSpriteFrameByName(name));
        return true;
    }
    if (!WSupport::checkTextureFile(name, true)) return false;
    setTexture(eng::TextureCache::instance().addImage(name));
    return true;
}

void WSprite::clearTexture() {
    setTexture(nullptr);
    setTextureRect(eng::Rect(), false, eng::Size());
    // Without this, setFrame with the same name would return early and leave the sprite empty.
    imageNameNow.clear();
}

eng::Texture2D* WSprite::getWTexture2D() const { return getTexture(); }

// Each handler keeps the sprite alive while it runs: a tap may remove it.
void WSprite::registerTouch() {
    // Creates the listener, so it has to run before wireReach, which does nothing without one.
    wtouch::registerSingle<true>(this, touchListener, multiTouchListener, true);
    wireReach();
}

void WSprite::registerMultiTouch() { wtouch::registerMulti<true>(this, touchListener, multiTouchListener); }

void WSprite::unregisterTouch() { wtouch::unregisterBoth(touchListener, multiTouchListener); }

bool WSprite::isRegisteredTouch() const { return touchListener || multiTouchListener; }

void WSprite::enableSwallow(bool swallow) {
    // Turning swallowing off also brings in the drag test, so long drags then stop counting as
    // taps.
    if (touchListener) touchListener->setSwallowTouches(swallow);
}

void WSprite::setOnTouchFunc(std::function<void()> callback) { onTouchFunc = std::move(callback); }

std::function<void()> WSprite::getFunction() const { return onTouchFunc; }

void WSprite::enableTouch(bool enabled) { touchEnabled = enabled; }
void WSprite::enableOpacity(bool enabled) { opacityEnabled = enabled; }
void WSprite::setBindingRect(bool binding) { bindingRect = binding; }
void WSprite::setAutomaticRotate(bool enabled) { automaticRotate = enabled; }
void WSprite::setRect(const eng::Rect& rect) { touchRect = rect; }

// With no rectangle set, a 100 x 40 sprite anchored at (0.5, 0.5) gives origin (-50, -20) and size
// 100 x 40.
eng::Rect WSprite::getRect() {
    if (!touchRect.isZero()) return touchRect;
    const eng::Size& size = getContentSize();
    const eng::Vec2& anchor = getAnchorPoint();
    return eng::Rect(-size.width * anchor.x, -size.height * anchor.y, size.width, size.height);
}

void WSprite::setPosition(eng::Vec2 point) {
    // The bearing runs from the old position to the new one, so it must be taken before the move.
    if (automaticRotate) setRotation(WSupport::getDirectionByRotate(getPosition(), point));
    // Through the node's virtual setter, so a subclass that overrides it still sees the move.
    static_cast<eng::Node*>(this)->setPosition(static_cast<const eng::Vec2&>(point));
}

// At x = 200, with width 100 and anchor 0.5, the edges are 150 and 250.
float WSprite::getPositionX1() const { return getPositionX() - getContentSize().width * getAnchorPoint().x; }
float WSprite::getPositionX2() const { return getPositionX() + getContentSize().width * (1.f - getAnchorPoint().x); }
float WSprite::getPositionY1() const { return getPositionY() - getContentSize().height * getAnchorPoint().y; }
float WSprite::getPositionY2() const { return getPositionY() + getContentSize().height * (1.f - getAnchorPoint().y); }

// Walks up until there is no parent. It does not ask whether the root is a running scene, so a
// detached sprite with nothing hidden above it counts as visible.
bool WSprite::isVisibleInScene() const {
    for (const eng::Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}
