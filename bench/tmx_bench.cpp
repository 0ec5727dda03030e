// Tiled map: loading a 400 x 10 tile map from disk (parse, tileset picture,
// node) and its first draw, on the null and the software renderer, for CSV
// and zlib-compressed layers. A second scenario draws the loaded map once
// more, scrolled, to show the steady per-frame cost.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/tmx/TiledMap.h"

namespace {

// The map is 12,800 by 320 pixels, and the object rectangles written below rely on those sizes.
constexpr int kCols = 400, kRows = 10, kTile = 32;

// Turns each three bytes into four characters and pads the tail. One byte left over gives two
// characters and "==", two give three and "=": the single byte 0x4D becomes "TQ==". The uint8_t
// casts keep bytes from 0x80 up from being sign-extended into the neighbouring bits.
std::string base64(const std::string& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        unsigned v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
        out += {abc[v >> 18], abc[(v >> 12) & 63], abc[(v >> 6) & 63], abc[v & 63]};
    }
    if (i + 1 == in.size()) {
        unsigned v = uint8_t(in[i]) << 16;
        out += {abc[v >> 18], abc[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        unsigned v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8);
        out += {abc[v >> 18], abc[(v >> 12) & 63], abc[(v >> 6) & 63], '='};
    }
    return out;
}

// Gives the tile id of a cell, as a pure function of its column and row, so both encodings
// describe the same map. Row 7 uses ids 1 to 4, the rows below it 5 to 8 and the platforms 9 to
// 12, which together cover the 12 tiles of the picture. Zero is an empty cell.
uint32_t gidAt(int c, int r) {
    // Ground in the lower rows, scattered platforms above, some flipped.
    if (r >= 7) return 1 + (c % 4) + (r == 7 ? 0 : 4);
    // c / 7 makes platforms seven tiles long, and adding r shifts them from row to row. The top
    // bit is Tiled's horizontal flip flag: cell 0, 0 is tile 9 flipped, 0x80000009, and cell 1, 0
    // is plain tile 10.
    if ((c / 7 + r) % 5 == 0) return (9 + c % 4) | ((c % 3 == 0) ? 0x80000000u : 0);
    return 0;
}

// Writes the cells row by row from the top, either as CSV or as packed binary in base64.
std::string layerData(bool zlib) {
    if (!zlib) {
        std::string csv;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                csv += std::to_string(gidAt(c, r));
                // No comma follows the last cell, so the list has exactly one value per cell.
                if (r != kRows - 1 || c != kCols - 1) csv += ',';
            }
        return "<data encoding=\"csv\">" + csv + "</data>";
    }
    std::string raw;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            uint32_t g = gidAt(c, r);
            // Tiled stores each id as four bytes, lowest first, so 0x80000009 is written 09 00 00
            // 80. Shifting the bytes out keeps that order on any machine.
            for (int b = 0; b < 4; ++b) raw += char((g >> (8 * b)) & 0xff);
        }
    // compressBound gives the largest size the output can need. compress then sets len to the size
    // it used, and the string must be cut to that or the padding would be encoded as well.
    uLongf len = compressBound(raw.size());
    std::string packed(len, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &len, reinterpret_cast<const Bytef*>(raw.data()),
             raw.size());
    packed.resize(len);
    return "<data encoding=\"base64\" compression=\"zlib\">" + base64(packed) + "</data>";
}

// A temporary asset root holding the two maps and their tileset picture.
struct MapFiles {
    MapFiles() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "peakrider-tmx-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) dir = buf.data();
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4 * kTile, 3 * kTile, 32, SDL_PIXELFORMAT_RGBA32);
        if (s) {
            for (int i = 0; i < 12; ++i) {
                SDL_Rect r{(i % 4) * kTile, (i / 4) * kTile, kTile, kTile};
                // Each tile gets its own colour. The red value wraps past 255 (tile 7 gives 280,
                // stored as 24), but green falls by 10 per tile and keeps them distinct.
                SDL_FillRect(s, &r, SDL_MapRGBA(s->format, uint8_t(40 * i), uint8_t(200 - 10 * i), 90, 255));
            }
            IMG_SavePNG(s, (dir + "/tiles.png").c_str());
            SDL_FreeSurface(s);
        }
        // The two files differ only in how the layer is encoded, so a difference in load time
        // comes from the decoding.
        for (bool z : {false, true}) {
            std::ofstream f(dir + (z ? "/big_zlib.tmx" : "/big_csv.tmx"));
            f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" "
                 "orientation=\"orthogonal\" "
                 "renderorder=\"right-down\" width=\""
              << kCols << "\" height=\"" << kRows << "\" tilewidth=\"" << kTile << "\" tileheight=\"" << kTile
              << "\">\n<tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"" << kTile << "\" tileheight=\""
              << kTile << "\" tilecount=\"12\" columns=\"4\"><image source=\"tiles.png\" width=\""
              << 4 * kTile << "\" height=\"" << 3 * kTile << "\"/></tileset>\n<layer name=\"ground\" width=\""
              << kCols << "\" height=\"" << kRows << "\">" << layerData(z)
              << "</layer>\n<objectgroup name=\"ground\">";
            // Forty rectangles of 320 span the full 12,800 pixels. They start at y 224, which is
            // row 7, and are 96 high, which is three rows, so they cover the ground tiles exactly.
            for (int i = 0; i < 40; ++i)
                f << "<object name=\"g" << i << "\" x=\"" << i * 320
                  << "\" y=\"224\" width=\"320\" height=\"96\"/>";
            f << "</objectgroup>\n</map>\n";
        }
    }
    ~MapFiles() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
};

