/*
 * Draws numbers by re-picturing a fixed row of sprite slots that is made once at init and never
 * grows. An insert walks the slots left to right with `width` as the running cursor and hides
 * those it does not need. The plain form first lets fitToBox choose the text and the picture
 * scale; the signed and two-number forms ignore the box and draw at scale 1. Count-up and
 * count-down are scheduled steps that change `number` and redraw through the plain form, sharing
 * `countStart` as the value their speed is based on.
 */
#include "toolkit/NumberSprite.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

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
long long truncated(double value) {
    // NaN and infinity become 0 here because casting them, or a double beyond the range, to an
    // integer is undefined. The 9e18 limits lie just inside the long long range, so the signed
    // form can also negate the result without overflow.
    if (!std::isfinite(value)) return 0;
    const double t = std::trunc(value);
    if (t >= 9.0e18) return 9000000000000000000LL;
    if (t <= -9.0e18) return -9000000000000000000LL;
    return static_cast<long long>(t);
}

int truncatedInt(double value) {
    // Clamps in the wide type before narrowing: 3e9 comes out as 2147483647, not as a wrapped
    // negative.
    const long long t = truncated(value);
    if (t > INT_MAX) return INT_MAX;
    if (t < INT_MIN) return INT_MIN;
    return static_cast<int>(t);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The frame of a character of the plain form; -1 for none.
int frameOf(char c) {
    // A minus sign has no frame, so it yields -1: textWidth then reports the text as undrawable
    // and the plain insert hides that slot.
    if (isDigit(c)) return c - '0';
    switch (c) {
        case '.': return NumberSprite::kPointFrame;
        case 'K': return NumberSprite::kThousandsFrame;
        case 'M': return NumberSprite::kMillionsFrame;
        case 'B': return NumberSprite::kBillionsFrame;
        default: return -1;
    }
}

// Short forms of `whole` (at least 1000), most precise first: three significant
// digits, two, then the whole units. Cut off, never rounded up, so a short form
// never claims more than the balance holds: 1999 is 1.99K, 1.9K, 1K.
std::vector<std::string> shortForms(long long whole) {
    struct Unit {
        long long size;
        int zeros;
        char letter;
    };
    // Ordered largest first: the loop stops at the first unit the value reaches, so 1500000 is
    // written in M and never as 1500K.
    static constexpr Unit kUnits[] = {{1000000000LL, 9, 'B'}, {1000000LL, 6, 'M'}, {1000LL, 3, 'K'}};
    std::vector<std::string> out;
    for (const Unit& unit : kUnits) {
        if (whole < unit.size) continue;
        const std::string head = std::to_string(whole / unit.size);
        std::string rest = std::to_string(whole % unit.size);
        // Restores the leading zeros lost by the modulo: 1050000 leaves 50000, padded to "050000",
        // which gives 1.05M rather than 1.5M.
        rest.insert(0, static_cast<std::size_t>(unit.zeros) - rest.size(), '0');
        for (int significant = 3; significant >= 1; --significant) {
            // Digits before the point use up the allowance: 12345 has the head "12", so three
            // significant digits leave one decimal (12.3K) and two leave none (12K).
            const int decimals = std::max(0, significant - static_cast<int>(head.size()));
            std::string fraction = rest.substr(0, static_cast<std::size_t>(decimals));
            while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
            const std::string text = head + (fraction.empty() ? "" : "." + fraction) + unit.letter;
            // Stripped zeros and long heads make neighbouring forms equal, and equal ones are
            // adjacent, so comparing with the last is enough: 1000 gives "1K" once, not three
            // times.
            if (out.empty() || out.back() != text) out.push_back(text);
        }
        break;
    }
    return out;
}

}  // namespace

NumberSprite* NumberSprite::createNumberSprite(int digitCount, const char* positiveFormat, const char* negativeFormat) {
    return eng::makePooledWith<NumberSprite>(
        [&](NumberSprite& node) { return node.initNumberSprite(digitCount, positiveFormat, negativeFormat); });
}

NumberSprite::NumberSprite() = default;

// The scheduled steps capture a bare `this`, so they must not outlive the node.
NumberSprite::~NumberSprite() { unscheduleAllCallbacks(); }

bool NumberSprite::initNumberSprite(int count, const char* positive, const char* negative) {
    if (!eng::Node::init()) return false;
    positiveFormat = positive ? positive : "";
    // A null negative format falls back to the positive one, which therefore has to be settled
    // first.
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
        // The slots are held here as well as in the child list, so the pointers stay valid after
        // detachSelf has removed the children.
        digitSprites.emplace_back(slot);
    }
    digitCount = count;
    signSprite.reset();
    counting = false;
    return true;
}

