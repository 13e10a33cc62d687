#pragma once
// The per-kind record of a fish (reward, swimming speed, frame counts) and the
// table of the thirteen kinds.
//
// The table's records are never changed: every fish sprite swims with its own
// copy and only that copy's hit counter moves.

#include <array>

#include "engine/Ref.h"

class FishObject : public eng::Ref {
public:
    // A pooled record with those values and a hit counter of 0.
    static FishObject* createFishObject(int money, float speed, int countFrameSwim, int countFrameDead);

    FishObject() = default;
    bool initFishObject(int money, float speed, int countFrameSwim, int countFrameDead);

    // An independent record with the same kind values and a hit counter of 0.
    eng::RefPtr<FishObject> copy() const;

    int getMoney() const { return money; }
    // Points per second before any multiplier.
    float getSpeed() const { return speed; }
    int getCountFrameSwim() const { return countFrameSwim; }
    int getCountFrameDead() const { return countFrameDead; }

    // Stored truncated toward zero (2.9 -> 2, -0.5 -> 0); values that are not
    // numbers store 0 and values beyond the int range store its nearest end.
    void setHeath(float value);
    int getHeath() const { return heath; }
    void reset() { heath = 0; }

private:
    int money = 0;
    float speed = 0.f;
    int countFrameSwim = 1;
    int countFrameDead = 1;
    // Nets that covered this fish without catching it.
    int heath = 0;
};

// Kinds are numbered 1..13; there is no kind 0.
constexpr int kFishKindCount = 13;

class FishKindTable {
public:
    FishKindTable();
    FishKindTable(const FishKindTable&) = delete;
    FishKindTable& operator=(const FishKindTable&) = delete;

    static bool isKind(int kind) { return kind >= 1 && kind <= kFishKindCount; }
    // The record of a kind; an unknown kind logs once per call and gives kind 1,
    // so a corrupt kind number never reads outside the table.
    const FishObject& operator[](int kind) const;

private:
    // Held in place for the whole run; nothing else owns them, so their
    // reference count never reaches zero.
    std::array<FishObject, kFishKindCount> records;
};

// Built while the program loads, before any scene exists.
extern const FishKindTable fishKindTable;

// Catch base of each kind, index kind - 1: added to the catch chance of a net.
inline constexpr std::array<int, kFishKindCount> fishCatchBase = {8, 7, 6, 5, 1, 0, -2, -3, -4, -5, -6, -7, -8};

// Catch base of a kind; 0 for a number outside 1..13.
int getFishCatchBase(int kind);

// First frame number of the dying animation: kinds 7, 9 and 13 have no frames
// beyond their swimming frames and replay their first ones.
int fishDeadFirstFrame(int kind, const FishObject& record);
