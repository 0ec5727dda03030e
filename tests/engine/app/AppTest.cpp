// The application shell: what a run leaves behind when it ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/app/App.h"
#include "engine/platform/Files.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/BMFont.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Headless.h"

namespace {

class ScriptedApp : public eng::App {
public:
    ScriptedApp(eng::AppConfig cfg, std::function<bool()> launch)
        : eng::App(std::move(cfg)), launch_(std::move(launch)) {}
    bool applicationDidFinishLaunching() override {
        eng::Director::getInstance()->runWithScene(eng::Scene::create());
        return launch_();
    }

private:
    std::function<bool()> launch_;
};

struct AppRun : ::testing::Test {
    testkit::TempDir data;
    void SetUp() override {
        eng::Files::instance().setAssetRoot(testkit::assetDir());
        eng::Files::instance().setDataDir(data.path());
    }
    void TearDown() override {
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        eng::AnimationCache::instance().clear();
        eng::BMFont::clearCache();
    }
};

// Sheets, animations and fonts hold pictures; a run that ends must let go of
// them while its renderer still exists, not leave them to the exit.
TEST_F(AppRun, EndingReleasesEveryPictureTheSharedCachesHeld) {
    eng::Texture* sheet = nullptr;
    eng::Texture* fontPage = nullptr;
    eng::AppConfig cfg;
    cfg.headless = true;
    cfg.frames = 2;
    ScriptedApp app(cfg, [&] {
        std::string err;
        if (!eng::SpriteFrameCache::instance().addSpriteFramesWithFile("item/coin.plist", &err)) {
            ADD_FAILURE() << err;
            return false;
        }
        eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrameByName("coin_01.png");
        if (!frame) {
            ADD_FAILURE() << "coin_01.png not in the sheet";
            return false;
        }
        sheet = frame->getTexture();
        sheet->retain();
        eng::AnimationCache::instance().addAnimation(eng::Animation::createWithSpriteFrames({frame}, 0.1f),
                                                     "spin");
        eng::BMFont* font = eng::BMFont::load("fonts/font_coin-export.fnt", &err);
        if (!font) {
            ADD_FAILURE() << err;
            return false;
        }
        fontPage = font->pageTexture(0);
        fontPage->retain();
        return true;
    });
    ASSERT_EQ(app.run(), 0);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(fontPage, nullptr);
    EXPECT_EQ(eng::SpriteFrameCache::instance().getSpriteFrameByName("coin_01.png"), nullptr);
    EXPECT_EQ(eng::AnimationCache::instance().getAnimation("spin"), nullptr);
    EXPECT_EQ(sheet->getReferenceCount(), 1u) << "something still holds the sheet's picture";
    EXPECT_EQ(fontPage->getReferenceCount(), 1u) << "something still holds the font's page";
    sheet->release();
    fontPage->release();
}

}  // namespace
