#pragma once
// Shared pieces of the render tests: one small offscreen GL window for the
// whole program, drawing a node tree into it, reading pixels back, and
// catching log lines.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/GlWindow.h"

namespace render_test {

inline const std::string kFixtures = std::string(CORALNEST_FIXTURES_DIR) + "/render";

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
std::ostream& operator<<(std::ostream& out, const Rgba& c);

// A frame read back from the renderer; (x, y) from the top-left pixel.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Rgba at(int x, int y) const;
    // Same pixel addressed with y up from the bottom row, like design units on a 1:1 frame.
    Rgba atUp(int x, int y) const { return at(x, height - 1 - y); }
};

// Colour components equal within `tolerance` (linear filtering and rounding).
::testing::AssertionResult near(const Rgba& actual, const Rgba& expected, int tolerance = 2);

// Records every log line while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return lines_; }
    // Lines containing `part`.
    int count(const std::string& part) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

// The program's one GL window (created on first use, 160x96 pixels).
class Gl {
public:
    static Gl& get();
    eng::GlRenderer& renderer() { return *renderer_; }
    eng::GlWindow& window() { return window_; }
    bool ok() const { return renderer_ != nullptr; }
    // Draws `root` (visited with the identity transform) in a viewport of
    // width x height pixels showing `design` units, and reads the frame back.
    Frame draw(eng::Node* root, int width, int height, eng::Size design = {});

private:
    Gl();
    eng::GlWindow window_;
    std::unique_ptr<eng::GlRenderer> renderer_;
};

// Base fixture: clean engine, fixture search path, texture decoding on.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Draws into a width x height frame with 1 design unit per pixel.
    Frame draw(eng::Node* root, int width, int height);
    // Saves a frame as PNG under $CORALNEST_RENDER_DUMP (when set) for a look by eye.
    void dump(const Frame& frame, const std::string& name);
};

}  // namespace render_test
