/*
 * Turns digit strings into money text, steps a point along a line and tests for substrings,
 * keeping no state between calls. getMoneyShort cuts the string first and leaves the dots to
 * getMoneyDot, while changeDestiny takes its length from getDistance.
 */
#include "toolkit/TERNSupport.h"

#include <cmath>

std::string TERNSupport::getMoneyDot(const std::string& digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    int taken = 0;
    for (std::size_t i = digits.size(); i-- > 0;) {
        out.insert(out.begin(), digits[i]);
        // The i > 0 test keeps a dot off the front: "123456" becomes "123.456".
        if (++taken % 3 == 0 && i > 0) out.insert(out.begin(), '.');
    }
    return out;
}

std::string TERNSupport::getMoneyShort(const std::string& digits) {
    const std::size_t n = digits.size();
    if (n <= 6) return getMoneyDot(digits);
    // The cut does not round: "1999999" keeps "1999" and becomes "1.999 K".
    if (n <= 9) return getMoneyDot(digits.substr(0, n - 3)) + " K";
    if (n <= 12) return getMoneyDot(digits.substr(0, n - 6)) + " M";
    return getMoneyDot(digits.substr(0, n - 9)) + " B";
}

eng::Vec2 TERNSupport::changeDestiny(float x1, float y1, float x2, float y2, float step) {
    const float distance = getDistance(x1, y1, x2, y2);
    if (distance == 0.f) return eng::Vec2(x1, y1);
    // From (0, 0) toward (3, 4) with step 10, distance is 5 and t is 2, giving (6, 8).
    const float t = step / distance;
    return eng::Vec2(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
}

float TERNSupport::getDistance(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

bool TERNSupport::checkContain(const std::string& text, const std::string& part) {
    if (part.empty()) return true;
    if (part.size() > text.size()) return false;
    return text.find(part) != std::string::npos;
}
