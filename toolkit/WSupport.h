#pragma once
// Stateless helpers: picture checks before sprites show them, bearings and
// distances, and number texts.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Geometry.h"

class WSupport {
public:
    // A sprite-sheet frame `name` exists; a loose image file of that name is
    // turned into a frame on first use. Logs "Error 'checkTextureCache': <name>" when missing.
    static bool checkTextureCache(const std::string& name, bool log = true);
    // An image file `name` can be loaded. Logs "Error 'checkTextureFile': <name>" when not.
    static bool checkTextureFile(const std::string& name, bool log = true);
    // Frames format(first)..format(last), `delay` seconds each, played once; a
    // missing frame ends the list there. Never null: with no frame at all it is
    // an action of no frames that ends at once, so callers can always run it.
    static eng::Animate* createAnimateFrom(const std::string& format, int first, int last, float delay,
                                           bool log = true);

    // Same edges (right, left, top, bottom), each truncated toward zero.
    static bool equalRect(const eng::Rect& a, const eng::Rect& b);
    // Same x and y, each truncated toward zero.
    static bool equalVec2(const eng::Vec2& a, const eng::Vec2& b);

    // Bearing in degrees from `from` to `to`, clockwise from straight up, -180..180; equal points give 0.
    static float getDirectionByRotate(const eng::Vec2& from, const eng::Vec2& to);
    static float getDirectionByRotate(float x1, float y1, float x2, float y2);
    // The point at bearing `angle` (degrees, clockwise from up) and distance `radius`.
    static eng::Vec2 getPointInCircle(const eng::Vec2& centre, float radius, float angle);
    static eng::Vec2 getPointInCircle(float cx, float cy, float radius, float angle);
    static float countDistance(const eng::Vec2& a, const eng::Vec2& b);
    static float countDistance(float x1, float y1, float x2, float y2);

    // "%d" of the value (2^31 and up print negative).
    static std::string convertIntToString(unsigned value);
    // 1234567 -> "1.234.567".
    static std::string convertMoneyAndAddDot(unsigned value);
    // 12345 -> "12.34K", 123456789 -> "123.45M"; below 10000 plain.
    static std::string convertMoneyAndAddText(unsigned value);
    // Leading integer of the text, 0 when none; out-of-range values stop at the int limits.
    static int convertStringToInt(const std::string& text);
    // count -1: every occurrence, left to right, never inside an inserted `to`;
    // otherwise up to `count` replacements, each searching from the start again.
    static void replaceString(std::string& text, const std::string& from, const std::string& to, int count = -1);
    // A space after every run of n characters without a space.
    static std::string addSpaceInStdString(const std::string& text, int n);
    // "4,5,6" -> {4, 5, 6}; stops at the first item that is not an integer.
    static std::vector<int> convertStringtoVectorInt(const std::string& text);
    // {4, 5, 6} -> "4,5,6," (trailing comma).
    static std::string convertVectorIntToString(const std::vector<uint8_t>& values);
};
