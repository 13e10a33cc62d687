#pragma once
// One quest: its targets and its reward. Quest number n is a pure function of n.

#include <cstdint>
#include <memory>
#include <vector>

#include "sea/TaskTarget.h"

class TaskGame {
public:
    // Patterns in one cycle of quests, and the pass from which quantities and
    // rewards stop growing.
    static constexpr int kPatternCount = 11;
    static constexpr int kPassCap = 20;

    static std::unique_ptr<TaskGame> createTask(int32_t bonus, bool isCoin, std::vector<TaskTarget> targets);
    void initTask(int32_t bonus, bool isCoin, std::vector<TaskTarget> targets);

    // A new quest for quest number n (from 0). A negative n, which no saved
    // state should hold, logs and gives quest 0.
    static std::unique_ptr<TaskGame> getTask(int n);

    // True: the reward goes into the money balance; false: into coins.
    bool isCoin() const { return isCoin_; }
    int32_t getBonus() const { return bonus; }
    // The quest's own list, so that progress is written in place.
    std::vector<TaskTarget>& getArrayTask() { return arrayTask; }
    const std::vector<TaskTarget>& getArrayTask() const { return arrayTask; }

private:
    bool isCoin_ = false;
    std::vector<TaskTarget> arrayTask;
    int32_t bonus = 0;
};
