// ENG_CHECK: a failed check logs where and why and yields false; a debug
// build stops there unless a test expects the failure.
#include <gtest/gtest.h>

#include "engine/Check.h"
#include "support/TestSupport.h"

namespace {

int refuseNegative(int value) {
    if (!ENG_CHECK(value >= 0, "negative value %d refused", value)) return 0;
    return value;
}

TEST(CheckTest, APassingCheckIsSilentAndAFailingOneLogsAndFallsBack) {
    testing_support::LogCapture capture;
    // While this object lives, a failed check is counted and the program goes on; it must exist
    // before the failing call or a debug build would stop there.
    eng::ExpectCheckFailures expected;
    EXPECT_EQ(refuseNegative(4), 4);
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(expected.count(), 0);

    EXPECT_EQ(refuseNegative(-3), 0);
    ASSERT_EQ(capture.lines().size(), 1u);
    const std::string& line = capture.lines().front();
    EXPECT_NE(line.find("check failed: value >= 0"), std::string::npos) << line;
    EXPECT_NE(line.find("CheckTest.cpp:"), std::string::npos) << line;
    EXPECT_NE(line.find("negative value -3 refused"), std::string::npos) << line;
    EXPECT_EQ(expected.count(), 1);
}

TEST(CheckTest, TheConditionIsEvaluatedOnce) {
    eng::ExpectCheckFailures expected;
    int calls = 0;
    // False on the first call and true after it, so a second evaluation would show in the count.
    auto once = [&calls] { return ++calls > 1; };
    EXPECT_FALSE(ENG_CHECK(once(), "first call"));
    EXPECT_EQ(calls, 1);
}

TEST(CheckTest, AnUnexpectedFailureStopsADebugBuild) {
    testing_support::LogCapture capture;
    // No ExpectCheckFailures is in place, so a debug build must die with this text on stderr; with
    // NDEBUG defined the macro just runs the call.
    EXPECT_DEBUG_DEATH(refuseNegative(-1), "negative value -1 refused");
}

}  // namespace
