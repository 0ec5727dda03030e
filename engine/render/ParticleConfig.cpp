/*
 * Turns a particle property list into emitter settings and remembers the outcome, good or bad,
 * under the file's full path. On a cache miss load() reads and parses the asset, then fromPlist()
 * resets the settings, pulls the keys through Reader and checks ranges. Reader's methods write the
 * reason into a shared error string before returning false, so a chain of && stops at the first
 * bad key and keeps its message.
 */
#include "engine/render/ParticleConfig.h"

#include <cmath>
#include <unordered_map>

#include "engine/platform/Files.h"
#include "engine/render/Plist.h"

namespace eng {

namespace {

// Outcome of one load: config is set on success, otherwise it is null and error says why.
struct Cached {
    std::shared_ptr<const ParticleConfig> config;
    std::string error;
};

// The map is built on first use and returned by reference, so load() and clearCache() work on the
// same one.
std::unordered_map<std::string, Cached>& configCache() {
    static std::unordered_map<std::string, Cached> cache;
    return cache;
}

// Typed access to one dictionary. It holds references only, so the dictionary and the error string
// must outlive it. An absent optional key counts as success and leaves the output untouched.
class Reader {
public:
    Reader(const PlistValue& d, std::string& e) : dict_(d), error_(e) {}

    // Optional number: keeps the default when absent.
    bool num(const char* key, float& out) {
        const PlistValue* v = dict_.find(key);
        if (!v) return true;
        if (v->isString()) {
            // Some editors write numbers as strings.
            char* end = nullptr;
            double x = std::strtod(v->text().c_str(), &end);
            // The whole text must be a number: "12px" stops at the p and fails, and empty text
            // fails because nothing was consumed.
            if (end == v->text().c_str() || *end != '\0' || !std::isfinite(x)) return bad(key, "a number");
            out = static_cast<float>(x);
            return true;
        }
        if (!v->isNumber()) return bad(key, "a number");
        if (std::fabs(v->number()) > 1e9) return bad(key, "a number of sensible size");
        out = static_cast<float>(v->number());
        return true;
    }
    bool required(const char* key, float& out) {
        if (!dict_.find(key)) {
            error_ = std::string("missing key ") + key;
            return false;
        }
        return num(key, out);
    }
    bool str(const char* key, std::string& out) {
        const PlistValue* v = dict_.find(key);
        if (!v) return true;
        // Data elements are accepted too, because an embedded picture may be stored as one; the
        // text is passed on undecoded.
        if (v->type() != PlistValue::Type::String && v->type() != PlistValue::Type::Data)
            return bad(key, "a string");
        out = v->text();
        return true;
    }
    bool color(const char* prefix, Color4F& out) {
        // A prefix of startColor reads startColorRed, startColorGreen, startColorBlue and
        // startColorAlpha, each optional by itself.
        std::string p(prefix);
        return num((p + "Red").c_str(), out.r) && num((p + "Green").c_str(), out.g) &&
               num((p + "Blue").c_str(), out.b) && num((p + "Alpha").c_str(), out.a);
    }

private:
    bool bad(const char* key, const char* what) {
        error_ = std::string("key ") + key + " is not " + what;
        return false;
    }
    const PlistValue& dict_;
    std::string& error_;
};

}  // namespace

bool ParticleConfig::fromPlist(const PlistValue& root, ParticleConfig& c, std::string& error) {
    // Back to the defaults first, so absent keys get them and nothing is left over from an earlier
    // use of the same object.
    c = ParticleConfig();
    if (!root.isDict()) {
        error = "the top level is not a dictionary";
        return false;
    }
    Reader r(root, error);
    // Reader yields floats, so the values that end up as int or enum are held here until they are
    // checked or converted.
    float maxP = 0, mode = 0, bs = 770, bd = 771;
    if (!r.required("maxParticles", maxP) || !r.required("particleLifespan", c.lifespan)) return false;
    bool ok =
        r.num("duration", c.duration) && r.num("emitterType", mode) && r.num("angle", c.angle) &&
        r.num("angleVariance", c.angleVariance) && r.num("speed", c.speed) &&
        r.num("speedVariance", c.speedVariance) && r.num("gravityx", c.gravity.x) &&
        r.num("gravityy", c.gravity.y) && r.num("radialAcceleration", c.radialAcceleration) &&
        r.num("radialAccelVariance", c.radialAccelVariance) &&
        r.num("tangentialAcceleration", c.tangentialAcceleration) &&
        r.num("tangentialAccelVariance", c.tangentialAccelVariance) &&
        r.num("particleLifespanVariance", c.lifespanVariance) && r.num("startParticleSize", c.startSize) &&
        r.num("startParticleSizeVariance", c.startSizeVariance) &&
        r.num("finishParticleSize", c.finishSize) &&
        r.num("finishParticleSizeVariance", c.finishSizeVariance) && r.color("startColor", c.startColor) &&
        r.color("startColorVariance", c.startColorVariance) && r.color("finishColor", c.finishColor) &&
        r.color("finishColorVariance", c.finishColorVariance) && r.num("rotationStart", c.rotationStart) &&
        r.num("rotationStartVariance", c.rotationStartVariance) && r.num("rotationEnd", c.rotationEnd) &&
        r.num("rotationEndVariance", c.rotationEndVariance) &&
        r.num("sourcePositionVariancex", c.sourcePositionVariance.x) &&
        r.num("sourcePositionVariancey", c.sourcePositionVariance.y) && r.num("maxRadius", c.maxRadius) &&
        r.num("maxRadiusVariance", c.maxRadiusVariance) && r.num("minRadius", c.minRadius) &&
        r.num("minRadiusVariance", c.minRadiusVariance) && r.num("rotatePerSecond", c.rotatePerSecond) &&
        r.num("rotatePerSecondVariance", c.rotatePerSecondVariance) && r.num("blendFuncSource", bs) &&
        r.num("blendFuncDestination", bd) && r.str("textureFileName", c.textureFileName) &&
        r.str("textureImageData", c.textureImageData);
    if (!ok) return false;
    // Written as a negated test so that NaN would fail as well. A count of 0.5 is refused, while
    // 100.7 passes and is cut to 100 below.
    if (!(maxP >= 1) || maxP > kMaxParticlesLimit) {
        error =
            "maxParticles " + std::to_string(maxP) + " is outside 1.." + std::to_string(kMaxParticlesLimit);
        return false;
    }
    c.maxParticles = static_cast<int>(maxP);
    if (!(c.lifespan > 0)) {
        error = "particleLifespan must be positive";
        return false;
    }
    // Exact comparison works because 0 and 1 are exact in a float; 0.5 is reported as an error
    // instead of being rounded.
    if (mode != 0 && mode != 1) {
        error = "emitterType " + std::to_string(mode) + " is neither 0 (gravity) nor 1 (radius)";
        return false;
    }
    c.mode = mode == 0 ? Mode::Gravity : Mode::Radius;
    // Folds negative durations into the single endless value, so -5 becomes -1.
    if (c.duration < 0) c.duration = -1;
    c.blendSource = static_cast<int>(bs);
    c.blendDestination = static_cast<int>(bd);
    if (c.textureFileName.empty() && c.textureImageData.empty()) {
        error = "neither textureFileName nor textureImageData is given";
        return false;
    }
    return true;
}

std::shared_ptr<const ParticleConfig> ParticleConfig::load(const std::string& plistFile, std::string& error) {
    const std::string full = Files::instance().fullPath(plistFile);
    auto& cache = configCache();
    // An empty full path is neither looked up nor stored, so names that resolve to nothing do not
    // share one entry.
    if (auto it = cache.find(full); !full.empty() && it != cache.end()) {
        error = it->second.error;
        return it->second.config;
    }
    Cached c;
    if (auto text = Files::instance().readAsset(plistFile, &c.error)) {
        if (auto root = Plist::parse(text->data(), text->size(), c.error)) {
            auto config = std::make_shared<ParticleConfig>();
            // The settings are handed over only on success, so a half-filled object from a failed
            // read is dropped.
            if (fromPlist(*root, *config, c.error)) c.config = std::move(config);
        }
    }
    error = c.error;
    if (!full.empty()) cache[full] = c;
    return c.config;
}

// Later loads read the files again. Settings already handed out stay valid, as their holders share
// ownership.
void ParticleConfig::clearCache() {
    configCache().clear();
}

}  // namespace eng