// On failure the slot keeps its old picture, so the caller has to hide it.
bool NumberSprite::showFrame(eng::Sprite* slot, const char* format, int index) {
    const std::string name = formatName(format, index);
    if (!WSupport::checkTextureCache(name, true)) return false;
    slot->setSpriteFrame(eng::SpriteFrameCache::instance().getSpriteFrameByName(name));
    return true;
}

// Call after showFrame, since the width is read from the current picture. With a 20-wide picture
// at fitScale 0.8 the centre lands 8 past the cursor and the cursor moves on by 16.
void NumberSprite::place(eng::Sprite* slot) {
    slot->setScale(fitScale);
    const float w = slot->getContentSize().width * fitScale;
    slot->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    slot->setPosition(eng::Vec2(width + w / 2.f, 0.f));
    slot->setVisible(true);
    width += w;
}

float NumberSprite::textWidth(const std::string& text) const {
    float total = 0.f;
    for (char c : text) {
        const int index = frameOf(c);
        // One undrawable character rejects the whole text, so a short form is not chosen when its
        // letter or point picture is missing.
        if (index < 0) return -1.f;
        const std::string name = formatName(positiveFormat, index);
        if (!WSupport::checkTextureCache(name, false)) return -1.f;
        total += eng::SpriteFrameCache::instance().getSpriteFrameByName(name)->getOriginalSize().width;
    }
    return total;
}

void NumberSprite::fitToBox(long long whole, std::string& text, float& scale) const {
    text = std::to_string(whole);
    scale = 1.f;
    const float nodeScale = std::fabs(getScaleX());
    if (!(boxWidth > 0.f) || !(nodeScale > 0.f)) return;
    // The box is in the parent's units but the pictures are in the node's: a box of 100 on a node
    // scaled by 2 leaves room for 50.
    const float room = boxWidth / nodeScale;
    // The scale at which `candidate` fits the room, or 0 when it cannot be drawn whole.
    auto scaleFor = [&](const std::string& candidate) {
        // Each character takes one slot, the point and the letter included.
        if (static_cast<int>(candidate.size()) > digitCount) return 0.f;
        const float w = textWidth(candidate);
        if (!(w > 0.f)) return 0.f;
        return w <= room ? 1.f : room / w;
    };
    const std::vector<std::string> shorts =
        boxShortForm && whole >= 1000 ? shortForms(whole) : std::vector<std::string>{};
    std::string last;
    float lastScale = 0.f;
    for (std::size_t i = 0; i <= shorts.size(); ++i) {
        const std::string& candidate = i == 0 ? text : shorts[i - 1];
        const float s = scaleFor(candidate);
        // The first candidate at a readable scale wins, and the full digits come first. With
        // 20-wide digits and letters, a 10-wide point and room for 70, "1234567" needs 0.5 and is
        // passed over, while "1.23M" is 90 wide and is taken at about 0.78.
        if (s >= kMinFitScale) {
            text = candidate;
            scale = s;
            return;
        }
        if (s > 0.f) {
            last = candidate;
            lastScale = s;
        }
    }
    // Nothing fits at a readable size: the shortest form the slots hold, as small as the box needs.
    if (!last.empty()) {
        text = last;
        scale = lastScale;
    }
}

void NumberSprite::insertNumber(double value) {
    width = 0.f;
    // Must run before any slot is placed, because place() reads fitScale.
    fitToBox(truncated(value), shownText, fitScale);
    for (int k = 0; k < digitCount; ++k) {
        eng::Sprite* slot = digitSprites[k].get();
        const int index = k < static_cast<int>(shownText.size()) ? frameOf(shownText[k]) : -1;
        if (index >= 0 && showFrame(slot, positiveFormat, index)) {
            place(slot);
        } else {
            slot->setVisible(false);
        }
    }
    if (boxWidth > 0.f && boxAlign != Align::Left) {
        // The row is built from the left and shifted afterwards, as its width is known only now: a
        // 60-wide row moves by -60 for Right and -30 for Centre.
        const float shift = boxAlign == Align::Right ? -width : -width / 2.f;
        for (const auto& slot : digitSprites) slot->setPositionX(slot->getPositionX() + shift);
    }
    // Keeps the fraction, so the small steps of a count add up instead of being truncated away
    // each frame.
    number = value;
}

// Only stores the settings; the row changes at the next plain insert.
void NumberSprite::setBox(float boxWidthInParent, Align align, bool shortForm) {
    boxWidth = boxWidthInParent > 0.f ? boxWidthInParent : 0.f;
    boxAlign = align;
    boxShortForm = shortForm;
}

