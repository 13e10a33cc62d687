#pragma once
// An integer drawn as a row of digit pictures from a sprite sheet whose frames
// are named by a format with one "%d" (frames 0-9 the digits, 10 the prefix of
// the signed form, 11 the separator of the two-number form). The node's
// position is the left end of the row at the digits' vertical centre; callers
// centre it with getWidth(). It can count up to a larger value in half a second.

#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

class NumberSprite : public eng::Node {
public:
    // Seconds a count-up takes.
    static constexpr float kCountSeconds = 0.5f;
    // Gap between the prefix picture and the digits of the signed form.
    static constexpr float kSignGap = 10.f;
    static constexpr int kSignFrame = 10;
    static constexpr int kSeparatorFrame = 11;

    // The formats are borrowed: pass string constants that outlive the node.
    static NumberSprite* createNumberSprite(int digitCount, const char* positiveFormat, const char* negativeFormat);
    NumberSprite();
    ~NumberSprite() override;
    bool initNumberSprite(int digitCount, const char* positiveFormat, const char* negativeFormat);

    // Plain form: the digits of the value truncated toward zero (callers pass values >= 0).
    void insertNumber(float value);
    // Signed form: the prefix picture, a 10-point gap, then the digits of |value|.
    void insertNumber(float value, bool flag);
    void insertNumber(int value, bool flag) { insertNumber(static_cast<float>(value), flag); }
    void insertNumber(double value, bool flag) { insertNumber(static_cast<float>(value), flag); }
    // Two-number form: first, separator, second with at least two digits (frame index d + 1).
    void insertNumber(int first, int second);

    // Counts the shown value up to `target` in half a second; never counts down.
    void countTo(float target);
    void setDestiny(float target);
    // Run at every count request, before anything else.
    void setOnCount(std::function<void()> callback);
    int getNumber() const;
    float getWidth() const;
    // Tints the digit pictures (not the node, not the prefix).
    void setColor(const eng::Color3B& color) override;
    void fadeOut(float seconds);
    // Counts to zero over `seconds`, flickering, then detaches itself.
    void countDown(float seconds);
    // Removes itself from its parent and its children, with clean-up.
    void detachSelf();

    // The per-frame step of a count-up.
    void startCountto(float dt);

    // --- inspection ---
    int getDigitCount() const { return digitCount; }
    const std::vector<eng::RefPtr<eng::Sprite>>& getDigitSprites() const { return digitSprites; }
    eng::Sprite* getSignSprite() const { return signSprite.get(); }
    float getExactNumber() const { return number; }
    int getDestiny() const { return destiny; }
    bool isCounting() const { return counting; }

private:
    void countDownStep(float dt);
    // Shows frame (format, index) on a slot; false when the frame is missing.
    bool showFrame(eng::Sprite* slot, const char* format, int index);
    // Puts a slot's centre at the running width and grows the width by the slot's width.
    void place(eng::Sprite* slot);

    std::vector<eng::RefPtr<eng::Sprite>> digitSprites;
    int digitCount = 0;
    const char* positiveFormat = "";
    const char* negativeFormat = "";
    eng::RefPtr<eng::Sprite> signSprite;
    float width = 0.f;
    float number = 0.f;
    int destiny = 0;
    float countStart = 0.f;
    float countTimeLeft = 0.f;
    float countDownTime = 0.f;
    float countDownSeconds = 0.f;  // the whole count-down's length
    bool counting = false;
    std::function<void()> onCount;
};
