/*
 * Turns a touch on one sprite into a choice of 0 or 1. The listener made at creation forwards to
 * the ccTouch methods: the began step decides whether the touch is claimed, and the ended step
 * maps the release point to a half and runs the stored callback.
 */
#include "toolkit/TabButton.h"

#include "engine/Director.h"

TabButton* TabButton::createButton(const std::string& name) {
    return eng::makePooledWith<TabButton>([&](TabButton& tab) {
        if (!tab.init()) return false;
        tab.setFrame(name, true);
        eng::TouchListener* listener = eng::TouchListener::create();
        TabButton* self = &tab;
        listener->onTouchBegan = [self](eng::Touch* t, eng::Event* e) {
            // Holds the button for the length of the call, in case a handler drops its last other
            // reference.
            eng::RefPtr<TabButton> keep(self);
            return self->ccTouchBegan(t, e);
        };
        listener->onTouchMoved = [self](eng::Touch* t, eng::Event* e) {
            eng::RefPtr<TabButton> keep(self);
            self->ccTouchMoved(t, e);
        };
        listener->onTouchEnded = [self](eng::Touch* t, eng::Event* e) {
            eng::RefPtr<TabButton> keep(self);
            self->ccTouchEnded(t, e);
        };
        // Copies the handler, so it has to follow the assignment of onTouchEnded.
        listener->onTouchCancelled = listener->onTouchEnded;
        listener->setSwallowTouches(true);
        eng::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, &tab);
        tab.touchListener = listener;
        tab.enableTouchArea(true);
        tab.wireReach();
        return true;
    });
}

TabButton::TabButton() = default;
TabButton::~TabButton() = default;

void TabButton::setOnTouch(std::function<void(int)> callback) { onTouch = std::move(callback); }

namespace {
eng::Rect contentBox(const eng::Node& node) {
    const eng::Size& size = node.getContentSize();
    const eng::Vec2& anchor = node.getAnchorPoint();
    // Measured from the anchor to match convertTouchToNodeSpaceAR: a 100-wide picture anchored at
    // 0.5 spans -50 to 50.
    return eng::Rect(-size.width * anchor.x, -size.height * anchor.y, size.width, size.height);
}
}  // namespace

bool TabButton::takesTouchesNow() const {
    // Only the direct parent's visibility counts here.
    const eng::Node* parent = getParent();
    return parent && parent->isVisible() && isVisible();
}

bool TabButton::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    if (!takesTouchesNow()) return false;
    // The picture is tested in node space, while the touch area is given the touch's own location.
    return contentBox(*this).containsPoint(convertTouchToNodeSpaceAR(touch)) || inTouchArea(touch->getLocation());
}

void TabButton::ccTouchMoved(eng::Touch*, eng::Event*) {}

void TabButton::ccTouchEnded(eng::Touch* touch, eng::Event*) {
    const eng::Vec2 p = convertTouchToNodeSpaceAR(touch);
    const bool inside = contentBox(*this).containsPoint(p);
    if ((!inside && !inTouchArea(touch->getLocation())) || !onTouch) return;
    const float halfWidth = getContentSize().width / 2.f;
    // Runs a copy, so the callback may replace onTouch while it executes. With a centred anchor, x
    // = -20 reports 0, and x = 0 or 30 reports 1.
    std::function<void(int)> callback = onTouch;
    // The left half (and the area left of it) reports 0; the left edge itself counts as the right segment.
    callback(p.x < 0.f && p.x != -halfWidth ? 0 : 1);
}
