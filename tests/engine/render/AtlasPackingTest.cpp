#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace eng;

namespace {

// Small pictures on disk, packed into pages as the game does it.
class AtlasPacking : public render_test::RenderTest {
protected:
    explicit AtlasPacking(bool pixels = false) : RenderTest(pixels, 400, 200) {
        scene_ = hl().run();
        Files::instance().setAssetRoot(dir_.path());
        picture("red.png", 20, 10, {255, 0, 0, 255});
        picture("green.png", 10, 20, {0, 255, 0, 255});
        picture("big.png", 300, 40, {0, 0, 255, 255});
        TextureCache::instance().setPacking(64);
    }
    ~AtlasPacking() override { TextureCache::instance().setPacking(0); }
    void picture(const std::string& name, int w, int h, Color4B c) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        IMG_SavePNG(s, (dir_ / name).c_str());
        SDL_FreeSurface(s);
    }
    Sprite* place(const std::string& path, float x, float y, float scale = 1) {
        Sprite* s = Sprite::create(path);
        EXPECT_NE(s, nullptr) << path;
        if (!s) return nullptr;
        s->setPosition(x, y);
        s->setScale(scale);
        scene_->addChild(s);
        return s;
    }
    testkit::TempDir dir_;
    Scene* scene_ = nullptr;
};

TEST_F(AtlasPacking, SmallPicturesShareAPageAndOneDrawCall) {
    Texture* red = TextureCache::instance().get("red.png");
    Texture* green = TextureCache::instance().get("green.png");
    Texture* big = TextureCache::instance().get("big.png");
    ASSERT_TRUE(red && green && big);
    ASSERT_NE(red->atlasPage(), nullptr);
    EXPECT_EQ(red->atlasPage(), green->atlasPage());
    EXPECT_EQ(big->atlasPage(), nullptr);
    // Still sized and found as pictures of their own.
    EXPECT_EQ(red->getPixelsWide(), 20);
    EXPECT_EQ(green->getPixelsHigh(), 20);
    EXPECT_EQ(TextureCache::instance().find("red.png"), red);
    EXPECT_EQ(TextureCache::instance().pageCount(), 1u);

    // Alternating pictures: one call on the page, where three were needed.
    place("red.png", 50, 50);
    place("green.png", 100, 50);
    place("red.png", 150, 50);
    hl().step(1);
    EXPECT_EQ(hl().renderer()->lastFrameStats().drawCalls, 1);
    place("big.png", 250, 150);
    hl().step(1);
    EXPECT_EQ(hl().renderer()->lastFrameStats().drawCalls, 2);
}

// Between screens the cache lets go of what nothing draws any more, pages
// included once their last piece goes; a picture asked for again reloads.
TEST_F(AtlasPacking, PicturesNothingHoldsAreLetGoWithTheirEmptiedPages) {
    auto& cache = TextureCache::instance();
    ASSERT_TRUE(cache.get("red.png") && cache.get("green.png") && cache.get("big.png"));
    Sprite* red = place("red.png", 50, 50);
    ASSERT_NE(red, nullptr);
    hl().step(1);  // nothing is held for the frame any more
    EXPECT_EQ(cache.removeUnused(), 2u);
    EXPECT_EQ(cache.find("green.png"), nullptr);
    EXPECT_EQ(cache.find("big.png"), nullptr);
    ASSERT_NE(cache.find("red.png"), nullptr);
    EXPECT_EQ(cache.pageCount(), 1u) << "the page still has the red piece";
    hl().step(1);
    EXPECT_EQ(hl().renderer()->lastFrameStats().drawCalls, 1);

    red->removeFromParent();
    hl().step(1);
    EXPECT_EQ(cache.removeUnused(), 1u);
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.pageCount(), 0u);
    Texture* again = cache.get("green.png");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->atlasPage(), nullptr);
    EXPECT_EQ(cache.pageCount(), 1u);
}

class AtlasPackingPixels : public AtlasPacking {
protected:
    AtlasPackingPixels() : AtlasPacking(true) {}
};

