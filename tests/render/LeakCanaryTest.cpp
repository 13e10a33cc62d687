// Run only by the sanitizer build's own check (tests/sanitizer): a block leaked
// by a program that has made a GL context and drawn with it must still be
// reported at exit. Disabled in every ordinary run.

#include <gtest/gtest.h>

#include <cstring>

#include "RenderTestSupport.h"

namespace render_test {
namespace {

// Not inlined, so that the report names it.
[[gnu::noinline]] void leakAfterDrawing() {
    char* lost = new char[64];
    std::memset(lost, 1, 64);
    lost = nullptr;
}

class LeakCanary : public RenderTest {};

TEST_F(LeakCanary, DISABLED_LeaksOneBlock) {
    const Frame f = draw(nullptr, 8, 8);
    ASSERT_EQ(f.width, 8);
    leakAfterDrawing();
}

}  // namespace
}  // namespace render_test
