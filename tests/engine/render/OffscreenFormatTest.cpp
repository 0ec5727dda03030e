#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "tests/support/Headless.h"

using namespace eng;

namespace {

// What the software renderer draws on the offscreen format reads back as the
// colours drawn, whatever the layout of the target in memory.
TEST(OffscreenFormat, ReadsBackTheColoursDrawn) {
    testkit::Headless hl;  // director and caches, on the null renderer
    const uint32_t format = SdlRenderer::offscreenFormat();
    EXPECT_EQ(SDL_BYTESPERPIXEL(format), 4);
    EXPECT_NE(format, static_cast<uint32_t>(SDL_PIXELFORMAT_RGBA32));  // the slow one it replaces
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, format);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr);
    {
        SdlRenderer r(sdl);
        r.setViewport({200, 100}, 200, 100);
        SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(white, nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
        RefPtr<Texture> tex(Texture::createWithSurface(white, "white"));
        r.beginFrame({10, 20, 30, 255});
        auto quad = [&](const Texture* t, float x0, float x1, Color4B c) {
            Vertex q[4] = {{x0, 0, c, 0, 1}, {x1, 0, c, 1, 1}, {x1, 100, c, 1, 0}, {x0, 100, c, 0, 0}};
            r.drawQuad(t, q, BlendMode::Normal);
        };
        quad(tex.get(), 0, 50, {255, 128, 0, 255});   // tinted picture
        quad(nullptr, 50, 100, {0, 0, 255, 255});     // plain fill
        quad(tex.get(), 100, 150, {0, 255, 0, 128});  // half see-through over the clear colour
        r.endFrame();
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(r.readPixels(px, w, h));
        ASSERT_EQ(w, 200);
        auto at = [&](int x, int y) {
            const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            return std::vector<int>{p[0], p[1], p[2], p[3]};
        };
        EXPECT_EQ(at(25, 50), (std::vector<int>{255, 128, 0, 255}));
        EXPECT_EQ(at(75, 50), (std::vector<int>{0, 0, 255, 255}));
        std::vector<int> mixed = at(125, 50);
        EXPECT_NEAR(mixed[0], 5, 2);
        EXPECT_NEAR(mixed[1], 138, 2);
        EXPECT_NEAR(mixed[2], 15, 2);
        EXPECT_EQ(at(175, 50), (std::vector<int>{10, 20, 30, 255}));
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

}  // namespace
