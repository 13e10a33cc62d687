/*
 * Checks the quests that TaskGame::getTask builds from a number. The remainder by 11 picks the
 * pattern, and the pass, capped at 20, multiplies the target quantities. One parameterized test
 * compares whole rows, and the plain tests cover separate instances, negative numbers and the
 * building of single targets and quests.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "sea/TaskGame.h"

namespace {

// The fields stand in the argument order of TaskTarget::createTask, so {60, 1, 1} reads like
// createTask(60, 1, 1).
struct Target {
    int quantity, id, type;
};

struct QuestRow {
    // Split as 11 times a count plus a pattern: 215 = 19 * 11 + 6 is pattern 6 on pass 20, so its
    // quantities 5 and 10 become 100 and 200.
    int n;
    std::vector<Target> targets;
    // Mostly grows with the pass: pattern 6 pays 200 at n = 6 and 4000 at n = 215. Pattern 9
    // expects 500 times the pass less one, hence 499, 999 and 9999, and pattern 0 stays at 1.
    int bonus;
    bool isCoin;
};

class QuestTable : public ::testing::TestWithParam<QuestRow> {};

TEST_P(QuestTable, TargetsAndRewardMatchTheRow) {
    const QuestRow& row = GetParam();
    auto quest = TaskGame::getTask(row.n);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->getBonus(), row.bonus);
    EXPECT_EQ(quest->isCoin(), row.isCoin);
    const auto& targets = quest->getArrayTask();
    // Must stop the test on a mismatch, because the loop indexes both lists by the same i.
    ASSERT_EQ(targets.size(), row.targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(targets[i].getQuantity(), row.targets[i].quantity);
        EXPECT_EQ(targets[i].getID(), row.targets[i].id);
        EXPECT_EQ(targets[i].getType(), row.targets[i].type);
        EXPECT_EQ(targets[i].getCurrentQuantity(), 0);
    }
}

// Pass c: 1 for 0..10, 2 for 11..21, 19 for 198..208, 20 from 209 on.
INSTANTIATE_TEST_SUITE_P(
    Quests, QuestTable,
    ::testing::Values(QuestRow{0, {{60, 1, 1}}, 1, false}, QuestRow{1, {{30, 3, 1}}, 100, true},
                      QuestRow{2, {{3, 9, 1}, {1, 3, 2}}, 1, false}, QuestRow{3, {{40, 2, 1}, {1, 2, 2}}, 100, true},
                      QuestRow{4, {{1, 13, 1}, {1, 1, 2}}, 1, false}, QuestRow{5, {{1, 12, 1}, {1, 1, 3}}, 1, false},
                      QuestRow{6, {{5, 8, 1}, {10, 7, 1}}, 200, true}, QuestRow{7, {{50, 4, 1}, {300, 7, 4}}, 1, false},
                      QuestRow{8, {{30, 5, 1}, {30, 6, 1}}, 1, false}, QuestRow{9, {{2, 13, 1}, {2, 12, 1}}, 499, true},
                      QuestRow{10, {{10, 10, 1}, {5, 11, 1}}, 1, false}, QuestRow{11, {{120, 1, 1}}, 1, false},
                      QuestRow{20, {{4, 13, 1}, {4, 12, 1}}, 999, true},
                      // 208 = 18 * 11 + 10: pattern 10 on pass 19.
                      QuestRow{208, {{190, 10, 1}, {95, 11, 1}}, 19, false},
                      // 209 = 19 * 11: pattern 0 on pass 20, the reward stays 1 coin.
                      QuestRow{209, {{1200, 1, 1}}, 1, false}, QuestRow{215, {{100, 8, 1}, {200, 7, 1}}, 4000, true},
                      QuestRow{216, {{1000, 4, 1}, {6000, 7, 4}}, 20, false},
                      QuestRow{229, {{40, 13, 1}, {40, 12, 1}}, 9999, true},
                      // Far beyond the cap the pass stays 20: 1000000 = 90909 * 11 + 1.
                      QuestRow{1000000, {{600, 3, 1}}, 2000, true}),
    [](const ::testing::TestParamInfo<QuestRow>& row) { return "n" + std::to_string(row.param.n); });

TEST(QuestTableTest, SameNumberGivesEqualButSeparateQuests) {
    auto a = TaskGame::getTask(7);
    auto b = TaskGame::getTask(7);
    // Compares addresses, so two null results also stop the test here, before anything is
    // dereferenced.
    ASSERT_NE(a.get(), b.get());
    EXPECT_EQ(a->getArrayTask(), b->getArrayTask());
    // Changing one quest after the equality check shows that the targets are not shared between
    // the two.
    a->getArrayTask()[0].setCurrentQuantity(12);
    EXPECT_EQ(a->getArrayTask()[0].getCurrentQuantity(), 12);
    EXPECT_EQ(b->getArrayTask()[0].getCurrentQuantity(), 0);
}

// In C++ -5 % 11 is -5, which is no pattern index, so negative numbers need this rule of their
// own: they give the quest of n = 0.
TEST(QuestTableTest, NegativeNumberFallsBackToTheFirstQuest) {
    auto quest = TaskGame::getTask(-5);
    ASSERT_NE(quest, nullptr);
    ASSERT_EQ(quest->getArrayTask().size(), 1u);
    EXPECT_EQ(quest->getArrayTask()[0], TaskTarget::createTask(60, 1, 1));
    EXPECT_EQ(quest->getBonus(), 1);
}

TEST(TaskTargetTest, CreateStartsProgressAtZeroAndInitResetsIt) {
    TaskTarget target = TaskTarget::createTask(30, 5, TaskTarget::kCatchFish);
    EXPECT_EQ(std::make_tuple(target.getQuantity(), target.getID(), target.getType(), target.getCurrentQuantity()),
              std::make_tuple(30, 5, 1, 0));
    // Progress is made non-zero first; otherwise the zero expected after initTask would prove
    // nothing.
    target.setCurrentQuantity(29);
    target.initTask(2, 3, TaskTarget::kUseItem);
    EXPECT_EQ(std::make_tuple(target.getQuantity(), target.getID(), target.getType(), target.getCurrentQuantity()),
              std::make_tuple(2, 3, 2, 0));
}

TEST(TaskGameTest, CreateTaskCopiesTheTargetsInOrder) {
    std::vector<TaskTarget> targets = {TaskTarget::createTask(1, 2, 1), TaskTarget::createTask(3, 4, 4)};
    auto quest = TaskGame::createTask(77, true, targets);
    EXPECT_EQ(quest->getBonus(), 77);
    EXPECT_TRUE(quest->isCoin());
    EXPECT_EQ(quest->getArrayTask(), targets);
}

}  // namespace
