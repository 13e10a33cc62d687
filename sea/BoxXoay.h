#pragma once
// The prize panel opened by the two special fish. Kind 0 is the spin wheel
// (result: the segment index 0..5 where the spinner stops), kind 1 the four
// treasure chests (result: 1 when the tapped chest holds the treasure, else 0).

#include <functional>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "sea/WheelSegments.h"
#include "toolkit/WButtonSprite.h"
#include "toolkit/WSprite.h"

class BoxXoay : public WSprite {
public:
    enum Kind { kWheel = 0, kChests = 1 };
    // Spinner speeds in degrees per second; accelerations in degrees per
    // second squared, subtracted from the speed each second.
    static constexpr float kStartSpeed = 180.f;
    static constexpr float kFullSpeed = 600.f;
    static constexpr float kSpeedUp = -100.f;
    static constexpr float kSlowDown = 72.f;
    static constexpr int kShuffleSwaps = 70;
    // Tag of the stop button once it may be used.
    static constexpr int kStopReadyTag = 1;

    static BoxXoay* createBox();
    static BoxXoay* createBoxKhoBau();
    BoxXoay();
    ~BoxXoay() override;
    bool initBox();
    bool initBoxKhoBau();

    void setOnResult(std::function<void(int)> callback) { onResult = std::move(callback); }
    // Visible, and its game starts.
    void showBox();
    void hideBox();

    // --- wheel ---
    void startRotation();
    void stopRotaion();
    void enableSlowDown();
    void updateQuay(float dt);

    // --- chests ---
    void startRandom();
    // One shuffle pass, then the next 0.21 s later, until 70 swaps are done.
    void random();
    void chooseItem(WSprite* chest);
    // Where the chest at list index i stands.
    eng::Vec2 chestGridPosition(int index, const WSprite* chest) const;

    int getKind() const { return kind; }
    int getShuffleCount() const { return shuffleCount; }
    const std::vector<eng::RefPtr<WSprite>>& getChests() const { return chests; }
    WButtonSprite* getSpinButton() const { return spinButton; }
    WButtonSprite* getStopButton() const { return stopButton; }
    eng::Sprite* getSpinner() const { return spinner; }
    float getAcceleration() const { return acceleration; }
    float getSpinSpeed() const { return speed; }
    bool isSpinning() const;

private:
    bool initPanel();
    // Runs `then` after `seconds` as one of the panel's own timed steps.
    void after(float seconds, std::function<void()> then);
    void stopOwnTimers();
    // Marks one closed chest as the treasure.
    void markTreasure();

    int kind = kWheel;
    int shuffleCount = 0;
    int shuffleLimit = kShuffleSwaps;
    std::vector<eng::RefPtr<WSprite>> chests;
    WButtonSprite* spinButton = nullptr;  // children of the panel
    WButtonSprite* stopButton = nullptr;
    eng::Sprite* spinner = nullptr;
    std::function<void(int)> onResult;
    float acceleration = 0.f;
    float speed = 0.f;
};
