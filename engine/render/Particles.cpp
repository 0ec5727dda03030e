/*
 * Runs a particle emitter: update() emits, ages and moves the particles, and draw() turns them
 * into quads sent as one triangle batch. create() gets the settings, then the texture, and passes
 * both to createWithConfig(). Emission is paced by a counter of unspent seconds. emitOne() stores
 * changes of colour, size and rotation as rates per second, so update() only has to multiply them
 * by the time step. Random values come from the node's own generator, so adding or moving a draw
 * changes what a given seed produces.
 */
#include "engine/render/Particles.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>

#include "engine/core/Base64.h"
#include "engine/core/Inflate.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {

// Embedded pictures are small; anything bigger is a broken or hostile file.
constexpr size_t kMaxInflated = 64u << 20;

// Loads the picture a particle file names, else the one it embeds.
Texture* loadTexture(const std::string& plistFile, const ParticleConfig& c, std::string& error) {
    std::string filePath;
    if (!c.textureFileName.empty()) {
        // The name is relative to the folder of the plist: fx/fire.plist with spark.png gives
        // fx/spark.png.
        filePath = (std::filesystem::path(plistFile).parent_path() / c.textureFileName).generic_string();
        // With no embedded picture the file is the only source, so its failure is final. When both
        // exist, the file's texture is used here only if it is already cached; otherwise the
        // embedded picture is tried before the file is read.
        if (c.textureImageData.empty()) {
            if (Texture* t = TextureCache::instance().get(filePath)) return t;
            error = "its texture " + filePath + " cannot be loaded";
            return nullptr;
        }
        if (Texture* t = TextureCache::instance().find(filePath)) return t;
    }
    // Embedded pictures have no path of their own, so the plist path plus a suffix serves as the
    // cache key and later emitters skip the decoding.
    const std::string key = plistFile + "#textureImageData";
    if (Texture* t = TextureCache::instance().find(key)) return t;
    std::vector<uint8_t> packed, bytes;
    if (!Base64::decode(c.textureImageData, packed) || packed.empty()) {
        error = "textureImageData is not base64";
        return nullptr;
    }
    // The picture may be stored as it is or gzip/zlib packed.
    if (!Inflate::hasHeader(packed)) {
        bytes.swap(packed);
    } else {
        // The size limit is 64 * 2^20 = 67108864 bytes, so a small packed block cannot expand
        // without bound.
        switch (Inflate::decompress(packed, Inflate::Format::Auto, kMaxInflated, bytes)) {
            case Inflate::Status::Ok:
                break;
            case Inflate::Status::TooLarge:
                error = "textureImageData: compressed data expands beyond 64 MB";
                return nullptr;
            case Inflate::Status::Corrupt:
                error = "textureImageData: truncated or corrupt compressed data";
                return nullptr;
            case Inflate::Status::NoMemory:
                error = "textureImageData: cannot start zlib";
                return nullptr;
        }
    }
    // The stream reads the vector's memory in place, so bytes must stay alive until the picture is
    // decoded. The 1 passed to IMG_Load_RW closes the stream, on failure too.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) {
        // The file named beside it may still exist.
        if (!filePath.empty())
            if (Texture* t = TextureCache::instance().get(filePath)) return t;
        error = std::string("textureImageData is not a picture (") + IMG_GetError() + ")";
        return nullptr;
    }
    Texture* t = TextureCache::instance().addSurface(key, s);
    if (!t) error = "textureImageData cannot be converted";
    return t;
}

}  // namespace

Particles* Particles::create(const std::string& plistFile, std::string* errorOut) {
    // Builds one message for both the log and the caller, and returns null so that each failure
    // can be a single return statement.
    auto fail = [&](const std::string& why) -> Particles* {
        std::string msg = "particle system " + plistFile + ": " + why;
        logError(msg);
        if (errorOut) *errorOut = msg;
        return nullptr;
    };
    std::string error;
    auto config = ParticleConfig::load(plistFile, error);
    if (!config) return fail(error);
    Texture* tex = loadTexture(plistFile, *config, error);
    if (!tex) return fail(error);
    return createWithConfig(*config, tex);
}

