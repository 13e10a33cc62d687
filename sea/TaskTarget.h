#pragma once
// One target of a quest: how many of what must be done, and how far along it is.

#include <cstdint>

class TaskTarget {
public:
    // What a target counts.
    enum Type : int32_t {
        kCatchFish = 1,  // catch fish of kind `id`
        kUseItem = 2,    // use support item `id`
        kFireLaser = 3,  // fire the laser cannon
        kSpend = 4,      // spend money or coins; the amounts add up
    };

    static TaskTarget createTask(int32_t quantity, int32_t id, int32_t type);
    void initTask(int32_t quantity, int32_t id, int32_t type);

    int32_t getQuantity() const { return quantity; }
    int32_t getID() const { return id; }
    int32_t getType() const { return type; }
    int32_t getCurrentQuantity() const { return currentQuantity; }
    void setCurrentQuantity(int32_t value) { currentQuantity = value; }

    bool operator==(const TaskTarget&) const = default;

private:
    int32_t quantity = 0;
    int32_t id = 0;
    int32_t type = 0;
    int32_t currentQuantity = 0;
};
