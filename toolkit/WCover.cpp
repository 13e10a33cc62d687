/*
 * Tries each pair of rectangles and stops at the first hit; an empty list on either side gives
 * false.
 */
#include "toolkit/WCover.h"

#include "toolkit/WRect.h"

bool WCover::intersectsRect(const std::vector<eng::Rect>& rects) const {
    for (const eng::Rect& mine : getRects()) {
        const WRect a(mine);
        for (const eng::Rect& other : rects) {
            if (a.intersectsRect(WRect(other))) return true;
        }
    }
    return false;
}

// Goes through the virtual list version, so overriding that one covers both.
bool WCover::intersectsRect(const eng::Rect& rect) const { return intersectsRect(std::vector<eng::Rect>{rect}); }
