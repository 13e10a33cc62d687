/*
 * Draws whole numbers with a fixed row of picture slots, made once at init and hidden until used.
 * The insertNumber forms restart the running width at zero, fill slots from left to right and hide
 * those they do not need. countTo and countDown schedule steps that change the stored number bit
 * by bit and redraw it through the plain form. Both steps finish by clearing all callbacks of the
 * node, not just their own.
 */
#include "toolkit/NumberSprite.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "toolkit/NameFormat.h"
#include "toolkit/WSupport.h"

namespace {

// More slots than any counter needs; guards against a runaway digit count.
constexpr int kMaxDigits = 32;
constexpr const char* kCountKey = "number-count";
constexpr const char* kCountDownKey = "number-count-down";

// The value truncated toward zero, kept inside what a long long holds.
long long truncated(float value) {
    // NaN and infinity become 0. The 9.0e18 limits lie inside the long long range, so the cast is
    // defined and the signed form can negate the result without overflow.
    if (!std::isfinite(value)) return 0;
    const double t = std::trunc(static_cast<double>(value));
    if (t >= 9.0e18) return 9000000000000000000LL;
    if (t <= -9.0e18) return -9000000000000000000LL;
    return static_cast<long long>(t);
}

// The limits are compared as integers because INT_MAX has no exact float: it would round up to
// 2147483648 and let that value through to the cast.
int truncatedInt(float value) {
    const long long t = truncated(value);
    if (t > INT_MAX) return INT_MAX;
    if (t < INT_MIN) return INT_MIN;
    return static_cast<int>(t);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

NumberSprite* NumberSprite::createNumberSprite(int digitCount, const char* positiveFormat, const char* negativeFormat) {
    return eng::makePooledWith<NumberSprite>(
        [&](NumberSprite& node) { return node.initNumberSprite(digitCount, positiveFormat, negativeFormat); });
}

NumberSprite::NumberSprite() = default;

// The scheduled lambdas hold a bare this, so they must not outlive the node.
NumberSprite::~NumberSprite() { unscheduleAllCallbacks(); }

bool NumberSprite::initNumberSprite(int count, const char* positive, const char* negative) {
    if (!eng::Node::init()) return false;
    // showFrame builds a std::string from the format, which is undefined for a null pointer, so
    // null is replaced here. A null negative format reuses the positive one.
    positiveFormat = positive ? positive : "";
    negativeFormat = negative ? negative : positiveFormat;
    if (count < 0 || count > kMaxDigits) {
        ENG_LOG("number display: %d digits asked for, using %d", count, count < 0 ? 0 : kMaxDigits);
        count = count < 0 ? 0 : kMaxDigits;
    }
    for (int i = 0; i < count; ++i) {
        eng::Sprite* slot = eng::Sprite::create();
        if (!slot) return false;
        slot->setVisible(false);
        addChild(slot);
        digitSprites.emplace_back(slot);
    }
    digitCount = count;
    signSprite.reset();
    counting = false;
    return true;
}

// On a missing picture this returns before touching the slot, which keeps its old picture and
// size; hiding it is left to the caller.
bool NumberSprite::showFrame(eng::Sprite* slot, const char* format, int index) {
    const std::string name = formatName(format, index);
    if (!WSupport::checkTextureCache(name, true)) return false;
    slot->setSpriteFrame(eng::SpriteFrameCache::instance().getSpriteFrameByName(name));
    return true;
}

// Call this after showFrame, since it reads the width of the picture now on the slot. Two pictures
// 20 wide get their centres at 10 and 30 and leave the running width at 40.
void NumberSprite::place(eng::Sprite* slot) {
    const float w = slot->getContentSize().width;
    slot->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    slot->setPosition(eng::Vec2(width + w / 2.f, 0.f));
    slot->setVisible(true);
    width += w;
}

void NumberSprite::insertNumber(float value) {
    width = 0.f;
    const std::string text = std::to_string(truncated(value));
    for (int k = 0; k < digitCount; ++k) {
        eng::Sprite* slot = digitSprites[k].get();
        // Character k belongs to slot k, so 12345 in three slots shows 123. A minus sign uses up
        // its slot, which is hidden and adds no width.
        const bool shown =
            k < static_cast<int>(text.size()) && isDigit(text[k]) && showFrame(slot, positiveFormat, text[k] - '0');
        if (shown) {
            place(slot);
        } else {
            slot->setVisible(false);
        }
    }
    // The fraction is kept though only whole digits show; the counting steps add up amounts that
    // may be smaller than 1.
    number = value;
}

void NumberSprite::insertNumber(float value, bool) {
    width = 0.f;
    number = value;
    const long long whole = truncated(value);
    const std::string text = std::to_string(whole < 0 ? -whole : whole);
    // The format follows the value before truncation, so -0.5 uses the negative pictures with the
    // digit 0.
    const char* format = value >= 0.f ? positiveFormat : negativeFormat;
    if (!signSprite) {
        // The prefix keeps its first picture for the node's whole life.
        signSprite = eng::Sprite::create();
        if (!signSprite) return;
        showFrame(signSprite.get(), format, kSignFrame);
        addChild(signSprite.get());
    }
    const float signWidth = signSprite->getContentSize().width;
    signSprite->setPositionX(signWidth / 2.f);
    signSprite->setVisible(true);
    // With a prefix 20 wide, its centre is at 10 and the digits start at 30.
    width = signWidth + kSignGap;
    for (int k = 0; k < digitCount; ++k) {
        eng::Sprite* slot = digitSprites[k].get();
        if (k >= static_cast<int>(text.size())) {
            slot->setVisible(false);
            continue;
        }
        // Placed by its previous picture's width, before the new picture is set.
        const float w = slot->getContentSize().width;
        slot->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        slot->setPosition(eng::Vec2(width + w / 2.f, 0.f));
        slot->setVisible(true);
        if (showFrame(slot, format, text[k] - '0')) {
            width += slot->getContentSize().width;
        } else {
            slot->setVisible(false);
        }
    }
}

// The stored number is left alone, so getNumber still gives the earlier value. For 3 and 7 the
// slots show 3, the separator, 0 and 7, using frames 4, 11, 1 and 8; k runs on across both lay
// calls.
void NumberSprite::insertNumber(int first, int second) {
    width = 0.f;
    int k = 0;
    auto lay = [&](const std::string& text) {
        for (char c : text) {
            if (k >= digitCount) return;
            eng::Sprite* slot = digitSprites[k++].get();
            if (isDigit(c) && showFrame(slot, positiveFormat, c - '0' + 1)) {
                place(slot);
            } else {
                slot->setVisible(false);
            }
        }
    };
    lay(std::to_string(first));
    if (k < digitCount) {
        eng::Sprite* separator = digitSprites[k++].get();
        if (showFrame(separator, positiveFormat, kSeparatorFrame)) {
            place(separator);
        } else {
            separator->setVisible(false);
        }
        std::string tail = std::to_string(second);
        if (tail.size() == 1) tail = "0" + tail;
        lay(tail);
    }
    for (; k < digitCount; ++k) digitSprites[k]->setVisible(false);
}

void NumberSprite::countTo(float target) {
    destiny = truncatedInt(target);
    if (onCount) {
        // May re-aim destiny (the play scene points it at the current money).
        std::function<void()> callback = onCount;
        callback();
    }
    // A target at or below the current number is shown at once. If a count is already running
    // towards a higher target, nothing new is scheduled and the running step picks up the new
    // destiny.
    if (!counting && static_cast<float>(destiny) > number) {
        counting = true;
        schedule([this](float dt) { startCountto(dt); }, kCountKey, 0.f);
    } else if (static_cast<float>(destiny) <= number) {
        insertNumber(static_cast<float>(destiny));
    }
    // Each request restarts the half second from the present number, also in the middle of a
    // count.
    countStart = number;
    countTimeLeft = kCountSeconds;
}

void NumberSprite::startCountto(float dt) {
    // From 100 to 200, a frame of 0.1 s adds 100 * 0.1 / 0.5 = 20, giving 120.
    number += (static_cast<float>(destiny) - countStart) * dt / kCountSeconds;
    insertNumber(number);
    countTimeLeft -= dt;
    if (countTimeLeft <= 0.f || number >= static_cast<float>(destiny)) {
        counting = false;
        // The last step can overshoot or fall short, so the exact target is written before
        // stopping.
        insertNumber(static_cast<float>(destiny));
        unscheduleAllCallbacks();
        setScaleY(1.f);
    }
}

void NumberSprite::setDestiny(float target) { destiny = truncatedInt(target); }

void NumberSprite::setOnCount(std::function<void()> callback) { onCount = std::move(callback); }

int NumberSprite::getNumber() const { return truncatedInt(number); }

float NumberSprite::getWidth() const { return width; }

void NumberSprite::setColor(const eng::Color3B& color) {
    for (const auto& slot : digitSprites) slot->setColor(color);
}

void NumberSprite::fadeOut(float seconds) {
    for (const auto& slot : digitSprites) slot->runAction(eng::FadeOut::create(seconds));
    if (signSprite) signSprite->runAction(eng::FadeOut::create(seconds));
}

void NumberSprite::countDown(float seconds) {
    countDownTime = seconds;
    countDownSeconds = seconds;
    // A running count-up is stopped first, or both steps would change the number. Clearing
    // counting lets a later countTo schedule its step again.
    unscheduleAllCallbacks();
    counting = false;
    schedule([this](float dt) { countDownStep(dt); }, kCountDownKey, 0.f);
    countStart = number;
}

void NumberSprite::countDownStep(float dt) {
    eng::RefPtr<NumberSprite> keep(this);  // detachSelf may drop the last other reference
    setScaleY(getScaleY() == 1.f ? 1.2f : 1.f);
    const float magnitude = std::fabs(countStart);
    // From 50 over 2 s, a frame of 0.1 s takes off 50 * 0.1 / 2 = 2.5. A length of zero or less
    // takes off everything in the first step.
    const float drop = countDownSeconds > 0.f ? magnitude * dt / countDownSeconds : magnitude;
    const float lowered = std::fabs(number) - drop;
    number = number < 0.f ? -lowered : lowered;
    insertNumber(number);
    countDownTime -= dt;
    // The time left is tested first, so the division never sees zero.
    const bool nextGoesBelowZero = countDownTime <= 0.f || std::fabs(number) - magnitude * dt / countDownTime < 0.f;
    if (truncated(number) == 0 || lowered <= 0.f || nextGoesBelowZero) {
        number = 0.f;
        unscheduleAllCallbacks();
        detachSelf();
    }
}

void NumberSprite::detachSelf() {
    // Leaving the parent may drop the last reference, and the children are still to be removed
    // after that.
    eng::RefPtr<NumberSprite> keep(this);
    removeFromParentAndCleanup(true);
    removeAllChildrenWithCleanup(true);
}
