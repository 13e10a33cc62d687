// The flower particle emitter: its settings, emission, world-space trails,
// the shared random generator and drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "RenderTestSupport.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "support/TestSupport.h"

namespace render_test {
namespace {

// Keeps what the nodes hand over instead of drawing it.
struct QuadRecorder : eng::Renderer {
    // Each drawQuad call appends four vertices but one blend mode and one texture, so quad i owns
    // vertices 4i to 4i + 3 and blends.size() is the number of quads drawn.
    std::vector<eng::QuadVertex> vertices;
    std::vector<eng::BlendMode> blends;
    std::vector<eng::Texture2D*> textures;
    void beginFrame(int, int, const eng::Size&) override {}
    void drawQuad(eng::Texture2D* t, const eng::QuadVertex c[4], eng::BlendMode b) override {
        vertices.insert(vertices.end(), c, c + 4);
        blends.push_back(b);
        textures.push_back(t);
    }
    void beginStencilWrite(float) override {}
    void beginStencilTest(bool) override {}
    void endStencil() override {}
    void endFrame() override {}
    bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    // Averages the four corners, so the result does not depend on how the quad is turned or sized.
    // The index is not checked and must be below blends.size().
    eng::Vec2 centre(std::size_t quad) const {
        eng::Vec2 sum;
        for (std::size_t k = 0; k < 4; ++k) sum += eng::Vec2(vertices[quad * 4 + k].x, vertices[quad * 4 + k].y);
        return sum * 0.25f;
    }
};

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::resetEngine();
        scene_ = eng::Scene::create();
        eng::Director::instance().runWithScene(scene_);
        testing_support::stepFrames(1);
    }
    void TearDown() override { testing_support::resetEngine(); }
    // The caller gets a plain pointer while the scene holds the node, so it must not be used after
    // the node has been removed from its parent.
    eng::ParticleSystem* flower(eng::Vec2 at) {
        eng::ParticleSystem* p = eng::ParticleSystem::createFlower();
        p->setPosition(at);
        scene_->addChild(p);
        return p;
    }
    eng::Scene* scene_ = nullptr;
};

TEST_F(ParticleTest, FlowerHasTheClassicSettings) {
    eng::ParticleSystem* p = eng::ParticleSystem::createFlower();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTotalParticles(), 250);
    EXPECT_FLOAT_EQ(p->getLife(), 4.f);
    EXPECT_FLOAT_EQ(p->getLifeVar(), 1.f);
    // The rate is the total divided by the mean life, 62.5 particles a second, so the pool is
    // filled in about one life.
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 250.f / 4.f);
    EXPECT_FLOAT_EQ(p->getStartColor().r, 0.5f);
    EXPECT_FLOAT_EQ(p->getStartColor().a, 1.f);
    EXPECT_FLOAT_EQ(p->getEndColor().r, 0.f);
    EXPECT_FLOAT_EQ(p->getEndColor().a, 1.f);
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getTexture(), nullptr);
}

TEST_F(ParticleTest, EmitsAtItsRateOnlyOnceRunningAndStaysWithinReach) {
    eng::ParticleSystem* idle = eng::ParticleSystem::createFlower();
    // This emitter never gets a parent, so the RefPtr holds it through the stepped frames and its
    // count can still be read afterwards.
    eng::RefPtr<eng::ParticleSystem> keep(idle);
    eng::ParticleSystem* p = flower({400, 240});
    p->setEmissionRate(20);
    testing_support::stepFrames(60);  // one second
    // 20 a second over one second gives 20, with one to spare for rounding at frame borders. The
    // shortest life is 4 - 1 = 3 seconds, so no particle has died yet.
    EXPECT_NEAR(p->getParticleCount(), 20, 1);
    EXPECT_EQ(idle->getParticleCount(), 0);
    // Speed is 80 +- 10, the radial pull is inward and the sideways push 15:
    // after a second none can be farther than 90 + 15 / 2.
    QuadRecorder recorder;
    p->visit(recorder, eng::Affine::identity(), 255);
    // One quad for each live particle is required first, so that the loop below is known to cover
    // all of them.
    ASSERT_EQ(recorder.blends.size(), std::size_t(p->getParticleCount()));
    for (std::size_t i = 0; i < recorder.blends.size(); ++i) EXPECT_LE(recorder.centre(i).distance({400, 240}), 97.5f);
}

