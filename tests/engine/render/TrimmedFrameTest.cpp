// A sheet frame trimmed to its non-clear pixels draws exactly where the full
// cell drew: same picture on screen, however the sprite is scaled, turned
// or flipped.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/platform/Files.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace eng;

namespace {

// Two frames of RGBA pixels: how many differ from the clear first pixel
// (the art shows), how many differ between them and by how much at most.
struct Difference {
    int lit = 0, off = 0, worst = 0;
};
Difference compare(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got) {
    Difference r;
    for (size_t i = 0; i + 3 < want.size() && i + 3 < got.size(); i += 4) {
        r.lit += !std::equal(want.begin() + long(i), want.begin() + long(i) + 4, want.begin());
        int d = 0;
        for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(int(want[i + k]) - int(got[i + k])));
        r.off += d > 0;
        r.worst = std::max(r.worst, d);
    }
    return r;
}

// A 40 x 30 cell whose art (x 5..17, y 4..12, top-left origin) sits off
// centre, so a frame placed or mirrored wrongly shows.
constexpr int kCellW = 40, kCellH = 30;
constexpr int kArtX0 = 5, kArtY0 = 4, kArtX1 = 17, kArtY1 = 12;

uint32_t artPixel(SDL_PixelFormat* f, int x, int y) {
    if (x < kArtX0 || x > kArtX1 || y < kArtY0 || y > kArtY1) return SDL_MapRGBA(f, 0, 0, 0, 0);
    return SDL_MapRGBA(
        f, static_cast<uint8_t>(40 + 12 * (x - kArtX0)), static_cast<uint8_t>(200 - 15 * (y - kArtY0)),
        static_cast<uint8_t>((x * 7 + y * 13) % 256), static_cast<uint8_t>(x == kArtX0 ? 128 : 255));
}

// The cell's pixels from (sx, sy), w x h, drawn at (dx, dy) of a clear w2 x h2 picture.
SDL_Surface* picture(int w2, int h2, int sx, int sy, int w, int h, int dx, int dy) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w2, h2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + (dy + y) * s->pitch);
            row[dx + x] = artPixel(s->format, sx + x, sy + y);
        }
    return s;
}

struct Pose {
    const char* name;
    float scale;
    float rotation;
    bool flipX, flipY;
};

class TrimmedFrame : public render_test::RenderTest, public ::testing::WithParamInterface<Pose> {
protected:
    TrimmedFrame() : RenderTest(true, 711, 400) {}  // one pixel per design point

    void SetUp() override {
        scene_ = hl().run();
        // Full cell alone on its picture.
        Texture* full = TextureCache::instance().addSurface(
            "trim/full.png", picture(kCellW, kCellH, 0, 0, kCellW, kCellH, 0, 0));
        ASSERT_NE(full, nullptr);
        SpriteFrameCache::instance().addSpriteFrame(
            SpriteFrame::create(full, Rect(0, 0, kCellW, kCellH), false, Vec2(), Size(kCellW, kCellH)),
            "full");
        // The art and a one-pixel clear border, widened to the cell's parity
        // (16 x 12 from (4, 3)), at (7, 5) of a small sheet, read from a
        // property list as the generator writes it.
        TextureCache::instance().addSurface("trim/sheet.png", picture(32, 24, 4, 3, 16, 12, 7, 5));
        const std::string plist =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            "<key>frames</key><dict><key>trimmed</key><dict>"
            "<key>frame</key><string>{{7,5},{16,12}}</string>"
            "<key>offset</key><string>{-8,6}</string>"
            "<key>rotated</key><false/>"
            "<key>sourceColorRect</key><string>{{4,3},{16,12}}</string>"
            "<key>sourceSize</key><string>{40,30}</string></dict></dict>\n"
            "<key>metadata</key><dict><key>format</key><integer>2</integer>"
            "<key>textureFileName</key><string>sheet.png</string></dict>\n</dict>\n</plist>\n";
        render_test::writeFile(root_ / "trim/sheet.plist", plist);
        Files::instance().setAssetRoot(root_.path());
        std::string err;
        ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("trim/sheet.plist", &err)) << err;
    }

    std::vector<uint8_t> draw(const std::string& frame) {
        const Pose& p = GetParam();
        Sprite* s = Sprite::createWithSpriteFrameName(frame);
        EXPECT_NE(s, nullptr);
        if (!s) return {};
        s->setPosition(150.5f, 118.25f);
        s->setAnchorPoint({0.3f, 0.6f});
        s->setScale(p.scale);
        s->setRotation(p.rotation);
        s->setFlippedX(p.flipX);
        s->setFlippedY(p.flipY);
        scene_->addChild(s);
        hl().step(1);
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(hl().pixels(px, w, h));
        scene_->removeChild(s);
        return px;
    }

    testkit::TempDir root_;
    Scene* scene_ = nullptr;
};

