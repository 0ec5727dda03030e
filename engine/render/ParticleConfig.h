#pragma once
// Emitter settings read from a particle property list. Values are used as
// they stand (points, degrees, seconds); the content scale does not apply.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class PlistValue;

struct ParticleConfig {
    enum class Mode : uint8_t { Gravity = 0, Radius = 1 };

    int maxParticles = 0;
    float duration = -1;  // seconds; -1 = endless
    Mode mode = Mode::Gravity;
    float angle = 0, angleVariance = 0;  // degrees, 0 = +x, counter-clockwise
    float lifespan = 0, lifespanVariance = 0;
    float startSize = 0, startSizeVariance = 0;
    float finishSize = -1, finishSizeVariance = 0;  // -1: keep the start size
    Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    Color4F finishColor{1, 1, 1, 0}, finishColorVariance{0, 0, 0, 0};
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;
    Vec2 sourcePositionVariance;
    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAcceleration = 0, radialAccelVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelVariance = 0;
    // Radius mode: particles spiral from maxRadius to minRadius.
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    int blendSource = 770, blendDestination = 771;  // GL enums
    std::string textureFileName;                    // relative to the plist
    std::string textureImageData;                   // base64, possibly gzip or zlib compressed

    static constexpr int kMaxParticlesLimit = 100000;

    // Particles per second: maxParticles / lifespan.
    float emissionRate() const { return lifespan > 0 ? static_cast<float>(maxParticles) / lifespan : 0; }
    bool isAdditive() const { return blendDestination == 1; }

    // Reads the root dictionary. False with a reason (no file name) when a
    // needed key is missing or a value has the wrong type or range.
    static bool fromPlist(const PlistValue& root, ParticleConfig& out, std::string& error);
    // The settings of an asset file, read and parsed once per full path
    // (a burst made again mid-run reads nothing). Null with the reason, which
    // is kept too, so a broken file is not read again either. Main thread only.
    static std::shared_ptr<const ParticleConfig> load(const std::string& plistFile, std::string& error);
    static void clearCache();
};

}  // namespace eng