Particles* Particles::createWithConfig(const ParticleConfig& config, Texture* texture) {
    auto* p = new Particles();
    if (!p->initWith(config, texture)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool Particles::initWith(const ParticleConfig& config, Texture* texture) {
    // Nothing is retained yet at this point, and texture_ is still null, so deleting the node
    // after a failure releases nothing.
    if (!Node::init() || config.maxParticles < 1 || !(config.lifespan > 0)) return false;
    // The node keeps its own copy, so setDuration() changes this emitter and not the cached
    // settings shared with others.
    config_ = config;
    if (texture) texture->retain();
    texture_ = texture;
    rate_ = config_.emissionRate();
    blend_ = config_.isAdditive() ? BlendMode::Additive : BlendMode::Normal;
    // Two 32-bit draws fill the two halves of the 64-bit seed, so each emitter created moves the
    // shared generator on.
    rng_.seed(Random::instance().nextU32() | (static_cast<uint64_t>(Random::instance().nextU32()) << 32));
    // The reservation stops at 4096 so that a large limit does not claim its memory up front; the
    // vector can still grow past it.
    particles_.reserve(static_cast<size_t>(std::min(config_.maxParticles, 4096)));
    anchor_ = Vec2(0.5f, 0.5f);
    scheduleUpdate();
    return true;
}

Particles::~Particles() {
    if (texture_) texture_->release();
}

void Particles::onEnter() {
    Node::onEnter();
    // A cleanup (removal, re-adding) drops the per-frame update.
    scheduleUpdate();
}

// Time already elapsed is kept, so a duration shorter than that ends emission at the next update
// that emits.
void Particles::setDuration(float seconds) {
    config_.duration = seconds < 0 ? -1 : seconds;
}

// Living particles are left to run out their time; only emission stops.
void Particles::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

// The generator is not seeded again, so a restarted system continues its random sequence instead
// of repeating the first run.
void Particles::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void Particles::emitOne() {
    const ParticleConfig& c = config_;
    Particle p{};
    // A lifespan of 2 with a variance of 0.5 gives 1.5 to 2.5 seconds. A negative result is raised
    // to 0, and such a particle is dropped by the ageing loop of the same update.
    p.timeToLive = std::max(0.0f, c.lifespan + c.lifespanVariance * rand11());
    p.pos = Vec2(c.sourcePositionVariance.x * rand11(), c.sourcePositionVariance.y * rand11());
    auto col = [&](const Color4F& base, const Color4F& var) {
        return Color4F(clampf(base.r + var.r * rand11(), 0, 1), clampf(base.g + var.g * rand11(), 0, 1),
                       clampf(base.b + var.b * rand11(), 0, 1), clampf(base.a + var.a * rand11(), 0, 1));
    };
    Color4F start = col(c.startColor, c.startColorVariance);
    Color4F end = col(c.finishColor, c.finishColorVariance);
    // Divisor for the rates below; 1 stands in for a zero lifetime to avoid dividing by zero.
    const float life = p.timeToLive > 0 ? p.timeToLive : 1;
    p.color = start;
    // Alpha going from 1 to 0 over 2 seconds gives -0.5 per second.
    p.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                           (end.a - start.a) / life);
    p.size = std::max(0.0f, c.startSize + c.startSizeVariance * rand11());
    // A negative finish size means the size stays constant, and no random value is drawn for the
    // end size.
    if (c.finishSize < 0) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, c.finishSize + c.finishSizeVariance * rand11());
        p.deltaSize = (endSize - p.size) / life;
    }
    float rotStart = c.rotationStart + c.rotationStartVariance * rand11();
    float rotEnd = c.rotationEnd + c.rotationEndVariance * rand11();
    p.rotation = rotStart;
    p.deltaRotation = (rotEnd - rotStart) / life;
    const float a = degToRad(c.angle + c.angleVariance * rand11());
    if (c.mode == ParticleConfig::Mode::Gravity) {
        float speed = c.speed + c.speedVariance * rand11();
        // Holds a velocity, not a unit direction: 90 degrees at speed 100 gives about (0, 100).
        p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
        p.radialAccel = c.radialAcceleration + c.radialAccelVariance * rand11();
        p.tangentialAccel = c.tangentialAcceleration + c.tangentialAccelVariance * rand11();
    } else {
        float startRadius = c.maxRadius + c.maxRadiusVariance * rand11();
        float endRadius = c.minRadius + c.minRadiusVariance * rand11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = a;
        // Stored in radians per second despite the field's name, because update() adds it to an
        // angle in radians.
        p.degreesPerSecond = degToRad(c.rotatePerSecond + c.rotatePerSecondVariance * rand11());
        // Replaces the scattered start position: in this mode particles circle the node's origin,
        // and angle 0 lies at (-radius, 0).
        p.pos = Vec2(-std::cos(a) * startRadius, -std::sin(a) * startRadius);
    }
    particles_.push_back(p);
}