void NumberSprite::insertNumber(double value, bool) {
    width = 0.f;
    number = value;
    fitScale = 1.f;
    const long long whole = truncated(value);
    const std::string text = std::to_string(whole < 0 ? -whole : whole);
    const char* format = value >= 0. ? positiveFormat : negativeFormat;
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
    width = signWidth + kSignGap;
    for (int k = 0; k < digitCount; ++k) {
        eng::Sprite* slot = digitSprites[k].get();
        if (k >= static_cast<int>(text.size())) {
            slot->setVisible(false);
            continue;
        }
        // Placed by its previous picture's width, before the new picture is set.
        slot->setScale(1.f);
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

// Leaves `number` untouched, so getNumber() still answers with the value of the last other insert
// or count.
void NumberSprite::insertNumber(int first, int second) {
    width = 0.f;
    fitScale = 1.f;
    int k = 0;
    auto lay = [&](const std::string& text) {
        for (char c : text) {
            if (k >= digitCount) return;
            eng::Sprite* slot = digitSprites[k++].get();
            // Digit 0 takes frame 1 and digit 9 frame 10, so this form needs a sheet numbered
            // differently from the plain form's.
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
        // Pads like seconds on a clock: 3 and 5 fill four slots as 3, separator, 0, 5.
        if (tail.size() == 1) tail = "0" + tail;
        lay(tail);
    }
    for (; k < digitCount; ++k) digitSprites[k]->setVisible(false);
}

void NumberSprite::countTo(double target) {
    destiny = truncatedInt(target);
    if (onCount) {
        // May re-aim destiny (the play scene points it at the current money).
        std::function<void()> callback = onCount;
        callback();
    }
    // Compares `destiny`, not `target`, since the callback may have changed it. When a count is
    // already running no second step is scheduled; the running one goes on from the shown value
    // with a fresh start and time.
    if (!counting && static_cast<double>(destiny) > number) {
        counting = true;
        schedule([this](float dt) { startCountto(dt); }, kCountKey, 0.f);
    } else if (static_cast<double>(destiny) <= number) {
        insertNumber(static_cast<double>(destiny));
    }
    countStart = number;
    countTimeLeft = kCountSeconds;
}

void NumberSprite::startCountto(float dt) {
    // Linear in time: from 100 to 200, a frame of 0.1 s adds 100 * 0.1 / 0.5 = 20.
    number += (static_cast<double>(destiny) - countStart) * static_cast<double>(dt) / kCountSeconds;
    insertNumber(number);
    countTimeLeft -= dt;
    if (countTimeLeft <= 0.f || number >= static_cast<double>(destiny)) {
        counting = false;
        // Lands exactly on the target, whatever the frame times added up to.
        insertNumber(static_cast<double>(destiny));
        unscheduleAllCallbacks();
        setScaleY(1.f);
    }
}

void NumberSprite::setDestiny(double target) { destiny = truncatedInt(target); }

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
    unscheduleAllCallbacks();
    // The cancelled count-up step can no longer clear this flag, and countTo would not schedule a
    // new count while it is set.
    counting = false;
    schedule([this](float dt) { countDownStep(dt); }, kCountDownKey, 0.f);
    countStart = number;
}

void NumberSprite::countDownStep(float dt) {
    eng::RefPtr<NumberSprite> keep(this);  // detachSelf may drop the last other reference
    setScaleY(getScaleY() == 1.f ? 1.2f : 1.f);
    const double magnitude = std::fabs(countStart);
    const double drop = countDownSeconds > 0.f ? magnitude * dt / countDownSeconds : magnitude;
    const double lowered = std::fabs(number) - drop;
    // The step works on the magnitude and puts the sign back, so -50 also moves toward zero.
    number = number < 0. ? -lowered : lowered;
    insertNumber(number);
    countDownTime -= dt;
    // The time test comes first and keeps the division away from a zero or negative remainder.
    const bool nextGoesBelowZero = countDownTime <= 0.f || std::fabs(number) - magnitude * dt / countDownTime < 0.;
    if (truncated(number) == 0 || lowered <= 0. || nextGoesBelowZero) {
        number = 0.;
        unscheduleAllCallbacks();
        detachSelf();
    }
}

void NumberSprite::detachSelf() {
    // Leaving the parent may release the last other reference, and the next call still uses this
    // node.
    eng::RefPtr<NumberSprite> keep(this);
    removeFromParentAndCleanup(true);
    removeAllChildrenWithCleanup(true);
}
