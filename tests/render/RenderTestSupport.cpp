/*
 * Draws node trees into one shared offscreen window and hands the pixels back for comparison. The
 * window and renderer are made on the first Gl::get and reused by each later draw, while the
 * fixture resets the engine around each test. A draw begins a frame, visits the root, ends the
 * frame and reads it back; Frame::at and near then judge single pixels. LogCapture stands apart
 * and diverts the engine's log lines for as long as it lives.
 */
#include "RenderTestSupport.h"

#include <cstdlib>
#include <ostream>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "support/TestSupport.h"

namespace render_test {

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

Rgba Frame::at(int x, int y) const {
    // Outside the frame the alpha is -1, which near cannot take for an opaque pixel, so a wrong
    // coordinate or an empty frame fails the check.
    if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1, -1};
    const uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult near(const Rgba& actual, const Rgba& expected, int tolerance) {
    auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not " << expected << " (tolerance " << tolerance << ")";
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the destructor must take it out again. It sets no
    // sink rather than an earlier one, so captures should not be nested.
    eng::setLogSink([this](const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { eng::setLogSink(nullptr); }

int LogCapture::count(const std::string& part) const {
    int n = 0;
    // Counts lines, so a part found twice in one line adds one.
    for (const auto& line : lines_)
        if (line.find(part) != std::string::npos) ++n;
    return n;
}

Gl& Gl::get() {
    // Never torn down: closing the GL driver at exit leaves blocks that the
    // leak checker of sanitizer builds reports against an unloaded library.
    static union Holder {
        Gl gl;
        Holder() : gl() {}
        // A union does not destroy its members, so this empty destructor is what keeps the window
        // alive at exit.
        ~Holder() {}
    } holder;
    return holder.gl;
}

Gl::Gl() {
    // Set before the window is created, and without replacing a driver already chosen in the
    // environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (window_.create("render tests", 160, 96, false, false)) renderer_ = eng::GlRenderer::create();
}

Frame Gl::draw(eng::Node* root, int width, int height, eng::Size design) {
    Frame frame;
    if (!renderer_) return frame;
    window_.makeCurrent();
    if (design.width <= 0) design = eng::Size(float(width), float(height));
    renderer_->beginFrame(width, height, design);
    if (root) root->visit(*renderer_, eng::Affine::identity(), 255);
    renderer_->endFrame();
    // Read before the swap, after which the back buffer's contents are undefined.
    renderer_->readPixels(frame.rgba, frame.width, frame.height);
    window_.swap();
    return frame;
}

void RenderTest::SetUp() {
    testing_support::resetEngine();
    eng::FileUtils::instance().addSearchPath(kFixtures);
    eng::TextureCache::instance().setDecodePixels(true);
    ASSERT_TRUE(Gl::get().ok()) << "no GL context (is SDL_VIDEODRIVER=offscreen available?)";
}

void RenderTest::TearDown() {
    testing_support::resetEngine();
    // Decoding is a switch of the texture cache that the set-up turned on, so it is turned off
    // here for tests with other fixtures.
    eng::TextureCache::instance().setDecodePixels(false);
}

Frame RenderTest::draw(eng::Node* root, int width, int height) { return Gl::get().draw(root, width, height); }

void RenderTest::dump(const Frame& frame, const std::string& name) {
    const char* dir = std::getenv("CORALNEST_RENDER_DUMP");
    if (!dir || !*dir || frame.rgba.empty()) return;
    const std::string path = std::string(dir) + "/" + name + ".png";
    if (!eng::writePng(path, frame.rgba, frame.width, frame.height)) ADD_FAILURE() << "cannot write " << path;
}

}  // namespace render_test
