// The running stage: map scale, ground, camera rules, boss-map branches,
// hero table fallbacks, scene assembly and the end-of-run summary.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/Audio.h"
#include "engine/tmx/TiledMap.h"
#include "game/app/AppDelegate.h"
#include "game/app/RunBuilder.h"
#include "game/enemies/BaseEnemy.h"
#include "game/heroes/BaseHero.h"
#include "game/heroes/HeroKinds.h"
#include "game/heroes/State.h"
#include "game/heroes/StateMachine.h"
#include "game/hud/Hud.h"
#include "game/physics/B2Skeleton.h"
#include "game/physics/NodeTag.h"
#include "game/stage/GameScene.h"
#include "game/stage/MyLayer.h"
#include "tests/game/stage/StageFixture.h"

using namespace game;
using stage_test::MapSpec;

namespace {

// A 40 x 10 map of 16-pixel tiles: ground from x = 0 to 320, a pit, then
// ground again to the end. Tiled y is measured from the top, so a surface
// at y = 144 lies one tile above the map's bottom edge (16 px).
MapSpec plainMap() {
    // The pit runs from x = 320 to 400, five tiles wide, and the second strip ends at 640, the
    // map's right edge. The three points become the three spawns that the scaling test counts.
    MapSpec m;
    m.ground = {{0, 144, 320, 0}, {400, 144, 240, 0}};
    m.points = {{"wooder", {{100, 144}, {200, 144}}}, {"coin_bag", {{300, 120}}}};
    return m;
}

struct GameSceneTest : ::testing::Test {
    testkit::Headless h;
    stage_test::StageAssets assets;
    eng::Scene* scene = nullptr;
    GameScene* game = nullptr;

