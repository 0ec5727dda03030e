// Property lists from untrusted bytes: the reader, then the particle and
// embedded-picture steps that follow it in the engine.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Base64.h"
#include "engine/core/Inflate.h"
#include "engine/render/ParticleConfig.h"
#include "engine/render/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    // The same error string serves both steps; a null root means the text was refused, and nothing
    // below may touch it.
    auto root = eng::Plist::parse(reinterpret_cast<const char*>(data), size, error);
    if (!root) return 0;
    eng::ParticleConfig config;
    if (eng::ParticleConfig::fromPlist(*root, config, error)) {
        std::vector<uint8_t> packed, bytes;
        // The header check runs only on a successful decode, and it guards the inflate call, whose
        // output limit is 64u << 20, or 67,108,864 bytes.
        if (eng::Base64::decode(config.textureImageData, packed) && eng::Inflate::hasHeader(packed))
            eng::Inflate::decompress(packed, eng::Inflate::Format::Auto, 64u << 20, bytes);
        (void)config.emissionRate();
    }
    if (const eng::PlistValue* frames = root->isDict() ? root->find("frames") : nullptr) {
        for (const auto& [name, fd] : frames->entries()) {
            const eng::PlistValue* f = fd.isDict() ? fd.find("frame") : nullptr;
            float r[4];
            // Non-string frames are skipped, and the count of 4 matches the size of r.
            if (f && f->isString()) eng::Plist::parseNumbers(f->text(), r, 4);
        }
    }
    return 0;
}
