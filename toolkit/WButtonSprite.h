#pragma once
// A button with a normal and a pressed picture and an optional press animation.

#include <array>
#include <string>

#include "toolkit/WSprite.h"

class WButtonSprite : public WSprite {
public:
    // Press animations; any other value does nothing.
    enum Effect {
        kEffectNone = 0,
        kEffectGrow = 1,        // scale up while pressed
        kEffectShrink = 2,      // scale down while pressed
        kEffectGrowBounce = 3,  // as 1, bouncing back on release
        kEffectShrinkBounce = 4,
        kEffectMoveUp = 5,
        kEffectMoveDown = 6,
        kEffectTint = 7,  // grey while pressed
        kEffectFlip = 8,  // turned about the vertical axis while pressed
    };
    // Tag of the press/release animation actions, so a new one replaces the old.
    static constexpr int kEffectActionTag = 0x5e1f;

    // Frames of a loaded sheet; an empty `pressed` uses `normal` for both. Ready for taps.
    static WButtonSprite* create(const std::string& normal, const std::string& pressed);
    WButtonSprite();
    ~WButtonSprite() override;

    using WSprite::setFrame;
    void setFrame(const std::string& normal, const std::string& pressed, bool isFrame);
    // Swaps the two pictures and shows the new normal one.
    void reverseFrame();
    // value 1.0 means the built-in amount of the effect.
    void setEffect(int type, float value);
    // Switching one-click on also clears the press animation.
    void enableOneClick(bool enabled) override;
    // Show the pressed picture while held.
    void enableChangeFrame(bool enabled);
    // Without changeFrame: each tap toggles between the two pictures.
    void enableReverse(bool enabled);
    // The toggle shows the normal picture.
    bool isFrameFirst() const;
    using eng::Node::setScale;
    // The resting scale the press animations return to.
    void setScale(float scale) override;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    bool _isTouched(eng::Touch* touch) override;

    int getEffectType() const { return effectType; }
    float getEffectValue() const { return effectValue; }
    float getBaseScale() const { return baseScale; }
    const std::string& getFrameName(int index) const { return frameNames[index == 0 ? 0 : 1]; }

protected:
    void startPressEffect();
    void startReleaseEffect();

    bool isFromSheet = true;
    int effectType = kEffectNone;
    float baseScale = 1.f;
    float effectValue = 1.f;
    std::array<std::string, 2> frameNames;
    bool changeFrame = true;
    bool isSecondFrame = false;
    bool reverse = true;
};