    // The assets must be written and in use before build() reads them. The single step at the end
    // is the run's first tick, which tests that count frames have to include.
    void start(int stage, int map, int hero, const MapSpec& spec) {
        assets.write(stage, map, spec);
        assets.use();
        scene = RunBuilder::build(stage, map, hero);
        game = RunBuilder::gameOf(scene);
        ASSERT_NE(game, nullptr) << "stage did not build";
        h.run(scene);
        h.step();
    }
    float H() const { return eng::Director::getInstance()->getVisibleSize().height; }
    float W() const { return eng::Director::getInstance()->getVisibleSize().width; }
};

TEST_F(GameSceneTest, TenRowsFillTheScreenAndGroundAndSpawnsAreScaled) {
    start(1, 1, 0, plainMap());
    float scale = game->getMapScale();
    // Ten rows of 16 px fill the view height, so a view 640 high would give a scale of 4 and put
    // the ground surface at 16 * 4 = 64.
    EXPECT_NEAR(scale, H() / (10 * 16), 1e-4);
    EXPECT_NEAR(game->getMapWidth(), 40 * 16 * scale, 1e-2);
    ASSERT_EQ(game->getSpawnData().size(), 3u);
    // Group order, not file order: wooder (101) before coin_bag (100).
    EXPECT_EQ(game->getSpawnData()[0].tag, 101);
    EXPECT_EQ(game->getSpawnData()[2].tag, 100);
    // y-up: 144 px from the top of a 160 px map is 16 px from the bottom.
    EXPECT_NEAR(game->getSpawnData()[0].y, 16 * scale, 1e-3);
    // Within the wooder group the points keep their order, so the first entry is the one at x =
    // 100.
    EXPECT_NEAR(game->getSpawnData()[0].x, 100 * scale, 1e-3);
    // The space after the 2 keeps a count such as 20 from matching.
    EXPECT_NE(game->summaryLine().find("ground=2 "), std::string::npos) << game->summaryLine();
}

TEST_F(GameSceneTest, TheHeroLandsOnTheGroundAndTheCameraWaitsForAQuarterScreen) {
    start(1, 1, 0, plainMap());
    float surface = 16 * game->getMapScale();
    eng::Node* cam = game->getCameraTarget();
    float startCam = cam->getPositionX();
    // The camera later leads the hero by W/4. With the hero at W/4 that gives W/2, its starting
    // place, so following sets in without a jump.
    EXPECT_FLOAT_EQ(startCam, W() / 2);
    // Reads the position out of the summary text. None of the keys ahead of x ends in that letter,
    // so the first "x=" found is the right field.
    auto heroAt = [&] {
        std::string line = game->summaryLine();
        float x = 0, y = 0;
        std::sscanf(line.c_str() + line.find("x="), "x=%f y=%f", &x, &y);
        return eng::Vec2(x, y);
    };
    // Until the hero is a quarter screen in, the camera does not move sideways.
    while (heroAt().x < W() / 4 - 10) {
        h.step();
        // The loop stops 10 units short of the quarter, so the check stays clear of the tick on
        // which the camera starts to move.
        ASSERT_FLOAT_EQ(cam->getPositionX(), startCam) << "hero at " << heroAt().x;
    }
    h.step(40);
    // Standing on the first strip by now, and the camera leads by W/4.
    eng::Vec2 p = heroAt();
    EXPECT_NEAR(p.y, surface, 1.0f);
    EXPECT_NEAR(cam->getPositionX(), p.x + W() / 4, 0.5f);
    // The layer follows the camera target: the target sits mid-screen.
    EXPECT_NEAR(game->getPositionX() + cam->getPositionX(), W() / 2, W() / 30);
}

// Nothing presses jump here, so the hero runs off the first strip at map x = 320.
TEST_F(GameSceneTest, RunningIntoThePitEndsTheRunWhenTheHeroDropsBelowTheView) {
    start(1, 1, 0, plainMap());
    // No eagle to call on this run: falling into the pit ends it.
    ASSERT_TRUE(h.stepUntil([&] { return game->isOver(); }, 600)) << game->summaryLine();
    EXPECT_NE(game->summaryLine().find("outcome=over"), std::string::npos) << game->summaryLine();
}

TEST_F(GameSceneTest, ReachingTheLastScreenOfANormalMapStopsTheCamera) {
    MapSpec m;
    m.ground = {{0, 144, 640, 0}};
    start(1, 1, 0, m);
    ASSERT_TRUE(h.stepUntil([&] { return game->getEndReached(); }, 1200));
    // Sampled once the end is reached. The hero keeps running for the next 20 ticks, so an
    // unchanged value shows that the camera no longer follows it.
    float camX = game->getCameraTarget()->getPositionX();
    h.step(20);
    EXPECT_FLOAT_EQ(game->getCameraTarget()->getPositionX(), camX);
    // Running on past the stopped camera wins the run.
    ASSERT_TRUE(h.stepUntil([&] { return game->isWon(); }, 300));
    EXPECT_NE(game->summaryLine().find("outcome=won"), std::string::npos);
}

TEST_F(GameSceneTest, AutoplayJumpsThePit) {
    // A static switch, set before the run is built and turned off again before the checks so that
    // later tests run without it.
    RunBuilder::setAutoplay(true);
    start(1, 1, 0, plainMap());
    h.step(400);
    RunBuilder::setAutoplay(false);
    EXPECT_EQ(game->summaryLine().find("outcome=over"), std::string::npos) << game->summaryLine();
    // The pit ends at 400 of 640 px, or 0.625 of the map, so progress above 0.7 means the hero has
    // landed on the second strip and gone on.
    EXPECT_GT(game->getProgress(), 0.7f);
}

// Follows a runner off the end of a boss map. The camera must not stop there as on a normal map,
// because arena ground is joined on behind it.
TEST_F(GameSceneTest, OnABossMapTheEndIsNeverReachedAndTheArenaFollows) {
    MapSpec m;
    m.ground = {{0, 144, 640, 0}};
    m.boss = true;
    m.comingBossX = 300;
    MapSpec arena;
    arena.columns = 48;
    arena.ground = {{0, 144, 768, 0}};
    // The arena file has to exist before start() builds the stage. Its 48 columns of 16 px make
    // 768 px, the width of its single ground strip.
    assets.writeArena(2, arena);
    start(2, 3, 0, m);
    EXPECT_TRUE(game->getIsBossMap());
    EXPECT_NEAR(game->getComingBossX(), 300 * game->getMapScale(), 1e-3);
    ASSERT_NE(game->getBossMap(0), nullptr);
    // The first arena piece begins exactly where the stage map ends, so there is no gap to fall
    // into.
    EXPECT_NEAR(game->getBossMap(0)->getPositionX(), game->getMapWidth(), 1e-2);
    h.step(1500);
    EXPECT_FALSE(game->getEndReached());
    // Zero or more means the hero has come onto arena ground, and -1 below means the boss trigger
    // position has been used up.
    EXPECT_GE(game->getBossGroundIndex(), 0);
    EXPECT_EQ(game->getComingBossX(), -1);
    // The arena ground carries the runner far past the stage map.
    EXPECT_NE(game->summaryLine().find("outcome=none"), std::string::npos) << game->summaryLine();
}

TEST_F(GameSceneTest, StageMusicOnlyForStagesOneToFour) {
    EXPECT_EQ(GameScene::musicFor(1), "sound/music/stage1.mp3");
    EXPECT_EQ(GameScene::musicFor(4), "sound/music/stage4.mp3");
    // 0 and 5 lie just outside the range at either end.
    EXPECT_EQ(GameScene::musicFor(0), "");
    EXPECT_EQ(GameScene::musicFor(5), "");
    // Stage 5 still builds and runs.
    start(5, 1, 0, plainMap());
    h.step(10);
    for (const auto& p : eng::Audio::instance().playingPaths())
        EXPECT_EQ(p.find("sound/music/"), std::string::npos) << p;
}

TEST_F(GameSceneTest, UnknownHeroIdsGetDuongQuasFiles) {
    EXPECT_STREQ(HeroKinds::of(7).className, "DuongQua");
    // Ids above and below the table both fall back to the same entry, while id 3 below still gets
    // its own files.
    EXPECT_STREQ(HeroKinds::of(-1).className, "DuongQua");
    EXPECT_STREQ(HeroKinds::of(3).json, "Animation/HoangDuocSu/HoangDuocSu.json");
    start(1, 1, 2, plainMap());
    const auto& sounds = game->getPreloadedSounds();
    // The hero's five come first; the pick-ups' sounds follow.
    ASSERT_GE(sounds.size(), 5u);
    // The first and the last of the hero's five are checked by position, so this order must hold
    // when sounds are added to the preload list.
    EXPECT_EQ(sounds[0], "sound/hddie.mp3");
    EXPECT_EQ(sounds[4], "sound/hdskill3.mp3");
}

TEST_F(GameSceneTest, SceneAssemblyPutsTheHudAboveAndAHiddenOverlayLast) {
    start(1, 1, 0, plainMap());
    auto children = scene->getChildren();
    ASSERT_EQ(children.size(), 3u);
    // The children are compared by position: stage, then HUD, then overlay. Inserting another
    // child between them breaks this test.
    EXPECT_EQ(children[0], game);
    EXPECT_NE(dynamic_cast<Hud*>(children[1]), nullptr);
    EXPECT_EQ(children[2]->getTag(), kBlurTag);
    // The global blur pointer must refer to the overlay of this very scene.
    EXPECT_EQ(children[2], blur);
    EXPECT_FALSE(blur->isVisible());
}

TEST_F(GameSceneTest, TheOverlayPointerGoesWithItsScene) {
    start(1, 1, 0, plainMap());
    ASSERT_NE(blur, nullptr);
    // An empty scene takes over, and the steps after it let the change happen and the old scene be
    // released. The fixture's scene and game pointers are not used again after this.
    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    h.step(2);
    EXPECT_EQ(blur, nullptr);
}

TEST_F(GameSceneTest, BackKeyPausesAndTheWorldStandsStill) {
    start(1, 1, 0, plainMap());
    h.step(30);
    h.press(eng::KeyCode::BACK);
    ASSERT_TRUE(game->isGamePaused());
    // Both samples are taken after the key press, so ticks spent on the press itself do not count.
    uint64_t frames = game->getFramesRun();
    std::string before = game->summaryLine();
    h.step(30);
    EXPECT_EQ(game->getFramesRun(), frames);
    // Comparing the whole line covers position, camera, score and health at once, not just the
    // frame count.
    EXPECT_EQ(game->summaryLine(), before);
}

// "run: k=v k=v ..." as ordered pairs.
std::vector<std::pair<std::string, std::string>> fields(const std::string& line) {
    std::vector<std::pair<std::string, std::string>> out;
    // Drops the leading "run:" by starting after the first space. A line without a space is read
    // whole, because npos + 1 wraps to 0.
    std::istringstream in(line.substr(line.find(' ') + 1));
    // Each token is split at its first equals sign, so "stage=1" gives stage and 1. A token
    // without one comes out whole as both key and value.
    std::string kv;
    while (in >> kv) out.emplace_back(kv.substr(0, kv.find('=')), kv.substr(kv.find('=') + 1));
    return out;
}

TEST_F(GameSceneTest, TheSummaryLineNamesTheRunItsHeroItsKillsAndTheBoss) {
    start(1, 1, 0, plainMap());
    // start() has already run one tick, so 99 more make the 100 frames expected below.
    h.step(99);
    BaseHero* hero = game->getHero();
    ASSERT_NE(hero, nullptr);
    // Two kills: one in front of the hero, one already left behind it.
    std::vector<BaseEnemy*> enemies;
    // Collects enemies from the first two segments, passing over a segment that does not exist.
    // The map's two wooder points supply the two that are needed.
    for (int i = 0; i < 2; ++i)
        if (MyLayer* seg = game->getSegment(i))
            for (BaseEnemy* e : seg->getEnemies()) enemies.push_back(e);
    ASSERT_GE(enemies.size(), 2u);
    enemies[0]->die();
    // Set before die(), so this enemy counts as out of view when it is killed. It must still be
    // counted, which is why kills is 2.
    enemies[1]->setIsEndOfScreen(true);
    enemies[1]->die();
    hero->setScore(1234);  // after the kills, which pay their exp
    hero->setCoinExplored(56);
    // Builds a new summary line on each call, so a later get() sees changes made since the last
    // one. An absent key gives "missing", which cannot pass for a real value here.
    auto get = [&](const std::string& key) {
        for (auto& [k, v] : fields(game->summaryLine()))
            if (k == key) return v;
        return std::string("missing");
    };
    std::vector<std::string> keys;
    for (auto& [k, v] : fields(game->summaryLine())) keys.push_back(k);
    // The order is checked along with the names, so a new field has to be entered here at its
    // place.
    EXPECT_EQ(keys, (std::vector<std::string>{"stage",   "map",     "hero",     "frames", "x",
                                              "y",       "camera",  "progress", "ground", "spawns",
                                              "bossmap", "outcome", "score",    "coins",  "kills",
                                              "health",  "state",   "boss",     "seed",   "draws"}));
    EXPECT_EQ(get("frames"), "100") << "one per tick of the run";
    EXPECT_NE(get("draws").find('/'), std::string::npos) << "most and mean draw calls a frame";
    EXPECT_EQ(get("bossmap"), "0");
    EXPECT_EQ(get("score"), "1234");
    EXPECT_EQ(get("coins"), "56");
    EXPECT_EQ(get("kills"), "2");
    EXPECT_EQ(get("health"), std::to_string(hero->getHealth()));
    EXPECT_EQ(get("state"), hero->getFSM()->getCurrentState()->name());
    // A state must report a name of its own, not the general word "State".
    EXPECT_NE(get("state"), "State");
    EXPECT_EQ(get("boss"), "none");
    EXPECT_EQ(get("seed"), "1");
    // The boss's health left, once one stands on the stage.
    auto* boss = new B2Skeleton();
    // Leaves the object to the engine's reference counting; it is added to the stage with no step
    // in between.
    boss->autorelease();
    boss->setHealth(17);
    game->addChild(boss, 0, NodeTag::BOSS);
    // No tick has run since the boss was added, so the line is put together on request and not
    // once a frame.
    EXPECT_EQ(get("boss"), "17");
}

// Nothing is written to the assets here, so the map file cannot be found.
TEST(GameSceneLoad, AMissingMapIsAClearErrorNotAStage) {
    testkit::Headless h;
    stage_test::StageAssets assets;
    assets.use();
    // Static because the sink lambda has no captures and can still reach it. It is cleared since
    // its content would survive a repeated run of the test.
    static std::string logged;
    logged.clear();
    eng::setLogSink([](eng::LogLevel, const std::string& m) { logged += m + "\n"; });
    EXPECT_EQ(GameScene::create(3, 2, 0), nullptr);
    // Taken off before the text is checked, so later messages do not end up in this string.
    eng::setLogSink(nullptr);
    // The path in the message names the stage and then the map, 3 and 2, as passed to create().
    EXPECT_NE(logged.find("Map/map3/map2.tmx"), std::string::npos) << logged;
}

}  // namespace

