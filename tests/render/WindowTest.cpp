// The window/context helper and the renderer on every kind of context it can make.

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/ClippingNode.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace render_test {
namespace {

class WindowTest : public RenderTest {
protected:
    // A 32 x 24 picture (the fixture's four quadrants) with a shade that an inverted mask over
    // the right half keeps off the picture's right side.
    static eng::RefPtr<eng::Node> shadedPicture() {
        EXPECT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist"));
        eng::RefPtr<eng::Node> root = eng::Node::create();
        eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("turned.png");
        s->setAnchorPoint(eng::Vec2(0, 0));
        s->setScale(4.f);
        root->addChild(s);
        eng::Texture2D* white = eng::Texture2D::createFromPixels(1, 1, {255, 255, 255, 255}, "white");
        eng::Sprite* mask = eng::Sprite::createWithTexture(white);
        mask->setAnchorPoint(eng::Vec2(0, 0));
        mask->setPosition(16, 0);
        mask->setScale(16, 24);
        eng::ClippingNode* clip = eng::ClippingNode::create(mask);
        clip->setInverted(true);
        clip->addChild(eng::LayerColor::create(eng::Color4B{0, 0, 0, 255}, 32, 24));
        root->addChild(clip);
        return root;
    }
    // One 32 x 24 frame of the node, read back.
    static Frame drawnFrame(eng::GlRenderer& renderer, const eng::RefPtr<eng::Node>& root) {
        renderer.beginFrame(32, 24, eng::Size(32, 24));
        root->visit(renderer, eng::Affine::identity(), 255);
        renderer.endFrame();
        Frame f;
        EXPECT_TRUE(renderer.readPixels(f.rgba, f.width, f.height));
        return f;
    }
    // A 32 x 24 offscreen window with a context of that kind.
    static bool openWindow(eng::GlWindow& window, eng::GlProfile profile) {
        window.setProfile(profile);
        if (window.create("profile", 32, 24, false, false)) return true;
        ADD_FAILURE() << "no context of this kind on this machine";
        return false;
    }
};

TEST_F(WindowTest, EveryContextKindDrawsTheSamePicture) {
    eng::RefPtr<eng::Node> root = shadedPicture();

    for (eng::GlProfile profile : {eng::GlProfile::Es2, eng::GlProfile::DesktopCompat, eng::GlProfile::DesktopCore}) {
        SCOPED_TRACE(int(profile));
        eng::GlWindow window;
        if (!openWindow(window, profile)) continue;
        EXPECT_EQ(window.profile(), profile);
        EXPECT_EQ(window.drawableSize().width, 32);
        EXPECT_EQ(window.drawableSize().height, 24);
        EXPECT_GE(window.stencilBits(), 8);
        std::unique_ptr<eng::GlRenderer> renderer = eng::GlRenderer::create();
        ASSERT_NE(renderer, nullptr);
        EXPECT_TRUE(renderer->hasStencil());
        renderer->beginFrame(32, 24, eng::Size(32, 24));
        root->visit(*renderer, eng::Affine::identity(), 255);
        renderer->endFrame();
        Frame f;
        ASSERT_TRUE(renderer->readPixels(f.rgba, f.width, f.height));
        EXPECT_TRUE(near(f.atUp(8, 18), {0, 0, 0, 255}));     // red quadrant under the shade
        EXPECT_TRUE(near(f.atUp(24, 18), {0, 255, 0, 255}));  // green, in the hole
        EXPECT_TRUE(near(f.atUp(24, 6), {255, 255, 255, 255}));
        EXPECT_EQ(renderer->lastFrame().drawCalls, 3u);
        renderer.reset();
        window.destroy();
        EXPECT_FALSE(window.isOpen());
    }
    // The shared window still works afterwards.
    const Frame f = draw(root, 32, 24);
    EXPECT_TRUE(near(f.atUp(24, 18), {0, 255, 0, 255}));
}

// Set up as in a browser (nothing asked of the context before the first frame), the renderer
// draws what it draws when it asks, on every kind of context; its checks come when the second
// frame begins. Told the wrong dialect, it finds its shaders broken there and stops drawing.
TEST_F(WindowTest, ChecksLeftForAfterTheFirstFrameDrawTheSamePictures) {
    eng::RefPtr<eng::Node> root = shadedPicture();
    for (eng::GlProfile profile : {eng::GlProfile::Es2, eng::GlProfile::DesktopCompat, eng::GlProfile::DesktopCore}) {
        SCOPED_TRACE(int(profile));
        eng::GlWindow window;
        if (!openWindow(window, profile)) continue;
        Frame asked;
        {
            std::unique_ptr<eng::GlRenderer> renderer = eng::GlRenderer::create();
            ASSERT_NE(renderer, nullptr);
            asked = drawnFrame(*renderer, root);
        }
        LogCapture log;
        eng::GlSetup setup;
        setup.checkAfterFirstFrame = true;
        setup.profile = profile;
        setup.stencilBits = window.stencilBits();
        std::unique_ptr<eng::GlRenderer> renderer = eng::GlRenderer::create(setup);
        ASSERT_NE(renderer, nullptr);
        EXPECT_TRUE(renderer->hasStencil());
        const Frame first = drawnFrame(*renderer, root);
        EXPECT_FALSE(renderer->setupChecked());
        EXPECT_EQ(log.count("GlRenderer: "), 0);
        const Frame second = drawnFrame(*renderer, root);
        EXPECT_TRUE(renderer->setupChecked());
        EXPECT_FALSE(renderer->setupFailed());
        EXPECT_EQ(log.count("GlRenderer: "), 1);  // the context's description, once checked
        EXPECT_EQ(first.rgba, asked.rgba);
        EXPECT_EQ(second.rgba, asked.rgba);
        EXPECT_TRUE(near(first.atUp(8, 18), {0, 0, 0, 255}));     // under the shade
        EXPECT_TRUE(near(first.atUp(24, 18), {0, 255, 0, 255}));  // in the mask's hole
        renderer.reset();

        // Desktop shaders on an ES context (Mesa's desktop contexts take GLSL ES 1.0 as well).
        if (profile != eng::GlProfile::Es2) continue;
        setup.profile = eng::GlProfile::DesktopCompat;
        renderer = eng::GlRenderer::create(setup);
        ASSERT_NE(renderer, nullptr);
        drawnFrame(*renderer, root);
        EXPECT_FALSE(renderer->setupFailed());
        renderer->beginFrame(32, 24, eng::Size(32, 24));
        EXPECT_TRUE(renderer->setupFailed());
        EXPECT_EQ(log.count("does not compile"), 1);
        EXPECT_EQ(log.count("cannot run the renderer"), 1);
        root->visit(*renderer, eng::Affine::identity(), 255);
        renderer->endFrame();
        EXPECT_EQ(renderer->lastFrame().drawCalls, 0u);
        Frame none;
        EXPECT_FALSE(renderer->readPixels(none.rgba, none.width, none.height));
    }
}

// The browser host hands the first frame's pictures to the renderer as soon as it has its
// context: they go up then, once, and the frame draws what it would have drawn uploading them.
TEST_F(WindowTest, PicturesUploadedBeforeTheFirstFrameGoUpOnceAndDrawTheSame) {
    eng::RefPtr<eng::Node> root = shadedPicture();
    eng::GlWindow window;
    if (!openWindow(window, eng::GlProfile::Es2)) return;
    eng::Texture2D* page = eng::SpriteFrameCache::instance().getSpriteFrameByName("turned.png")->getTexture();
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->getPixels().empty());  // taken in, as the host does before
    eng::GlSetup setup;
    setup.checkAfterFirstFrame = true;
    setup.profile = eng::GlProfile::Es2;
    setup.stencilBits = window.stencilBits();
    std::unique_ptr<eng::GlRenderer> renderer = eng::GlRenderer::create(setup);
    ASSERT_NE(renderer, nullptr);
    renderer->uploadNow(page);
    const std::size_t up = renderer->textureMemory().bytes;
    EXPECT_EQ(up, std::size_t(page->getPixelsWide()) * std::size_t(page->getPixelsHigh()) * 4);
    renderer->uploadNow(page);  // already up
    EXPECT_EQ(renderer->textureMemory().bytes, up);
    const Frame first = drawnFrame(*renderer, root);
    // The mask's white picture went up in the frame; the page did not go up again.
    EXPECT_EQ(renderer->textureMemory().bytes, up + 4);
    const Frame second = drawnFrame(*renderer, root);
    renderer.reset();

    std::unique_ptr<eng::GlRenderer> uploading = eng::GlRenderer::create();
    ASSERT_NE(uploading, nullptr);
    const Frame asked = drawnFrame(*uploading, root);
    EXPECT_EQ(first.rgba, asked.rgba);
    EXPECT_EQ(second.rgba, asked.rgba);
    EXPECT_TRUE(near(first.atUp(24, 18), {0, 255, 0, 255}));
}

TEST_F(WindowTest, ReadPixelsNeedsAFinishedFrameAndBadSizesAreRefused) {
    eng::GlRenderer& r = Gl::get().renderer();
    r.beginFrame(8, 8, eng::Size(8, 8));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_FALSE(r.readPixels(rgba, w, h));  // mid-frame
    r.endFrame();
    EXPECT_TRUE(r.readPixels(rgba, w, h));
    // Four bytes per pixel, 256 in all; the vector was empty before, so the read must size it.
    EXPECT_EQ(rgba.size(), std::size_t(8 * 8 * 4));

    LogCapture log;
    eng::GlWindow bad;
    // A zero width alone is enough for a refusal, as the height of 10 is valid.
    EXPECT_FALSE(bad.create("bad", 0, 10, false, false));
    EXPECT_FALSE(bad.isOpen());
    EXPECT_EQ(log.count("GlWindow"), 1);
    // The shared context is made current again so that later tests draw into it, whatever the
    // refused window did to the current one.
    Gl::get().window().makeCurrent();
}

}  // namespace
}  // namespace render_test