// Drawn from the page, each picture shows its own colour to its edges, even
// scaled up, and nothing of its neighbour.
TEST_F(AtlasPackingPixels, PackedPicturesLookAsBefore) {
    place("red.png", 100, 100, 4);    // 80x40, x 60..140, y 80..120
    place("green.png", 250, 100, 4);  // 40x80, x 230..270, y 60..140
    hl().step(1);
    ASSERT_NE(TextureCache::instance().find("red.png")->atlasPage(), nullptr);
    for (Vec2 p : {Vec2(100, 100), Vec2(61, 81), Vec2(139, 119), Vec2(139, 81)}) {
        Color4B c = hl().pixelAt(p);
        EXPECT_EQ(c.r, 255) << p.x << "," << p.y;
        EXPECT_EQ(c.g, 0) << p.x << "," << p.y;
    }
    for (Vec2 p : {Vec2(250, 100), Vec2(231, 61), Vec2(269, 139)}) {
        Color4B c = hl().pixelAt(p);
        EXPECT_EQ(c.g, 255) << p.x << "," << p.y;
        EXPECT_EQ(c.r, 0) << p.x << "," << p.y;
    }
    // Pixels live only in the page once drawn.
    EXPECT_EQ(TextureCache::instance().find("red.png")->surface(), nullptr);
}

// A page's texture is only as high as its pieces reach when it is first
// drawn (rounded up to 16 rows); a later picture that fits the rest
// joins it, one that does not opens a new page, and all draw true.
TEST_F(AtlasPackingPixels, APageSettlesToWhatItHoldsAtItsFirstDraw) {
    picture("late.png", 20, 8, {255, 255, 0, 255});
    picture("tall.png", 60, 64, {0, 255, 255, 255});
    auto& cache = TextureCache::instance();
    place("red.png", 60, 100, 2);     // 20x10 drawn 40x20
    place("green.png", 120, 100, 2);  // 10x20 drawn 20x40
    hl().step(1);
    Texture* page = cache.find("red.png")->atlasPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getPixelsHigh(), 32);  // side by side, 12 and 22 high with their borders
    EXPECT_EQ(page->getPixelsWide(), 2048);

    place("late.png", 200, 100, 2);  // 20x8, fits beside them
    place("tall.png", 300, 100);     // 60x64 with its border does not
    hl().step(1);
    EXPECT_EQ(cache.find("late.png")->atlasPage(), page);
    Texture* second = cache.find("tall.png")->atlasPage();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, page);
    EXPECT_EQ(cache.pageCount(), 2u);
    EXPECT_EQ(page->getPixelsHigh(), 32);
    EXPECT_EQ(second->getPixelsHigh(), 80);

    struct Probe {
        Vec2 at;
        Color4B colour;
    };
    for (const Probe& p : {Probe{{60, 100}, {255, 0, 0, 255}}, Probe{{42, 91}, {255, 0, 0, 255}},
                           Probe{{120, 100}, {0, 255, 0, 255}}, Probe{{200, 100}, {255, 255, 0, 255}},
                           Probe{{182, 93}, {255, 255, 0, 255}}, Probe{{218, 107}, {255, 255, 0, 255}},
                           Probe{{300, 100}, {0, 255, 255, 255}}, Probe{{271, 69}, {0, 255, 255, 255}}}) {
        Color4B c = hl().pixelAt(p.at);
        EXPECT_EQ(std::make_tuple(c.r, c.g, c.b), std::make_tuple(p.colour.r, p.colour.g, p.colour.b))
            << p.at.x << "," << p.at.y;
    }
}

