// A headless run that draws keeps its memory: the offscreen surface ignores
// the swap, so the host itself must make the driver finish each frame, or
// every frame's work stays queued (a quarter of a gigabyte per 2,000 frames
// on Mesa's software renderer).
#include <gtest/gtest.h>

#include <string>

#include "HostRun.h"

using hosttest::runGame;
using hosttest::RunResult;
using hosttest::TempDir;

namespace {

double peakMegabytes(long frames) {
    TempDir dir;
    const RunResult r = runGame({"--headless", "--size", "200x120", "--start", "play", "--frames",
                                 std::to_string(frames), "--timings", "--data-dir", dir.file("d")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::size_t at = r.out.find("timing: peak-rss-mb ");
    EXPECT_NE(at, std::string::npos) << r.out;
    return at == std::string::npos ? 0.0 : std::stod(r.out.substr(at + 20));
}

TEST(HostMemory, ALongDrawnRunPeaksWhereAShortOneDoes) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer holds freed memory in quarantine (hundreds of megabytes),
    // so the peak grows with the run however the game behaves; the optimised
    // build measures this.
    GTEST_SKIP() << "peak memory is not meaningful under AddressSanitizer";
#endif
    const double shortRun = peakMegabytes(300), longRun = peakMegabytes(2400);
    ASSERT_GT(shortRun, 0.0);
    EXPECT_LT(longRun, shortRun + 32.0) << "peak " << shortRun << " MB after 300 frames, " << longRun
                                        << " MB after 2400";
}

}  // namespace