void Particles::update(float dt) {
    if (active_ && rate_ > 0) {
        // Seconds between emissions. A rate of 50 gives 0.02, so a step of 0.1 emits five
        // particles; the tiny tolerance keeps rounding from delaying one to the next frame.
        const double every = 1.0 / rate_;
        emitCounter_ += dt;
        while (static_cast<int>(particles_.size()) < config_.maxParticles && emitCounter_ >= every - 1e-9) {
            emitOne();
            emitCounter_ -= every;
        }
        // A full system does not save emissions up for a burst later.
        if (emitCounter_ > every) emitCounter_ = every;
        elapsed_ += dt;
        // Checked after emitting, so even a duration of 0 lets one update emit its share before
        // the system stops.
        if (config_.duration >= 0 && elapsed_ >= config_.duration - 1e-9) stopSystem();
    }
    const bool gravity = config_.mode == ParticleConfig::Mode::Gravity;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, which is cheap but changes the order. The index
            // stays put so that the moved particle is processed in this pass too.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (gravity) {
            Vec2 radial = p.pos.normalized();
            // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
            Vec2 tangential(-radial.y, radial.x);
            Vec2 acc = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
            // Velocity changes before position, so this step's acceleration already counts in the
            // move below.
            p.dir += acc * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // Must stay last: removal may drop the final reference to this node, after which no member may
    // be touched.
    if (isFinished() && autoRemove_ && getParent()) removeFromParentAndCleanup(true);
}

void Particles::draw(Renderer& renderer, const AffineTransform& m) {
    if (particles_.empty() || opacity_ == 0) return;
    // Clearing keeps the capacity, so the buffers are reused from frame to frame.
    verts_.clear();
    indices_.clear();
    const float nodeA = static_cast<float>(opacity_) / 255.0f;
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        Color4F cf(p.color.r * color_.r / 255.0f, p.color.g * color_.g / 255.0f,
                   p.color.b * color_.b / 255.0f, p.color.a * nodeA);
        Color4B c = cf.toColor4B();
        if (c.a == 0) continue;
        const float h = p.size * 0.5f;
        // Rotation is clockwise in degrees, like nodes.
        const float r = -degToRad(p.rotation);
        const float cr = std::cos(r), sr = std::sin(r);
        const Vec2 corner[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        // Texture v runs against y: the two corners at -h take 1 and the two at +h take 0.
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        int base = static_cast<int>(verts_.size());
        for (int k = 0; k < 4; ++k) {
            Vec2 local(p.pos.x + corner[k].x * cr - corner[k].y * sr,
                       p.pos.y + corner[k].x * sr + corner[k].y * cr);
            Vec2 w = m.apply(local);
            verts_.push_back({w.x, w.y, c, uv[k][0], uv[k][1]});
        }
        // Two triangles share a diagonal. The second quad has base 4 and gives 4, 5, 6 and 6, 7,
        // 4.
        for (int k : {0, 1, 2, 2, 3, 0}) indices_.push_back(base + k);
    }
    if (!verts_.empty())
        renderer.drawTriangles(texture_, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                               static_cast<int>(indices_.size()), blend_);
}

}  // namespace eng