// The files are written on the first call, shared by the benchmarks and removed at program exit.
// Screen makes that call in its constructor, which keeps the writing out of the timed loops.
MapFiles& files() {
    static MapFiles f;
    return f;
}

// A director drawing into the null renderer or a 1280 x 720 software surface.
struct Screen {
    explicit Screen(bool software) {
        eng::setLogLevel(eng::LogLevel::Error);
        eng::Director::reset();
        eng::Files::instance().setAssetRoot(files().dir);
        auto* d = eng::Director::getInstance();
        d->setFrameSize(1280, 720);
        d->setContentScaleFactor(1.8f);
        if (software) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
            sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
            // soft stays null if the surface or the SDL renderer could not be made. The benchmarks
            // test it and skip themselves.
            if (sdl) soft = std::make_unique<eng::SdlRenderer>(sdl);
            d->setRenderer(soft.get());
        } else {
            d->setRenderer(&null);
        }
        scene = eng::Scene::create();
        d->runWithScene(scene);
        // Enters the empty scene now, so the first timed tick does not pay for it.
        d->tick();
    }
    // Tears down from the top: scene, textures, wrapper, SDL renderer, then the surface it drew
    // into.
    ~Screen() {
        eng::Director::reset();
        eng::TextureCache::instance().clear();
        eng::TextureCache::instance().setRenderer(nullptr);
        soft.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    eng::NullRenderer null;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<eng::SdlRenderer> soft;
    // A plain pointer to the running scene, to be used only until the destructor resets the
    // director.
    eng::Scene* scene = nullptr;
};

const char* mapName(int64_t zlib) {
    return zlib ? "big_zlib.tmx" : "big_csv.tmx";
}

// range(0): 0 null renderer, 1 software; range(1): 0 CSV, 1 zlib.
void BM_TmxLoadAndFirstDraw(benchmark::State& state) {
    Screen screen(state.range(0) == 1);
    if (state.range(0) == 1 && !screen.soft) {
        state.SkipWithError("no software renderer");
        return;
    }
    auto* d = eng::Director::getInstance();
    for (auto _ : state) {
        // The tileset picture is decoded again each time, as on a stage load.
        eng::TextureCache::instance().clear();
        eng::TiledMap* map = eng::TiledMap::create(mapName(state.range(1)));
        if (!map) {
            state.SkipWithError("map did not load");
            return;
        }
        map->setScale(1.0f);
        screen.scene->addChild(map, 3);
        // The tick that draws the new map, so the iteration covers loading and first draw
        // together.
        d->tick();
        benchmark::DoNotOptimize(map->getLastDrawnTiles());
        // Taken out again so that the next iteration draws one map, not a growing pile of them.
        map->removeFromParent();
    }
    state.SetLabel(state.range(0) ? "software" : "null");
}
BENCHMARK(BM_TmxLoadAndFirstDraw)
    ->ArgNames({"software", "zlib"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// A loaded map scrolled along, one drawn tick per iteration.
void BM_TmxScrolledFrame(benchmark::State& state) {
    Screen screen(state.range(0) == 1);
    if (state.range(0) == 1 && !screen.soft) {
        state.SkipWithError("no software renderer");
        return;
    }
    // Always the CSV file: the encoding matters while loading, and loading is not timed here.
    eng::TiledMap* map = eng::TiledMap::create(mapName(0));
    if (!map) {
        state.SkipWithError("map did not load");
        return;
    }
    screen.scene->addChild(map, 3);
    auto* d = eng::Director::getInstance();
    // The furthest the map can scroll with its right edge still filling the view. 711 is 1280 /
    // 1.8 rounded down, from the frame width and scale factor set in Screen.
    const float span = map->getContentSize().width - 711;
    float x = 0;
    for (auto _ : state) {
        // Seven does not divide the tile width of 32, so successive frames start at different
        // offsets within a tile. Past the end the scroll jumps back to the start.
        x += 7;
        if (x > span) x = 0;
        map->setPositionX(-x);
        d->tick();
    }
    // The number of tiles drawn in the last tick, not a sum over the run.
    state.counters["tiles"] = map->getLastDrawnTiles();
    state.SetLabel(state.range(0) ? "software" : "null");
}
BENCHMARK(BM_TmxScrolledFrame)->ArgNames({"software"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