TEST_P(TrimmedFrame, DrawsTheSamePixelsAsTheFullCell) {
    SpriteFrame* t = SpriteFrameCache::instance().getSpriteFrameByName("trimmed");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getOriginalSizeInPixels(), Size(kCellW, kCellH));
    const std::vector<uint8_t> want = draw("full"), got = draw("trimmed");
    ASSERT_EQ(want.size(), got.size());
    ASSERT_FALSE(want.empty());
    const Difference diff = compare(want, got);
    EXPECT_GT(diff.lit, 40) << "the art must show";
    // Only rounding in the texture coordinates may tell them apart.
    EXPECT_LE(diff.worst, 2) << diff.off << " pixels differ";
}

// The software renderer samples the nearest texel and rounds turned quads
// its own way, so only unturned whole-number scales draw the same from
// different texture coordinates; GL (below) takes any pose.
INSTANTIATE_TEST_SUITE_P(Poses, TrimmedFrame,
                         ::testing::Values(Pose{"Plain", 1, 0, false, false},
                                           Pose{"Doubled", 2, 0, false, false},
                                           Pose{"FlippedX", 2, 0, true, false},
                                           Pose{"FlippedY", 2, 0, false, true},
                                           Pose{"FlippedBoth", 3, 0, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the same on GL, any scale and turn, through a real headless run ------

class OneSpriteApp : public App {
public:
    OneSpriteApp(AppConfig cfg, bool trimmed, const Pose& pose)
        : App(std::move(cfg)), trimmed_(trimmed), pose_(pose) {}
    bool applicationDidFinishLaunching() override {
        Director* d = Director::getInstance();
        rendererName = d->getRenderer() ? d->getRenderer()->name() : "";
        SpriteFrame* f = nullptr;
        if (trimmed_) {
            Texture* t =
                TextureCache::instance().addSurface("trim/sheet.png", picture(32, 24, 4, 3, 16, 12, 7, 5));
            f = SpriteFrame::create(t, Rect(7, 5, 16, 12), false, Vec2(-8, 6), Size(kCellW, kCellH));
        } else {
            Texture* t = TextureCache::instance().addSurface(
                "trim/full.png", picture(kCellW, kCellH, 0, 0, kCellW, kCellH, 0, 0));
            f = SpriteFrame::create(t, Rect(0, 0, kCellW, kCellH), false, Vec2(), Size(kCellW, kCellH));
        }
        Scene* scene = Scene::create();
        Sprite* s = Sprite::createWithSpriteFrame(f);
        s->setPosition(240.5f, 135.25f);
        s->setAnchorPoint({0.3f, 0.6f});
        s->setScale(pose_.scale);
        s->setRotation(pose_.rotation);
        s->setFlippedX(pose_.flipX);
        s->setFlippedY(pose_.flipY);
        scene->addChild(s);
        d->runWithScene(scene);
        return true;
    }
    std::string rendererName;

private:
    bool trimmed_;
    Pose pose_;
};

class TrimmedFrameGl : public ::testing::TestWithParam<Pose> {
protected:
    // The screen of a two-tick run showing the full or the trimmed frame.
    std::vector<uint8_t> shot(bool trimmed, std::string& renderer) {
        eng::Files::instance().setDataDir(data_.path());
        AppConfig cfg;
        cfg.headless = true;
        cfg.headlessRenderer = AppConfig::Headless::Gl;
        cfg.windowWidth = 480;
        cfg.windowHeight = 270;
        cfg.frames = 2;
        cfg.screenshot = data_ / (trimmed ? "trimmed.png" : "full.png");
        {
            OneSpriteApp app(cfg, trimmed, GetParam());
            EXPECT_EQ(app.run(), 0);
            renderer = app.rendererName;
        }
        std::vector<uint8_t> px;
        SDL_Surface* raw = IMG_Load(cfg.screenshot.c_str());
        if (!raw) return px;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        for (int y = 0; y < s->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            px.insert(px.end(), row, row + s->w * 4);
        }
        SDL_FreeSurface(s);
        return px;
    }
    testkit::TempDir data_;
};

TEST_P(TrimmedFrameGl, DrawsTheSamePixelsAsTheFullCell) {
    std::string renderer;
    const std::vector<uint8_t> want = shot(false, renderer);
    if (renderer.find("opengl") == std::string::npos)
        GTEST_SKIP() << "no GL here (renderer " << renderer << ")";
    const std::vector<uint8_t> got = shot(true, renderer);
    ASSERT_FALSE(want.empty());
    ASSERT_EQ(want.size(), got.size());
    const Difference diff = compare(want, got);
    EXPECT_GT(diff.lit, 40) << "the art must show";
    // Linear filtering reads the same clear texels at the kept rect's edge;
    // only rounding in the texture coordinates may tell the two apart.
    EXPECT_LE(diff.worst, 2) << diff.off << " pixels differ";
}

INSTANTIATE_TEST_SUITE_P(Poses, TrimmedFrameGl,
                         ::testing::Values(Pose{"Plain", 1, 0, false, false},
                                           Pose{"Scaled", 2.6f, 0, false, false},
                                           Pose{"Turned", 1.7f, 33, false, false},
                                           Pose{"FlippedX", 2.2f, 0, true, false},
                                           Pose{"FlippedBothTurned", 1.5f, -71, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
