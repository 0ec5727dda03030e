#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/RenderTestUtil.h"
#include "tests/support/Headless.h"

using namespace eng;

namespace {

// Keeps every surface so the pixels can be compared after loading.
class KeepingRenderer : public NullRenderer {
public:
    void prepareTexture(Texture&) override {}
};

std::vector<uint8_t> pixelsOf(const Texture* t) {
    SDL_Surface* s = t ? t->surface() : nullptr;
    if (!s) return {};
    std::vector<uint8_t> out;
    const auto* row = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y, row += s->pitch) out.insert(out.end(), row, row + s->w * 4);
    return out;
}

class TexturePreload : public ::testing::Test {
protected:
    TexturePreload() {
        TextureCache::instance().clear();
        TextureCache::instance().setRenderer(&keep_);
        namespace fs = std::filesystem;
        // A few real packaged pictures of different sizes and layouts.
        const std::string root = testkit::assetDir();
        for (const char* rel : {"Animation/QuachTinh/QuachTinh.png", "Animation/QuachTinh/fire_eff.png",
                                "Animation/CoLong/slash3.png", "Animation/EnemyChong1/BayChong1.png",
                                "Animation/Enemy_DeTuToanChan2/detu2slash.png"}) {
            fs::create_directories((fs::path(dir_.path()) / rel).parent_path());
            fs::copy_file(fs::path(root) / rel, fs::path(dir_.path()) / rel);
            real_.push_back(rel);
        }
        render_test::writeFile(dir_ / "broken.png", "\x89PNG\r\n\x1a\nnot really a picture");
        Files::instance().setAssetRoot(dir_.path());
        render_test::logLines().clear();
        setLogSink(&render_test::captureLog);
    }
    ~TexturePreload() override {
        setLogSink(nullptr);
        TextureCache::instance().clear();
        TextureCache::instance().setRenderer(nullptr);
        Files::instance().setAssetRoot(testkit::assetDir());
    }
    static int linesNaming(const std::string& name) {
        int n = 0;
        for (const auto& l : render_test::logLines())
            if (l.find(name) != std::string::npos) ++n;
        return n;
    }
    KeepingRenderer keep_;
    testkit::TempDir dir_;
    std::vector<std::string> real_;
};

TEST_F(TexturePreload, GivesTheSamePixelsAsLoadingOneByOne) {
    std::map<std::string, std::vector<uint8_t>> single;
    for (const auto& p : real_) {
        Texture* t = TextureCache::instance().get(p);
        ASSERT_NE(t, nullptr) << p;
        single[p] = pixelsOf(t);
        ASSERT_FALSE(single[p].empty()) << p;
    }
    TextureCache::instance().clear();

    EXPECT_EQ(TextureCache::instance().preload(real_), real_.size());
    EXPECT_EQ(TextureCache::instance().size(), real_.size());
    for (const auto& p : real_) {
        Texture* t = TextureCache::instance().find(p);
        ASSERT_NE(t, nullptr) << p;
        EXPECT_EQ(pixelsOf(t), single[p]) << p;
        // get() finds what preload registered.
        EXPECT_EQ(TextureCache::instance().get(p), t);
    }
}

TEST_F(TexturePreload, ReportsMissingAndBrokenFilesOnceAndLoadsTheRest) {
    std::map<std::string, std::vector<uint8_t>> single;
    for (const auto& p : real_) single[p] = pixelsOf(TextureCache::instance().get(p));
    TextureCache::instance().clear();
    std::vector<std::string> paths = real_;
    paths.insert(paths.begin() + 1, "missing.png");
    paths.insert(paths.begin() + 3, "broken.png");
    paths.push_back("../outside.png");
    paths.push_back(real_[0]);  // named twice
    std::vector<std::pair<size_t, size_t>> calls;
    size_t loaded = TextureCache::instance().preload(
        paths, [&](size_t done, size_t total) { calls.emplace_back(done, total); });
    EXPECT_EQ(loaded, real_.size() + 1);
    // The files around the broken ones keep their own pixels.
    for (const auto& p : real_) {
        EXPECT_EQ(pixelsOf(TextureCache::instance().find(p)), single[p]) << p;
        EXPECT_EQ(linesNaming(p), 0) << p;
    }
    EXPECT_EQ(TextureCache::instance().find("missing.png"), nullptr);
    EXPECT_EQ(TextureCache::instance().find("broken.png"), nullptr);
    EXPECT_EQ(linesNaming("missing.png"), 1);
    EXPECT_EQ(linesNaming("broken.png"), 1);
    EXPECT_EQ(linesNaming("outside.png"), 1);
    // Progress counts up to the whole list, one call per entry, in order.
    ASSERT_EQ(calls.size(), paths.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].first, i + 1);
        EXPECT_EQ(calls[i].second, paths.size());
    }
    // Asking again loads nothing new and logs nothing new.
    EXPECT_EQ(TextureCache::instance().preload(paths), real_.size() + 1);
    EXPECT_EQ(linesNaming("missing.png"), 1);
    EXPECT_EQ(linesNaming("broken.png"), 1);
}

