#pragma once
// Base of full-screen scenes: ready-made touch wiring that forwards to
// overridable handlers (or to callback slots), a back-key hook and an
// acceleration hook. Every listener is tied to the scene with scene-graph
// priority, so it leaves with the scene.

#include <functional>
#include <string>
#include <vector>

#include "engine/Events.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

class WScene : public eng::Scene {
public:
    static WScene* create();
    WScene();
    ~WScene() override;

    // Returns true and nothing else: unlike eng::Scene it leaves the content size at zero.
    bool init() override;

    std::function<bool(eng::Touch*, eng::Event*)> touchBeganCallback;
    std::function<void(eng::Touch*, eng::Event*)> touchMovedCallback;
    std::function<void(eng::Touch*, eng::Event*)> touchEndedCallback;
    std::function<void(const std::vector<eng::Touch*>&, eng::Event*)> touchesBeganCallback;
    std::function<void(const std::vector<eng::Touch*>&, eng::Event*)> touchesMovedCallback;
    std::function<void(const std::vector<eng::Touch*>&, eng::Event*)> touchesEndedCallback;

    virtual void onAcceleration(eng::Acceleration* acceleration, eng::Event* event);
    // Hook for purchase results; nothing overrides it.
    virtual void onPurchaseResultCallback(int kind, int amount);
    virtual void onKeyBack();
    // Returns touchBeganCallback's answer, or false (not claimed) without one.
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event);
    virtual void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event);
    virtual void onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event* event);
    virtual void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event);

    // Single touch; a second call keeps the first listener and its swallowing.
    void registerTouch(bool swallow);
    void registerMultiTouch();
    void unregisterTouch();
    bool isRegisteredTouch() const;
    // Back/escape (and scroll-lock) key releases call onKeyBack; only one listener is ever made.
    void registerKeyback();
    void registerAcceleration();
    // Immediate replacement, no transition.
    void replaceScene(eng::Scene* scene);
    // Accept a name and do nothing: scenes play sound through their own operations.
    void playEffect(const std::string& name);
    void playBackground(const std::string& name);

protected:
    eng::Size visibleSize;
    // Subclasses (the play scene) may install their own single-touch listener here.
    eng::RefPtr<eng::TouchListener> touchListener;
    eng::RefPtr<eng::MultiTouchListener> multiTouchListener;
    eng::RefPtr<eng::KeyboardListener> keyListener;
    eng::RefPtr<eng::AccelerationListener> accelerationListener;
};
