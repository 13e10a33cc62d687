#pragma once
// Money texts with dot grouping and K/M/B abbreviations, and straight-line
// steps toward a target.

#include <string>

#include "engine/Geometry.h"

class TERNSupport {
public:
    // Groups of three from the right joined by ".": "1234567" -> "1.234.567".
    static std::string getMoneyDot(const std::string& digits);
    // Up to 6 characters grouped; 7-9 " K", 10-12 " M", 13+ " B" with the dropped digits cut off.
    static std::string getMoneyShort(const std::string& digits);
    // The point `step` units from (x1, y1) toward (x2, y2), passing the target
    // when step is longer. Coincident points give (x1, y1): there is no direction to go.
    static eng::Vec2 changeDestiny(float x1, float y1, float x2, float y2, float step);
    static float getDistance(float x1, float y1, float x2, float y2);
    // `part` occurs in `text`; an empty part always does.
    static bool checkContain(const std::string& text, const std::string& part);
};