// Inside a deferred scope get() answers with the size at once and decodes
// nothing; the scope's end fills in the same pixels a plain get() gives,
// packed into pages or not.
TEST_F(TexturePreload, DeferredGetsGiveSizesAtOnceAndTheSamePixelsWhenTheScopeEnds) {
    auto& cache = TextureCache::instance();
    for (int packing : {0, 256}) {
        SCOPED_TRACE("packing " + std::to_string(packing));
        cache.clear();
        cache.setPacking(packing);
        std::map<std::string, std::vector<uint8_t>> single;
        std::map<std::string, std::pair<int, int>> sizes;
        for (const auto& p : real_) {
            Texture* t = cache.get(p);
            ASSERT_NE(t, nullptr) << p;
            single[p] = pixelsOf(t);
            sizes[p] = {t->getPixelsWide(), t->getPixelsHigh()};
        }
        cache.clear();

        std::vector<Texture*> got;
        {
            TextureCache::Deferred outer;
            {
                TextureCache::Deferred inner;
                for (const auto& p : real_) got.push_back(cache.get(p));
            }
            // Only the outermost scope decodes.
            for (size_t i = 0; i < real_.size(); ++i) {
                ASSERT_NE(got[i], nullptr) << real_[i];
                EXPECT_EQ(got[i]->surface(), nullptr) << real_[i];
                EXPECT_EQ(std::make_pair(got[i]->getPixelsWide(), got[i]->getPixelsHigh()), sizes[real_[i]])
                    << real_[i];
                EXPECT_EQ(cache.get(real_[i]), got[i]) << "asked twice";
            }
        }
        for (size_t i = 0; i < real_.size(); ++i) {
            EXPECT_EQ(cache.find(real_[i]), got[i]) << real_[i];
            EXPECT_EQ(pixelsOf(got[i]), single[real_[i]]) << real_[i];
            // Packed as a plain get() packs it: the short side small, the long at most four times that.
            const auto [w, h] = sizes[real_[i]];
            const bool packs = packing > 0 && std::min(w, h) <= packing && std::max(w, h) <= 4 * packing;
            EXPECT_EQ(got[i]->atlasPage() != nullptr, packs) << real_[i];
        }
        EXPECT_TRUE(render_test::logLines().empty());
    }
    cache.setPacking(0);
}

// A file the header reader refuses is null at get(), as outside a scope; one
// whose header reads but whose pixels do not is logged once when the scope
// ends, draws nothing, and is null when asked for again.
TEST_F(TexturePreload, DeferredGetsReportEachBrokenFileOnce) {
    // The signature and the whole header chunk of a real picture.
    const std::string head = render_test::readFile(dir_ / real_[0]).substr(0, 33);
    render_test::writeFile(dir_ / "cut.png", head + "garbage where the pixels were");
    render_test::writeFile(dir_ / "text.png", "just some words, no picture at all");
    auto& cache = TextureCache::instance();
    Texture* cut = nullptr;
    {
        TextureCache::Deferred scope;
        EXPECT_EQ(cache.get("missing.png"), nullptr);
        EXPECT_EQ(cache.get("text.png"), nullptr);
        EXPECT_EQ(cache.get("broken.png"), nullptr);  // too short for a header
        EXPECT_EQ(cache.get("../outside.png"), nullptr);
        cut = cache.get("cut.png");
        ASSERT_NE(cut, nullptr);
        cut->retain();  // as a sprite would hold it
        EXPECT_GT(cut->getPixelsWide(), 0);
        EXPECT_EQ(linesNaming("cut.png"), 0);
        EXPECT_NE(cache.get(real_[1]), nullptr);
    }
    for (const char* name : {"missing.png", "text.png", "broken.png", "outside.png", "cut.png"})
        EXPECT_EQ(linesNaming(name), 1) << name;
    EXPECT_EQ(cut->surface(), nullptr);
    EXPECT_EQ(cache.find("cut.png"), nullptr);
    EXPECT_EQ(cache.get("cut.png"), nullptr);
    EXPECT_EQ(linesNaming("cut.png"), 1);
    cut->release();
    EXPECT_FALSE(pixelsOf(cache.find(real_[1])).empty());
}

}  // namespace

namespace {

// Once the SDL back-end has a picture, no copy of its pixels stays behind,
// and it still draws.
TEST(TextureUpload, KeepsNoPixelCopyAfterUpload) {
    testkit::HeadlessOptions o;
    o.pixels = true;
    o.width = 200;
    o.height = 100;
    testkit::Headless hl(o);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 200, 0, 255));
    Texture* t = TextureCache::instance().addSurface("green", s);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->surface(), nullptr);
    EXPECT_NE(t->backendHandle(), nullptr);
    Texture* real = TextureCache::instance().get("gold.png");
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->surface(), nullptr);
    EXPECT_NE(real->backendHandle(), nullptr);
}

}  // namespace
