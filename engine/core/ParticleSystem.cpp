/*
 * Emits, moves and draws particles as textured quads with additive blending. update() first spawns
 * new ones through emitOne() while the emitter is active, then ages and moves those in particles_,
 * and draw() turns what is left into quads without changing it. Positions are in world space, so
 * particles already out do not follow the node when it moves; draw() maps them back through the
 * node's transform. The vector never grows past total_ by emission, and its order is not kept,
 * because a dead particle's slot is filled with the last one.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Renderer.h"
#include "engine/core/DrawQuad.h"

namespace eng {

namespace {

// Upper bound on particles per emitter, whatever a caller asks for.
constexpr int kMaxParticles = 10000;

// Corners run bottom-left, bottom-right, top-right, top-left, with v growing down the picture. uv_
// and the offsets in draw() use the same order, so a change to one needs a change to all.
const Vec2 kWholeTexture[4] = {{0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}, {0.f, 0.f}};

// -1 .. 1 from the game's one generator (lrand48 gives 0 .. 2^31 - 1).
float randomMinus1To1() { return float(double(lrand48()) / 1073741824.0 - 1.0); }

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Each channel gets its own random draw, so var is a half-width around base. With base 1 and var
// 0.5 the raw range is 0.5 to 1.5, and clamping leaves about half of the results at exactly 1.
Color4F varied(const Color4F& base, const Color4F& var) {
    return Color4F{clamp01(base.r + var.r * randomMinus1To1()), clamp01(base.g + var.g * randomMinus1To1()),
                   clamp01(base.b + var.b * randomMinus1To1()), clamp01(base.a + var.a * randomMinus1To1())};
}

// The picture used when no texture is set: a soft white dot, premultiplied.
Texture2D* defaultDot() {
    static RefPtr<Texture2D> dot;
    // Built on first use and kept in the static reference; a failed creation leaves it empty, so
    // the next call tries again.
    if (!dot) {
        constexpr int kSide = 32;
        std::vector<uint8_t> rgba(kSide * kSide * 4);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // The half-pixel shift samples pixel centres, which makes the dot symmetric: x = 0
                // gives -0.96875 and x = 31 gives 0.96875.
                const float dx = (float(x) + 0.5f) / (kSide * 0.5f) - 1.f;
                const float dy = (float(y) + 0.5f) / (kSide * 0.5f) - 1.f;
                // Without the cap at 1 the squared falloff below would rise again outside the
                // circle. A corner pixel has a squared distance of about 1.88, which would give
                // alpha 0.77 instead of 0.
                const float d2 = std::min(1.f, dx * dx + dy * dy);
                const float a = (1.f - d2) * (1.f - d2);
                const uint8_t v = uint8_t(std::lround(a * 255.f));
                uint8_t* px = &rgba[std::size_t(y * kSide + x) * 4];
                px[0] = px[1] = px[2] = px[3] = v;
            }
        }
        dot = Texture2D::createFromPixels(kSide, kSide, std::move(rgba), "<particle-dot>");
    }
    return dot.get();
}

// A vector too short to have a usable direction gives zero instead of a division by almost
// nothing.
Vec2 unitOrZero(const Vec2& v) {
    const float len = v.length();
    return len > 1e-6f ? v / len : Vec2();
}

}  // namespace

ParticleSystem* ParticleSystem::createFlower() {
    return makePooledWith<ParticleSystem>([](ParticleSystem& p) { return p.initFlower(); });
}

bool ParticleSystem::initFlower() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    total_ = 250;
    life_ = 4.f;
    lifeVar_ = 1.f;
    // 250 particles over 4 seconds is 62.5 a second, so births roughly balance deaths once the
    // emitter has filled up. The rate is worked out here only; setTotalParticles() leaves it
    // alone.
    emissionRate_ = float(total_) / life_;
    speed_ = 80.f;
    speedVar_ = 10.f;
    angle_ = 90.f;
    angleVar_ = 360.f;
    gravityX_ = gravityY_ = 0.f;
    radialAccel_ = -60.f;
    radialAccelVar_ = 0.f;
    tangentialAccel_ = 15.f;
    tangentialAccelVar_ = 0.f;
    startSize_ = 30.f;
    startSizeVar_ = 10.f;
    endSize_ = -1.f;  // same as the start size
    startColor_ = {0.5f, 0.5f, 0.5f, 1.f};
    startColorVar_ = {0.5f, 0.5f, 0.5f, 0.5f};
    endColor_ = {0.f, 0.f, 0.f, 1.f};
    endColorVar_ = {0.f, 0.f, 0.f, 0.f};
    posVar_ = Vec2();
    active_ = true;
    particles_.clear();
    particles_.reserve(std::size_t(total_));
    return true;
}

void ParticleSystem::setTotalParticles(int count) {
    total_ = std::clamp(count, 0, kMaxParticles);
    // Shrinking cuts from the end of the vector at once. Since removal reorders the vector, those
    // are not necessarily the youngest particles.
    if (int(particles_.size()) > total_) particles_.resize(std::size_t(total_));
}

void ParticleSystem::setTexture(Texture2D* texture) {
    texture_ = texture;
    // Coordinates left from an earlier sprite frame would show just a part of the new texture.
    std::copy(kWholeTexture, kWholeTexture + 4, uv_);
}

void ParticleSystem::setSpriteFrame(SpriteFrame* frame) {
    Texture2D* texture = frame ? frame->getTexture() : nullptr;
    // The pixel size is checked before the divisions below; a frame without a usable texture falls
    // back to the default dot.
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
        setTexture(nullptr);
        return;
    }
    texture_ = texture;
    const float tw = texture->getContentSize().width, th = texture->getContentSize().height;
    const Rect& r = frame->getRect();
    const float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    if (!frame->isRotated()) {
        uv_[0] = {x / tw, (y + h) / th};
        uv_[1] = {(x + w) / tw, (y + h) / th};
        uv_[2] = {(x + w) / tw, y / th};
        uv_[3] = {x / tw, y / th};
    } else {
        // Turned 90 degrees clockwise in the page (as Sprite reads it).
        uv_[0] = {x / tw, y / th};
        uv_[1] = {x / tw, (y + w) / th};
        uv_[2] = {(x + h) / tw, (y + w) / th};
        uv_[3] = {(x + h) / tw, y / th};
    }
}

// Stops new births only: update() keeps moving the particles already out until they expire,
// whereas resetSystem() drops them at once.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0.f;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    emitCounter_ = 0.f;
    particles_.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::emitOne() {
    const Vec2 source = convertToWorldSpace(getAnchorPointInPoints());
    Particle p;
    // The start position leaves out the posVar_ scatter, so radial and tangential forces act
    // around the emitter's anchor point as it was at birth.
    p.startPosition = source;
    p.position = source + Vec2(posVar_.x * randomMinus1To1(), posVar_.y * randomMinus1To1());
    p.timeToLive = std::max(0.f, life_ + lifeVar_ * randomMinus1To1());

    const Color4F start = varied(startColor_, startColorVar_);
    const Color4F end = varied(endColor_, endColorVar_);
    p.color = start;
    // Turns total changes into changes per second. A lifetime of zero gives zero rates, and
    // update() removes such a particle in the same pass.
    const float invLife = p.timeToLive > 0.f ? 1.f / p.timeToLive : 0.f;
    p.deltaColor = Color4F{(end.r - start.r) * invLife, (end.g - start.g) * invLife, (end.b - start.b) * invLife,
                           (end.a - start.a) * invLife};

    p.size = std::max(0.f, startSize_ + startSizeVar_ * randomMinus1To1());
    // A negative end size means the size stays constant. Otherwise a start of 30, an end of 0 and
    // a life of 4 give -7.5 per second.
    const float endSize = endSize_ < 0.f ? p.size : endSize_;
    p.deltaSize = (endSize - p.size) * invLife;

    const float angle = degToRad(angle_ + angleVar_ * randomMinus1To1());
    const float speed = speed_ + speedVar_ * randomMinus1To1();
    p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.radialAccel = radialAccel_ + radialAccelVar_ * randomMinus1To1();
    p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * randomMinus1To1();
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0.f)) return;
    if (active_ && emissionRate_ > 0.f) {
        const float interval = 1.f / emissionRate_;
        if (int(particles_.size()) < total_) {
            emitCounter_ += dt;
            // The remainder carries over to keep the average rate independent of frame length. At
            // 62.5 a second the interval is 0.016, so a step of 0.05 emits three particles and
            // leaves about 0.002.
            while (int(particles_.size()) < total_ && emitCounter_ > interval) {
                emitOne();
                emitCounter_ -= interval;
            }
        }
        // A full emitter does not save up particles for a burst later.
        if (int(particles_.size()) >= total_) emitCounter_ = 0.f;
    }

    const Vec2 gravity(gravityX_, gravityY_);
    // Particles born just above go through this loop too, so they already age and move by the full
    // dt in their first update.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) {
            // The index stays put after the swap, because the particle moved in from the end has
            // not been stepped yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Radial pull toward (negative: into) the point of emission, and a turn around it.
        const Vec2 radial = unitOrZero(p.position - p.startPosition);
        const Vec2 tangent(-radial.y, radial.x);
        const Vec2 accel = radial * p.radialAccel + tangent * p.tangentialAccel + gravity;
        // Velocity changes before position, so this step's acceleration already affects this
        // step's movement.
        p.velocity += accel * dt;
        p.position += p.velocity * dt;
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

void ParticleSystem::draw(Renderer& renderer, const Affine& transform, uint8_t opacity) {
    if (particles_.empty() || opacity == 0) return;
    Texture2D* texture = texture_ ? texture_.get() : defaultDot();
    if (!texture) return;

    // Particles are kept in world space; `transform` is how this node reaches
    // the renderer, so world -> renderer is transform * (world -> node).
    const Affine world = getNodeToWorldTransform();
    // A node scaled to zero along an axis has no inverse; world positions then go to the renderer
    // unchanged.
    const float det = world.a * world.d - world.b * world.c;
    const Affine toRenderer = std::fabs(det) > 1e-12f ? transform * world.inverted() : Affine::identity();

    // uv_ counts only together with texture_; the default dot is shown whole.
    const Vec2* uv = texture_ ? uv_ : kWholeTexture;
    const float nodeAlpha = float(opacity) / 255.f;
    const BlendMode blend = BlendMode::Additive;
    for (const Particle& p : particles_) {
        if (p.size <= 0.f) continue;
        const float a = clamp01(p.color.a) * nodeAlpha;
        // Colours are premultiplied by the final alpha: a channel of 0.5 at alpha 0.5 becomes 64.
        // Clamping comes first, since stepping by deltaColor can overshoot the 0 to 1 range
        // slightly.
        auto channel = [a](float c) { return uint8_t(std::lround(clamp01(c) * a * 255.f)); };
        const uint8_t alpha = uint8_t(std::lround(a * 255.f));
        const float half = p.size * 0.5f;
        // The minus sign makes a positive rotation turn clockwise with y pointing up.
        const float c = std::cos(-degToRad(p.rotation)), s = std::sin(-degToRad(p.rotation));
        const Vec2 offsets[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
        QuadVertex corners[4];
        for (int k = 0; k < 4; ++k) {
            const Vec2 o = offsets[k];
            const Vec2 local(p.position.x + o.x * c - o.y * s, p.position.y + o.x * s + o.y * c);
            const Vec2 out = toRenderer.apply(local);
            corners[k].x = out.x;
            corners[k].y = out.y;
            corners[k].u = uv[k].x;
            corners[k].v = uv[k].y;
            corners[k].r = channel(p.color.r);
            corners[k].g = channel(p.color.g);
            corners[k].b = channel(p.color.b);
            corners[k].a = alpha;
        }
        renderer.drawQuad(texture, corners, blend);
    }
}

}  // namespace eng
