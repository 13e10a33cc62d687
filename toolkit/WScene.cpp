/*
 * Gives a scene optional touch, key and accelerometer input. The register methods create a
 * listener, attach it to the scene and keep a reference; events then reach the scene's handlers,
 * where the touch ones pass them on to callbacks if set. Those references are what unregisterTouch
 * and the destructor use to take listeners off the dispatcher.
 */
#include "toolkit/WScene.h"

#include "engine/Director.h"
#include "toolkit/TouchWiring.h"

using wtouch::dispatcher;

WScene* WScene::create() { return eng::makePooled<WScene>(); }

// The size is read once, at construction, so the Director must already have its view size by then.
WScene::WScene() : visibleSize(eng::Director::instance().getVisibleSize()) {}

WScene::~WScene() {
    // A scene that never ran was never cleaned up: its listeners must not outlive it.
    for (eng::EventListener* listener : {static_cast<eng::EventListener*>(touchListener.get()),
                                         static_cast<eng::EventListener*>(multiTouchListener.get()),
                                         static_cast<eng::EventListener*>(keyListener.get()),
                                         static_cast<eng::EventListener*>(accelerationListener.get())}) {
        // The listeners' lambdas hold a plain pointer to this scene, so one left on the dispatcher
        // would call into a destroyed object.
        if (listener) dispatcher().removeEventListener(listener);
    }
}

bool WScene::init() { return true; }

void WScene::onAcceleration(eng::Acceleration*, eng::Event*) {}
void WScene::onPurchaseResultCallback(int, int) {}
void WScene::onKeyBack() {}

bool WScene::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    if (touchBeganCallback) return touchBeganCallback(touch, event);
    // Without a callback the touch is left unclaimed.
    return false;
}
void WScene::onTouchMoved(eng::Touch* touch, eng::Event* event) {
    if (touchMovedCallback) touchMovedCallback(touch, event);
}
void WScene::onTouchEnded(eng::Touch* touch, eng::Event* event) {
    if (touchEndedCallback) touchEndedCallback(touch, event);
}
void WScene::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event) {
    // The callback gets its own copy of the list, though the pointers in it refer to the same
    // touches.
    if (touchesBeganCallback) touchesBeganCallback(std::vector<eng::Touch*>(touches), event);
}
void WScene::onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event* event) {
    if (touchesMovedCallback) touchesMovedCallback(std::vector<eng::Touch*>(touches), event);
}
void WScene::onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event) {
    if (touchesEndedCallback) touchesEndedCallback(std::vector<eng::Touch*>(touches), event);
}

void WScene::registerTouch(bool swallow) {
    // With false the scene is not retained while a handler runs. The helper also drops a
    // multi-touch listener first, and a repeated call does not change swallow.
    wtouch::registerSingle<false>(this, touchListener, multiTouchListener, swallow);
}

void WScene::registerMultiTouch() { wtouch::registerMulti<false>(this, touchListener, multiTouchListener); }

// Key and acceleration listeners are not affected.
void WScene::unregisterTouch() { wtouch::unregisterBoth(touchListener, multiTouchListener); }

bool WScene::isRegisteredTouch() const { return touchListener || multiTouchListener; }

void WScene::registerKeyback() {
    // A second listener would make onKeyBack run twice for one key release.
    if (keyListener) return;
    eng::KeyboardListener* listener = eng::KeyboardListener::create();
    listener->onKeyReleased = [this](eng::KeyCode key, eng::Event*) {
        // Escape and ScrollLock count as Back too, and the action comes on release rather than on
        // press.
        if (key == eng::KeyCode::Back || key == eng::KeyCode::Escape || key == eng::KeyCode::ScrollLock) onKeyBack();
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    keyListener = listener;
}

void WScene::registerAcceleration() {
    if (accelerationListener) return;
    // Switches the accelerometer on before the listener is added; a repeated call returns above
    // and does neither.
    dispatcher().setAccelerometerEnabled(true);
    eng::AccelerationListener* listener =
        eng::AccelerationListener::create([this](eng::Acceleration* a, eng::Event* e) { onAcceleration(a, e); });
    dispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    accelerationListener = listener;
}

void WScene::replaceScene(eng::Scene* scene) {
    // A null scene is ignored and the current one keeps running.
    if (scene) eng::Director::instance().replaceScene(scene);
}

// Both sound methods do nothing with the name they are given.
void WScene::playEffect(const std::string&) {}
void WScene::playBackground(const std::string&) {}
