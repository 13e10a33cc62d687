/*
 * Runs a button's press and release: pictures, optional animation and tap callback. onTouchBegan
 * shows the pressed state and claims the touch; onTouchEnded undoes it and calls onTouchFunc if
 * the touch is still on the button. In one-click mode the press itself runs the release path. The
 * press and release effects switch on the same effectType, so each case in one needs its
 * counterpart in the other.
 */
#include "toolkit/WButtonSprite.h"

#include "engine/Action.h"

namespace {
// The built-in amounts used when the effect value is left at 1.0.
float amountOr(float value, float builtIn) { return value == 1.f ? builtIn : value; }

// The bounce after a release: over, under and settle are multiples of the pressed scale k.
eng::Action* bounceBack(float base, float k, float over, float under, float settle) {
    // The four steps run one after another for 0.27 seconds in total and finish at base exactly,
    // whatever the factors are.
    return eng::Sequence::create(eng::ScaleTo::create(0.1f, base * k * over),
                                 eng::ScaleTo::create(0.08f, base * k * under),
                                 eng::ScaleTo::create(0.06f, base * k * settle), eng::ScaleTo::create(0.03f, base));
}

// Moves the button up (direction +1) or down (-1) by the effect's share of its height.
void shift(WButtonSprite& button, float direction, float value) {
    // The move is immediate and relative, 8 units for a height of 80 with the built-in amount.
    // Press and release cancel out only while the effect, its value and the height stay the same
    // between them.
    button.WSprite::setPosition(button.getPosition() +
                                eng::Vec2(0.f, direction * amountOr(value, 0.1f) * button.getContentSize().height));
}

// A new press or release takes over from the one still running.
void runEffect(WButtonSprite& button, eng::Action* action) {
    if (!action) return;
    // Only the action with this tag is stopped, so other actions on the button keep running.
    // Without the stop, a quick release would compete with the unfinished press animation.
    button.stopActionByTag(WButtonSprite::kEffectActionTag);
    action->setTag(WButtonSprite::kEffectActionTag);
    button.runAction(action);
}
}  // namespace

WButtonSprite* WButtonSprite::create(const std::string& normal, const std::string& pressed) {
    return eng::makePooledWith<WButtonSprite>([&](WButtonSprite& button) {
        if (!button.init()) return false;
        button.setFrame(normal, pressed, true);
        button.registerTouch();
        return true;
    });
}

WButtonSprite::WButtonSprite() = default;
WButtonSprite::~WButtonSprite() = default;

void WButtonSprite::setFrame(const std::string& normal, const std::string& pressed, bool isFrame) {
    // Remembered because later picture changes look the names up again and must use the same
    // source.
    isFromSheet = isFrame;
    frameNames[0] = normal;
    frameNames[1] = pressed.empty() ? normal : pressed;
    WSprite::setFrame(normal, isFrame);
}

void WButtonSprite::reverseFrame() {
    // Only the names are swapped; isSecondFrame keeps its value.
    std::swap(frameNames[0], frameNames[1]);
    WSprite::setFrame(frameNames[0], isFromSheet);
}

void WButtonSprite::setEffect(int type, float value) {
    effectType = type;
    effectValue = value;
}

void WButtonSprite::enableOneClick(bool enabled) {
    WSprite::enableOneClick(enabled);
    if (enabled) {
        // Cleared because one-click mode has no separate press phase to animate. Switching the
        // mode off does not bring the earlier effect back.
        effectType = kEffectNone;
        effectValue = 1.f;
    }
}

void WButtonSprite::enableChangeFrame(bool enabled) { changeFrame = enabled; }
void WButtonSprite::enableReverse(bool enabled) { reverse = enabled; }
bool WButtonSprite::isFrameFirst() const { return !isSecondFrame; }

void WButtonSprite::setScale(float scale) {
    // Press and release targets are multiples of this stored value, not of the scale the button
    // happens to have in mid-animation.
    baseScale = scale;
    WSprite::setScale(scale);
}