namespace {

// Health can exceed the number of hearts drawn, so the bar has to cope with indices it has no
// heart for.
TEST_F(GameSceneTest, HeartIndicesPastTheBarAreSkipped) {
    start(1, 1, 0, plainMap());
    const auto& hearts = game->getHud()->getListBlood();
    int n = static_cast<int>(hearts.size());
    ASSERT_GT(n, 0);
    // More health than segments (a trial with a health item): no index past the end.
    game->getHero()->setMaxHealth(n + 2);
    // With n hearts the valid indices are 0 to n - 1. If n were 5, the first three calls would
    // pass 6, 6 and 5, all past the end, with the flag both ways.
    game->updateBloodBar(n + 1, false);
    game->updateBloodBar(n + 1, true);
    game->updateBloodBar(n, true);
    // One health left keeps heart 0 lit and leaves the last heart dark, which shows that the bar
    // still works after the calls above.
    game->updateBloodBar(1, false);
    EXPECT_TRUE(hearts.at(0)->isVisible());
    EXPECT_FALSE(hearts.at(static_cast<size_t>(n - 1))->isVisible());
    // There is no check after this; the call just has to return without touching the list.
    game->updateBloodBar(-1, false);  // ignored
}

TEST_F(GameSceneTest, TheDistanceMarkerTravelsWithTheHero) {
    start(1, 1, 0, plainMap());
    eng::Sprite* marker = game->getHud()->getCharacterPoint();
    eng::Sprite* bar = game->getHud()->getDistanceBar();
    ASSERT_NE(marker, nullptr);
    float x0 = marker->getPositionX();
    float p0 = game->getProgress();
    h.step(60);
    float barWidth = bar->getContentSize().width * bar->getScaleX();
    // Without this check a hero standing still would pass the next one, with 0 equal to 0.
    EXPECT_GT(game->getProgress(), p0);
    // The marker covers 0.82 of the bar's drawn width over a full map. On a bar 500 wide, progress
    // from 0.10 to 0.20 moves it 0.1 * 500 * 0.82 = 41.
    EXPECT_NEAR(marker->getPositionX() - x0, (game->getProgress() - p0) * barWidth * 0.82f, 1e-2);
}

TEST_F(GameSceneTest, TheDistanceMarkerStopsBeforeTheFinishFlag) {
    start(1, 1, 0, plainMap());
    eng::Sprite* marker = game->getHud()->getCharacterPoint();
    eng::Sprite* bar = game->getHud()->getDistanceBar();
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(bar, nullptr);
    // Puts the hero almost at the end and calls the update directly, with no step between in which
    // the run could move it.
    game->getHero()->setPosition({0.999f * game->getMapWidth(), game->getHero()->getPositionY()});
    game->updateCharacterPoint();
    const eng::Rect b = bar->getBoundingBox();
    // The flag takes up the last 48 of the bar picture's 640 px. On a bar drawn 320 wide that is
    // 24, so the marker's right edge must stop 24 before the bar's end.
    const float flagLeft = b.getMaxX() - 48.0f / 640.0f * b.size.width;
    EXPECT_LE(marker->getBoundingBox().getMaxX(), flagLeft + 0.01f);
    // The check above would also pass for a marker that stops far too early, so this one asks for
    // contact within 0.01.
    EXPECT_NEAR(marker->getBoundingBox().getMaxX(), flagLeft, 0.01f) << "right up to it";
    EXPECT_FLOAT_EQ(marker->getPositionX(), game->getHud()->getMarkerLimitX()) << "it ends at the flag";
}

}  // namespace
