#pragma once
// An integer drawn as a row of digit pictures from a sprite sheet whose frames
// are named by a format with one "%d" (frames 0-9 the digits, 10 the prefix of
// the signed form, 11 the separator of the two-number form). The node's
// position is the left end of the row at the digits' vertical centre; callers
// centre it with getWidth(). It can count up to a larger value in half a second.
//
// Values are held as doubles, which carry every 32-bit balance exactly (a float
// stops at 2^24). A display given a box (setBox) keeps its plain form inside it:
// smaller pictures, then a short form (12.3K, 1.2M, 2.1B), then smaller still.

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
    // Frames of the short form: the decimal point and the letters for 10^3, 10^6, 10^9.
    static constexpr int kPointFrame = 12;
    static constexpr int kThousandsFrame = 13;
    static constexpr int kMillionsFrame = 14;
    static constexpr int kBillionsFrame = 15;
    // Below this share of their size the pictures are hard to read: a short form is
    // taken instead when one fits.
    static constexpr float kMinFitScale = 0.7f;

    // Where a boxed row lies against the node's position.
    enum class Align { Left, Centre, Right };

    // The formats are borrowed: pass string constants that outlive the node.
    static NumberSprite* createNumberSprite(int digitCount, const char* positiveFormat, const char* negativeFormat);
    NumberSprite();
    ~NumberSprite() override;
    bool initNumberSprite(int digitCount, const char* positiveFormat, const char* negativeFormat);

    // Plain form: the digits of the value truncated toward zero (callers pass values >= 0).
    void insertNumber(double value);
    // Signed form: the prefix picture, a 10-point gap, then the digits of |value|.
    void insertNumber(double value, bool flag);
    void insertNumber(int value, bool flag) { insertNumber(static_cast<double>(value), flag); }
    // Two-number form: first, separator, second with at least two digits (frame index d + 1).
    void insertNumber(int first, int second);

    // Keeps the plain form at most `width` wide in the parent's units (at the node's
    // scale when the row is drawn) and lays it out against the node's position as
    // `align` says; `shortForm` false only ever shrinks the pictures. A width of 0
    // takes the box away: the row starts at the position, as without one.
    void setBox(float width, Align align = Align::Left, bool shortForm = true);
    float getBoxWidth() const { return boxWidth; }
    // The scale of the digit pictures in the last plain insert (1 unless a box shrank them).
    float getFitScale() const { return fitScale; }
    // The characters the last plain insert drew ("2147483647", "12.3K").
    const std::string& getShownText() const { return shownText; }

    // Counts the shown value up to `target` in half a second; never counts down.
    void countTo(double target);
    void setDestiny(double target);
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
    double getExactNumber() const { return number; }
    int getDestiny() const { return destiny; }
    bool isCounting() const { return counting; }

private:
    void countDownStep(float dt);
    // Shows frame (format, index) on a slot; false when the frame is missing.
    bool showFrame(eng::Sprite* slot, const char* format, int index);
    // Puts a slot's centre at the running width and grows the width by the slot's width.
    void place(eng::Sprite* slot);
    // The text and picture scale the box asks for (the whole digits and 1 without a box).
    void fitToBox(long long whole, std::string& text, float& scale) const;
    // Width of `text` in the plain form's pictures at scale 1; negative when a picture is missing.
    float textWidth(const std::string& text) const;

    std::vector<eng::RefPtr<eng::Sprite>> digitSprites;
    int digitCount = 0;
    const char* positiveFormat = "";
    const char* negativeFormat = "";
    eng::RefPtr<eng::Sprite> signSprite;
    float width = 0.f;
    double number = 0.;
    int destiny = 0;
    double countStart = 0.;
    float countTimeLeft = 0.f;
    float countDownTime = 0.f;
    float countDownSeconds = 0.f;  // the whole count-down's length
    bool counting = false;
    std::function<void()> onCount;
    float boxWidth = 0.f;
    Align boxAlign = Align::Left;
    bool boxShortForm = true;
    float fitScale = 1.f;
    std::string shownText;
};
