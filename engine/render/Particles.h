#pragma once
// A particle emitter defined by a property list. Particles live in the
// node's own space (they move with it). Emission runs at maxParticles /
// lifespan per second for `duration` seconds (or for ever); a finite system
// removes itself from its parent once its last particle has died, unless
// told otherwise. Each system draws from its own generator, seeded from the
// engine's one when created, so a seeded run repeats exactly.
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/ParticleConfig.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class Texture;

class Particles : public Node {
public:
    // Null, with one log line naming the file and the reason (also in
    // *error), when the plist or its texture is missing or malformed.
    static Particles* create(const std::string& plistFile, std::string* error = nullptr);
    static Particles* createWithConfig(const ParticleConfig& config, Texture* texture);
    ~Particles() override;

    const ParticleConfig& getConfig() const { return config_; }
    // Emission time in seconds; -1 = endless. Counts from the start.
    void setDuration(float seconds);
    float getDuration() const { return config_.duration; }
    void setEmissionRate(float perSecond) { rate_ = perSecond > 0 ? perSecond : 0; }
    float getEmissionRate() const { return rate_; }
    int getTotalParticles() const { return config_.maxParticles; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    // Emitting (false after the duration or stopSystem()).
    bool isActive() const { return active_; }
    // Stopped and no particle left.
    bool isFinished() const { return !active_ && particles_.empty(); }
    void stopSystem();
    // Clears all particles and starts emitting again.
    void resetSystem();
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setSeed(uint64_t seed) { rng_.seed(seed); }
    void setBlendMode(BlendMode m) { blend_ = m; }
    BlendMode getBlendMode() const { return blend_; }
    Texture* getTexture() const { return texture_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    struct Particle {
        Vec2 pos;
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
        // gravity mode
        Vec2 dir;
        float radialAccel, tangentialAccel;
        // radius mode
        float angle, degreesPerSecond, radius, deltaRadius;
    };
    const std::vector<Particle>& particles() const { return particles_; }

private:
    Particles() = default;
    bool initWith(const ParticleConfig& config, Texture* texture);
    void emitOne();
    float rand11() { return rng_.range(-1.0f, 1.0f); }

    ParticleConfig config_;
    Texture* texture_ = nullptr;  // retained
    Random rng_;
    std::vector<Particle> particles_;
    float rate_ = 0;
    double emitCounter_ = 0;
    double elapsed_ = 0;
    bool active_ = true;
    bool autoRemove_ = true;
    BlendMode blend_ = BlendMode::Normal;
    std::vector<Vertex> verts_;
    std::vector<int> indices_;
};

}  // namespace eng
