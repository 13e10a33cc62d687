/*
 * Builds the quest for a given number from a fixed cycle of patterns. The number splits into a
 * pattern and a pass through the cycle, and the pass scales most fish quantities and bonuses. Each
 * pattern then goes through createTask, which takes over the target list and returns a quest owned
 * by the caller.
 */
#include "sea/TaskGame.h"

#include <algorithm>

#include "engine/Log.h"

std::unique_ptr<TaskGame> TaskGame::createTask(int32_t bonus, bool isCoin, std::vector<TaskTarget> targets) {
    auto task = std::make_unique<TaskGame>();
    task->initTask(bonus, isCoin, std::move(targets));
    return task;
}

void TaskGame::initTask(int32_t bonus_, bool isCoin, std::vector<TaskTarget> targets) {
    bonus = bonus_;
    isCoin_ = isCoin;
    arrayTask = std::move(targets);
}

std::unique_ptr<TaskGame> TaskGame::getTask(int n) {
    // The remainder of a negative number is zero or negative in C++, so most negative numbers
    // would land in the default pattern.
    if (n < 0) {
        ENG_LOG("quest number %d is negative, using quest 0", n);
        n = 0;
    }
    const int b = n % kPatternCount;
    // Passes count from 1 and stop growing at kPassCap, which bounds the products below. Quest
    // kPatternCount + 1 is pattern 1 on pass 2: 60 fish of kind 3 for 200 coins.
    const int32_t c = std::min(n / kPatternCount + 1, kPassCap);
    auto catchFish = [](int32_t quantity, int32_t kind) {
        return TaskTarget::createTask(quantity, kind, TaskTarget::kCatchFish);
    };
    auto useItem = [](int32_t item) { return TaskTarget::createTask(1, item, TaskTarget::kUseItem); };

    switch (b) {
        // The only pattern whose bonus stays at 1 while its fish quantity grows.
        case 0: return createTask(1, false, {catchFish(60 * c, 1)});
        case 1: return createTask(100 * c, true, {catchFish(30 * c, 3)});
        case 2: return createTask(c, false, {catchFish(3 * c, 9), useItem(3)});
        case 3: return createTask(100 * c, true, {catchFish(40 * c, 2), useItem(2)});
        case 4: return createTask(c, false, {catchFish(c, 13), useItem(1)});
        case 5: return createTask(c, false, {catchFish(c, 12), TaskTarget::createTask(1, 1, TaskTarget::kFireLaser)});
        case 6: return createTask(200 * c, true, {catchFish(5 * c, 8), catchFish(10 * c, 7)});
        case 7:
            return createTask(c, false, {catchFish(50 * c, 4), TaskTarget::createTask(300 * c, 7, TaskTarget::kSpend)});
        case 8: return createTask(c, false, {catchFish(30 * c, 5), catchFish(30 * c, 6)});
        // Pays 499 on the first pass and 999 on the second.
        case 9: return createTask(500 * c - 1, true, {catchFish(2 * c, 13), catchFish(2 * c, 12)});
        default: return createTask(c, false, {catchFish(10 * c, 10), catchFish(5 * c, 11)});
    }
}
