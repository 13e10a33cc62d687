#pragma once
// Point-sprite particle emitter. Particles are emitted at the emitter's world
// position and then move freely (a moving emitter leaves a trail).
// The emitter updates itself every frame on its scheduler once it is running.

#include <vector>

#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace eng {

class ParticleSystem : public Node {
public:
    // The ready-made "flower" style: a soft fountain of coloured sparks.
    static ParticleSystem* createFlower();
    bool initFlower();

    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    float getEmissionRate() const { return emissionRate_; }
    void setTotalParticles(int count);
    int getTotalParticles() const { return total_; }
    void setLife(float seconds) { life_ = seconds; }
    void setLifeVar(float seconds) { lifeVar_ = seconds; }
    float getLife() const { return life_; }
    float getLifeVar() const { return lifeVar_; }
    void setStartColor(const Color4F& c) { startColor_ = c; }
    void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    void setEndColorVar(const Color4F& c) { endColorVar_ = c; }
    const Color4F& getStartColor() const { return startColor_; }
    const Color4F& getEndColor() const { return endColor_; }
    // The whole texture is each particle's picture.
    void setTexture(Texture2D* texture);
    // A frame of a sheet is: particles then join the batch of the other
    // sprites drawn from its page. A trimmed frame's visible part fills the particle.
    void setSpriteFrame(SpriteFrame* frame);
    Texture2D* getTexture() const { return texture_.get(); }
    // Stops emitting; live particles fade out.
    void stopSystem();
    void resetSystem();
    bool isActive() const { return active_; }
    int getParticleCount() const { return int(particles_.size()); }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Affine& transform, uint8_t opacity) override;

    struct Particle {
        Vec2 position;  // world space
        Vec2 velocity;
        float radialAccel = 0, tangentialAccel = 0;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        Vec2 startPosition;
    };

private:
    std::vector<Particle> particles_;
    int total_ = 250;
    float emissionRate_ = 10.f;
    float emitCounter_ = 0.f;
    float life_ = 4.f, lifeVar_ = 1.f;
    float speed_ = 80.f, speedVar_ = 10.f;
    float angle_ = 90.f, angleVar_ = 360.f;
    float gravityX_ = 0.f, gravityY_ = 0.f;
    float radialAccel_ = -60.f, radialAccelVar_ = 0.f;
    float tangentialAccel_ = 15.f, tangentialAccelVar_ = 0.f;
    float startSize_ = 30.f, startSizeVar_ = 10.f, endSize_ = -1.f;
    Color4F startColor_{0.5f, 0.5f, 0.5f, 1.f}, startColorVar_{0.5f, 0.5f, 0.5f, 0.5f};
    Color4F endColor_{0.f, 0.f, 0.f, 1.f}, endColorVar_{0.f, 0.f, 0.f, 0.f};
    Vec2 posVar_{0.f, 0.f};
    bool active_ = true;
    RefPtr<Texture2D> texture_;
    // Texture coordinates of a particle's corners: bottom-left, bottom-right, top-right, top-left.
    Vec2 uv_[4] = {{0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}, {0.f, 0.f}};
    void emitOne();
};

}  // namespace eng