TEST_F(ParticleTest, ParticlesStayWhereTheyWereEmittedWhenTheEmitterMoves) {
    eng::ParticleSystem* p = flower({100, 240});
    p->setEmissionRate(30);
    p->setLife(3.f);
    // With no variance each particle lives exactly 3 seconds. The 30 + 10 frames stepped before
    // the count is compared are only two thirds of a second, so none can die and the count must
    // match exactly.
    p->setLifeVar(0.f);
    testing_support::stepFrames(30);
    const int early = p->getParticleCount();
    // Half a second at 30 a second should give about 15 particles.
    ASSERT_GT(early, 10);
    p->setPosition(700, 240);
    // Stopping before the next step matters: a frame stepped while still active would emit at x =
    // 700. Particles already out keep moving and ageing.
    p->stopSystem();
    testing_support::stepFrames(10);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), early);

    // Drawn in world space: all quads stay near x = 100, none near the emitter's new place.
    QuadRecorder recorder;
    scene_->visit(recorder, eng::Affine::identity(), 255);
    ASSERT_EQ(recorder.blends.size(), std::size_t(early));
    for (std::size_t i = 0; i < recorder.blends.size(); ++i) {
        EXPECT_EQ(recorder.blends[i], eng::BlendMode::Additive);
        EXPECT_NE(recorder.textures[i], nullptr);  // the default dot
        // The oldest particle has flown for about 0.67 seconds, so at a top speed of 90 it is some
        // 60 units out, well under 100, while the emitter is now 600 units away.
        EXPECT_LT(std::abs(recorder.centre(i).x - 100.f), 100.f);
    }

    // Every particle is gone once its life has run out, and no new one comes.
    testing_support::stepFrames(200);
    // 200 frames are about 3.3 seconds, longer than the fixed life of 3.
    EXPECT_EQ(p->getParticleCount(), 0);
}

TEST_F(ParticleTest, SameSeedGivesTheSameParticles) {
    auto run = [&] {
        // Seeding again at the start of each run puts the shared generator back to the same point
        // before the new emitter draws from it.
        srand48(1234);
        eng::ParticleSystem* p = flower({400, 240});
        testing_support::stepFrames(45);
        QuadRecorder recorder;
        p->visit(recorder, eng::Affine::identity(), 255);
        // The emitter has to leave the scene once recorded. Left in, it would go on drawing random
        // numbers during the second run and shift the sequence.
        p->removeFromParent();
        double total = 0;
        // The weight on x makes swapped coordinates change the sum. Both runs add in the same
        // order, so the doubles can be compared exactly.
        for (const eng::QuadVertex& v : recorder.vertices) total += v.x * 3.0 + v.y + v.r;
        return total;
    };
    const double first = run();
    const double second = run();
    // Guards against two runs that match only because neither drew anything.
    EXPECT_NE(first, 0.0);
    EXPECT_EQ(first, second);
}

TEST_F(ParticleTest, LimitsAndResetHoldWhateverTheCallerAsks) {
    eng::ParticleSystem* p = flower({400, 240});
    p->setTotalParticles(5);
    p->setEmissionRate(1000);
    testing_support::stepFrames(30);
    // Half a second at 1000 a second asks for 500 particles, and the limit of 5 holds them back.
    EXPECT_EQ(p->getParticleCount(), 5);
    p->setTotalParticles(-4);
    EXPECT_EQ(p->getTotalParticles(), 0);
    // Lowering the limit drops the live particles at once, with no frame stepped in between.
    EXPECT_EQ(p->getParticleCount(), 0);
    p->setTotalParticles(1 << 30);
    EXPECT_LE(p->getTotalParticles(), 10000);
    p->stopSystem();
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 0);
    // The emitter is active with a high rate here, so only the refusal of negative and NaN time
    // steps keeps the count at 0.
    p->update(-1.f);
    p->update(std::nanf(""));
    EXPECT_EQ(p->getParticleCount(), 0);
}

class ParticleRenderTest : public RenderTest {};

TEST_F(ParticleRenderTest, FlowerDrawsSoftAdditiveDotsInOneCall) {
    eng::Scene* scene = eng::Scene::create();
    eng::Director::instance().runWithScene(scene);
    testing_support::stepFrames(1);
    eng::ParticleSystem* p = eng::ParticleSystem::createFlower();
    p->setPosition(80, 48);
    scene->addChild(p);
    // Seeded before the first emission so that the picture is the same on each run.
    srand48(99);
    testing_support::stepFrames(30);
    ASSERT_GT(p->getParticleCount(), 10);
    const Frame f = Gl::get().draw(scene, 160, 96, eng::Size(160, 96));
    dump(f, "particles");
    EXPECT_EQ(Gl::get().renderer().lastFrame().drawCalls, 1u);
    // The single draw call must still carry one quad for each particle, so nothing was dropped to
    // reach it.
    EXPECT_EQ(Gl::get().renderer().lastFrame().quads, unsigned(p->getParticleCount()));
    int lit = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 160; ++x) lit += f.at(x, y).r + f.at(x, y).g + f.at(x, y).b > 30 ? 1 : 0;
    EXPECT_GT(lit, 100);
    // The corner is about 93 units from the emitter at (80, 48), while after half a second a
    // particle's centre is at most about 47 away.
    EXPECT_TRUE(near(f.at(0, 0), {0, 0, 0, 255}));  // far corner untouched
}

}  // namespace
}  // namespace render_test
