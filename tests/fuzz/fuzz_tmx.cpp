// libFuzzer target for TMX loading and map drawing.
//
// The input is a map file; if it holds a line "--tsx--", what follows is
// served as every external tileset the map names, and after a line "--tx--"
// as every object template (either part may come alone). A map that loads is
// turned into a node (with a made-up picture per tileset) and drawn at a
// few placements on the null renderer.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Base64.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/tmx/TiledMap.h"
#include "engine/tmx/TmxParser.h"

namespace {

void quiet(eng::LogLevel, const std::string&) {}

eng::Texture* pictureFor(const std::string& key) {
    auto& cache = eng::TextureCache::instance();
    if (eng::Texture* t = cache.find(key)) return t;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_RGBA32);
    return s ? cache.addSurface(key, s) : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        eng::setLogSink(quiet);
        return true;
    }();
    (void)once;

    std::string input(reinterpret_cast<const char*>(data), size);
    std::string tsx, tx;
    auto cut = [&](const std::string& mark, std::string& part) {
        if (size_t at = input.find(mark); at != std::string::npos) {
            part = input.substr(at + mark.size());
            input.resize(at);
        }
    };
    cut("\n--tx--\n", tx);
    cut("\n--tsx--\n", tsx);
    auto reader = [&](const std::string& path, std::string* err) -> std::optional<std::string> {
        const bool isTemplate = path.size() >= 3 && path.compare(path.size() - 3, 3, ".tx") == 0;
        const std::string& part = isTemplate ? tx : tsx;
        if (part.empty()) {
            if (err) *err = "no such file";
            return std::nullopt;
        }
        return part;
    };

    std::vector<uint8_t> decoded;
    eng::Base64::decode(input, decoded);

    eng::TmxMapData map;
    std::string error;
    if (!eng::TmxParser::parse(input, "maps/fuzz.tmx", map, error, 1.8f, reader)) return 0;

    for (const auto& ts : map.tilesets) pictureFor(ts.image);
    eng::NullRenderer renderer;
    renderer.setViewport({711, 400}, 1280, 720);
    if (eng::TiledMap* node = eng::TiledMap::createWithData(std::move(map))) {
        const eng::AffineTransform placements[] = {
            eng::AffineTransform::identity(), {2, 0, 0, 2, -300, -50},
            {0.25f, 0, 0, 0.25f, 10, 10},     {0, 1, -1, 0, 400, 0},  // turned a quarter
            {1e-20f, 0, 0, 1e-20f, 0, 0},     {1e20f, 0, 0, 1e20f, -1e20f, 0},
        };
        for (const auto& m : placements) {
            renderer.beginFrame({0, 0, 0, 255});
            node->draw(renderer, m);
            renderer.endFrame();
        }
    }
    eng::ReleasePool::instance().drain();
    eng::TextureCache::instance().clear();
    return 0;
}