// Pictures of many sizes, loaded in two batches as a menu and a run load
// them: no two pieces (borders included) share a pixel, all lie on their
// page, and the page is not much higher than their area needs.
TEST_F(AtlasPacking, PiecesOfManySizesNeitherOverlapNorWasteThePage) {
    auto& cache = TextureCache::instance();
    std::vector<std::string> names;
    unsigned seed = 7;
    auto next = [&seed](int lo, int hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + static_cast<int>((seed >> 16) % static_cast<unsigned>(hi - lo + 1));
    };
    long area = 0;
    for (int i = 0; i < 120; ++i) {
        const bool strip = i % 5 == 0;
        const int w = strip ? next(100, 256) : next(4, 64), h = strip ? next(4, 24) : next(4, 64);
        names.push_back("p" + std::to_string(i) + ".png");
        picture(names.back(), w, h, {255, 255, 255, 255});
        area += static_cast<long>(w + 2) * (h + 2);
    }
    for (size_t half = 0; half < 2; ++half) {
        TextureCache::Deferred together;
        for (size_t i = half * 60; i < half * 60 + 60; ++i) ASSERT_NE(cache.get(names[i]), nullptr);
    }
    ASSERT_EQ(cache.pageCount(), 1u);
    struct Box {
        int x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    Texture* page = nullptr;
    for (const std::string& n : names) {
        Texture* t = cache.find(n);
        ASSERT_NE(t, nullptr);
        page = t->atlasPage();
        ASSERT_NE(page, nullptr);
        const int x = static_cast<int>(std::lround(t->pageU(0) * page->getPixelsWide())) - 1;
        const int y = static_cast<int>(std::lround(t->pageV(0) * page->getPixelsHigh())) - 1;
        boxes.push_back({x, y, x + t->getPixelsWide() + 2, y + t->getPixelsHigh() + 2});
    }
    int bottom = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        EXPECT_TRUE(a.x0 >= 0 && a.y0 >= 0 && a.x1 <= page->getPixelsWide()) << names[i];
        bottom = std::max(bottom, a.y1);
        for (size_t j = 0; j < i; ++j) {
            const Box& b = boxes[j];
            EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
                << names[i] << " on " << names[j];
        }
    }
    const long needed = area / page->getPixelsWide() + 1;
    EXPECT_LE(bottom, needed * 5 / 4) << "rows used for " << needed << " rows of pixels";
}

// A screen's pictures go, but one that every screen uses stays: rather than
// hold the whole page for it, the cache decodes it again and moves it beside
// the next pictures, and the page goes. Sprites keep drawing it, true to its
// pixels; one whose file has gone since stays where it was.
TEST_F(AtlasPackingPixels, APageKeptByAFewPiecesLetsThemMoveAndGoes) {
    auto& cache = TextureCache::instance();
    std::vector<std::string> screen;
    for (int i = 0; i < 60; ++i) {
        screen.push_back("screen" + std::to_string(i) + ".png");
        picture(screen.back(), 60, 60, {40, 40, 40, 255});
        ASSERT_NE(cache.get(screen.back()), nullptr);
    }
    picture("kept.png", 30, 20, {255, 0, 255, 255});
    picture("stays.png", 20, 20, {0, 255, 0, 255});
    Sprite* kept = place("kept.png", 100, 100, 2);
    Sprite* stays = place("stays.png", 200, 100, 2);
    ASSERT_TRUE(kept && stays);
    hl().step(1);
    Texture* keptTex = cache.find("kept.png");
    Texture* first = keptTex->atlasPage();
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->getPixelsHigh(), 100);
    EXPECT_EQ(cache.find("stays.png")->atlasPage(), first);

    // The file behind one of them goes: that one cannot move, so none does.
    std::remove((dir_ / "stays.png").c_str());
    EXPECT_EQ(cache.removeUnused(), screen.size());
    EXPECT_EQ(keptTex->atlasPage(), first);
    EXPECT_EQ(cache.pageCount(), 1u);

    stays->removeFromParent();
    hl().step(1);
    EXPECT_EQ(cache.removeUnused(), 1u);
    EXPECT_EQ(cache.find("kept.png"), keptTex) << "the same texture, moved";
    Texture* moved = keptTex->atlasPage();
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, first);
    EXPECT_EQ(cache.pageCount(), 1u);
    hl().step(1);
    EXPECT_LE(moved->getPixelsHigh(), 32) << "the new page holds only what is left";
    for (Vec2 p : {Vec2(100, 100), Vec2(71, 81), Vec2(129, 119)}) {
        Color4B c = hl().pixelAt(p);
        EXPECT_EQ(std::make_tuple(c.r, c.g, c.b), std::make_tuple(255, 0, 255)) << p.x << "," << p.y;
    }
    EXPECT_EQ(cache.removeUnused(), 0u);
    EXPECT_EQ(keptTex->atlasPage(), moved) << "a page as small as its pieces stays";
}

}  // namespace
