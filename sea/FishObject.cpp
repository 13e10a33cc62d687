/*
 * Fills the table of fish kinds while the program loads and looks kinds up by number. Records from
 * createFishObject are pooled and reference counted, while the table runs the same initFishObject
 * on records it holds in place. Lookups turn the 1-based kind into an index and still give an
 * answer for a number outside the table.
 */
#include "sea/FishObject.h"

#include <cmath>
#include <limits>

#include "engine/Log.h"

FishObject* FishObject::createFishObject(int money, float speed, int countFrameSwim, int countFrameDead) {
    return eng::makePooledWith<FishObject>(
        [&](FishObject& record) { return record.initFishObject(money, speed, countFrameSwim, countFrameDead); });
}

bool FishObject::initFishObject(int money_, float speed_, int countFrameSwim_, int countFrameDead_) {
    money = money_;
    speed = speed_;
    countFrameSwim = countFrameSwim_;
    countFrameDead = countFrameDead_;
    heath = 0;
    return true;
}

eng::RefPtr<FishObject> FishObject::copy() const {
    return eng::RefPtr<FishObject>(createFishObject(money, speed, countFrameSwim, countFrameDead));
}

void FishObject::setHeath(float value) {
    if (std::isnan(value)) {
        heath = 0;
        return;
    }
    // float(INT_MAX) rounds up to 2^31, which itself does not fit.
    constexpr float kTooBig = 2147483648.f;
    // Out-of-range values, infinities included, must not reach the cast below, where the
    // conversion would be undefined. The lower test is strict because -2^31 itself still fits an
    // int.
    if (value >= kTooBig) {
        heath = std::numeric_limits<int>::max();
    } else if (value < -kTooBig) {
        heath = std::numeric_limits<int>::min();
    } else {
        heath = static_cast<int>(value);
    }
}

FishKindTable::FishKindTable() {
    struct Row {
        int money;
        float speed;
        int swim;
        int dead;
    };
    // Row order is the kind number, and fishCatchBase follows the same order, so a row inserted
    // here renumbers every kind after it.
    static constexpr Row rows[kFishKindCount] = {
        {1, 110.f, 12, 6},  {4, 100.f, 12, 3}, {7, 90.f, 12, 3},  {10, 90.f, 10, 3}, {15, 80.f, 11, 6},
        {20, 60.f, 12, 4},  {30, 50.f, 8, 3},  {40, 40.f, 19, 5}, {50, 50.f, 6, 4},  {60, 60.f, 8, 4},
        {100, 60.f, 11, 5}, {0, 60.f, 12, 4},  {0, 60.f, 14, 6},
    };
    for (int i = 0; i < kFishKindCount; ++i) {
        records[i].initFishObject(rows[i].money, rows[i].speed, rows[i].swim, rows[i].dead);
    }
}

const FishObject& FishKindTable::operator[](int kind) const {
    if (!isKind(kind)) {
        ENG_LOG("fish kind %d is not in the kind table, using kind 1", kind);
        return records[0];
    }
    return records[kind - 1];
}

const FishKindTable fishKindTable;

int getFishCatchBase(int kind) {
    if (!FishKindTable::isKind(kind)) return 0;
    return fishCatchBase[kind - 1];
}

int fishDeadFirstFrame(int kind, const FishObject& record) {
    if (kind == 7 || kind == 9 || kind == 13) return 1;
    // Dying frames are numbered straight after the swimming ones: kind 1 swims with 12 frames, so
    // it starts dying at frame 13.
    return record.getCountFrameSwim() + 1;
}