bool WButtonSprite::_isTouched(eng::Touch* touch) { return WSprite::_isTouched(touch); }

bool WButtonSprite::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    // Recorded before the checks, so it changes even for a touch the button turns down.
    touchBeganPosition = touch->getLocation();
    if (!isTouchable()) return false;
    if (!oneClick) {
        if (!_isTouched(touch)) return false;
        if (changeFrame) WSprite::setFrame(frameNames[1], isFromSheet);
        startPressEffect();
        return true;
    }
    // Fires at once and leaves the touch unclaimed, so the release is not seen again.
    if (_isTouched(touch)) onTouchEnded(touch, event);
    return false;
}

void WButtonSprite::onTouchEnded(eng::Touch* touch, eng::Event*) {
    touchEndedPosition = touch->getLocation();
    // Runs before the touchable check, so a button disabled while held still returns to rest. It
    // also comes before the hit test below, which therefore sees a moved button back in its
    // original place.
    startReleaseEffect();
    if (!isTouchable()) return;
    // changeFrame wins over reverse. Both start out true, so toggling needs
    // enableChangeFrame(false) first.
    if (changeFrame) {
        WSprite::setFrame(frameNames[0], isFromSheet);
    } else if (reverse) {
        WSprite::setFrame(isSecondFrame ? frameNames[0] : frameNames[1], isFromSheet);
        isSecondFrame = !isSecondFrame;
    }
    // The pictures and the effect are already restored here, so leaving now holds back only the
    // callback.
    if (isDragOverNonSwallowing()) return;
    if (_isTouched(touch) && onTouchFunc) {
        // Calling a copy lets the callback replace onTouchFunc without destroying the function
        // being run.
        std::function<void()> callback = onTouchFunc;
        callback();
    }
}

void WButtonSprite::startPressEffect() {
    const float v = effectValue;
    const float b = baseScale;
    eng::Action* action = nullptr;
    switch (effectType) {
        case kEffectGrow:
        case kEffectGrowBounce: action = eng::ScaleTo::create(0.1f, b * amountOr(v, 1.05f)); break;
        case kEffectShrink:
        case kEffectShrinkBounce: action = eng::ScaleTo::create(0.1f, b * amountOr(v, 0.95f)); break;
        // The move effects return at once because shift has already done the work and there is no
        // action to run.
        case kEffectMoveUp: shift(*this, 1.f, v); return;
        case kEffectMoveDown: shift(*this, -1.f, v); return;
        case kEffectTint:
            action = eng::TintTo::create(0.1f, eng::Color3B::GRAY.r, eng::Color3B::GRAY.g, eng::Color3B::GRAY.b);
            break;
        case kEffectFlip: action = eng::Rotate3DTo::create(0.1f, 0.f, 180.f, 0.f); break;
        default: return;
    }
    runEffect(*this, action);
}

void WButtonSprite::startReleaseEffect() {
    const float v = effectValue;
    const float b = baseScale;
    eng::Action* action = nullptr;
    switch (effectType) {
        case kEffectGrow:
        case kEffectShrink: action = eng::ScaleTo::create(0.1f, b); break;
        // At base scale 1 with the built-in amount, the bounce goes through 0.8075, 1.045 and
        // 0.9025 before it reaches 1.
        case kEffectGrowBounce: action = bounceBack(b, amountOr(v, 0.95f), 0.85f, 1.1f, 0.95f); break;
        // The mirror image of the case above: 1.2075, 0.945 and 1.1025, then 1.
        case kEffectShrinkBounce: action = bounceBack(b, amountOr(v, 1.05f), 1.15f, 0.9f, 1.05f); break;
        case kEffectMoveUp: shift(*this, -1.f, v); return;
        case kEffectMoveDown: shift(*this, 1.f, v); return;
        case kEffectTint: action = eng::TintTo::create(0.1f, 255, 255, 255); break;
        case kEffectFlip: action = eng::Rotate3DTo::create(0.1f, 0.f, 0.f, 0.f); break;
        default: return;
    }
    runEffect(*this, action);
}
