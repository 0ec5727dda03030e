#pragma once
// A small stage for hero tests: a private asset root (the generated assets
// plus small fixture skeletons with known timings), a layer named
// "gameLayer" that steps its own world with the contact listener and then
// updates the hero, as the stage does, and helpers that press the controls
// the way the stage does.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/data/RefManager.h"
#include "game/data/SkeletonManager.h"
#include "game/heroes/AttackNormal.h"
#include "game/heroes/Dead.h"
#include "game/heroes/DoubleJumping.h"
#include "game/heroes/DuongQua.h"
#include "game/heroes/Injuring.h"
#include "game/heroes/Jumping.h"
#include "game/heroes/Landing.h"
#include "game/heroes/Revive.h"
#include "game/heroes/Running.h"
#include "game/heroes/StateMachine.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/CollisionListener.h"
#include "game/physics/PhysicsHelper.h"
#include "tests/support/Headless.h"

namespace hero_test {

// Generated assets, with the fixture skeletons under "Fixture/".
class HeroAssets {
public:
    HeroAssets() {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(testkit::assetDir()))
            fs::create_symlink(e.path(), fs::path(dir_.path()) / e.path().filename(), ec);
        fs::create_directory_symlink(testkit::sourcePath("game/fixtures/heroes"),
                                     fs::path(dir_.path()) / "Fixture", ec);
        eng::Files::instance().setAssetRoot(dir_.path());
    }

private:
    testkit::TempDir dir_;
};

// The layer of the stage: its frame is "step the world, then the hero".
class TestStage : public eng::Layer {
public:
    static TestStage* create() {
        auto* s = new TestStage();
        s->init();
        s->setName("gameLayer");
        s->autorelease();
        return s;
    }
    ~TestStage() override {
        // Bodies go with the world; the actors must not touch them after.
        removeAllChildren();
    }
    b2World* world() { return world_.get(); }
    void onEnter() override {
        eng::Layer::onEnter();
        scheduleUpdate();
    }
    void update(float dt) override {
        world_->Step(dt, 8, 3);
        if (beforeHero) beforeHero();
        if (hero) hero->updateMe(dt);
        if (afterHero) afterHero();
        ++frames;
    }
    // A one-way ground strip: a flat edge with its surface at y (points).
    b2Body* ground(float x0, float x1, float y) {
        b2BodyDef def;
        def.position = game::PhysicsHelper::toMetres(eng::Vec2((x0 + x1) / 2, y));
        b2Body* b = world_->CreateBody(&def);
        b2EdgeShape e;
        const float hw = game::PhysicsHelper::toMetres((x1 - x0) / 2);
        e.SetTwoSided(b2Vec2(-hw, 0), b2Vec2(hw, 0));
        b2FixtureDef fd;
        fd.shape = &e;
        fd.friction = 0;
        fd.filter.categoryBits = game::CAT_GROUND;
        fd.filter.maskBits = 55;
        b->CreateFixture(&fd);
        return b;
    }
    b2Body* underGround(float x0, float x1, float y) {
        b2Body* b = ground(x0, x1, y);
        b2Filter f;
        f.categoryBits = game::CAT_UNDER_GROUND;
        f.maskBits = 1152;
        b->GetFixtureList()->SetFilterData(f);
        return b;
    }

    game::BaseHero* hero = nullptr;
    std::function<void()> beforeHero, afterHero;
    int frames = 0;

private:
    TestStage() {
        float g = -eng::Director::getInstance()->getVisibleSize().height * 10.0f / 3.0f / game::PTM_RATIO;
        world_ = std::make_unique<b2World>(b2Vec2(0, g));
        world_->SetContactListener(&listener_);
    }
    game::CollisionListener listener_;
    std::unique_ptr<b2World> world_;
};

struct HeroTest : ::testing::Test {
    testkit::Headless h;
    std::unique_ptr<HeroAssets> assets;
    eng::Scene* scene = nullptr;
    TestStage* stage = nullptr;
    game::DuongQua* hero = nullptr;

    float W() const { return eng::Director::getInstance()->getVisibleSize().width; }
    float H() const { return eng::Director::getInstance()->getVisibleSize().height; }

    void SetUp() override {
        game::RefManager::destroyInstance();
        game::SkeletonManager::getInstance()->clear();
        assets = std::make_unique<HeroAssets>();
        // Frames of an earlier test point at pictures of its own renderer.
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        eng::SpriteFrameCache::instance().addSpriteFramesWithFile("Animation/skill.plist");
        scene = eng::Scene::create();
        stage = TestStage::create();
        scene->addChild(stage);
        h.run(scene);
    }
    void TearDown() override { game::RefManager::destroyInstance(); }

    // The stage's creation order: create, listener, place, add, body,
    // effects, pool, then the red screen on the layer.
    game::DuongQua* makeHero(eng::Vec2 at, const std::string& stem = "Fixture/hero", float scale = 1.0f) {
        hero = game::DuongQua::create(stem + ".json", stem + ".atlas", scale);
        if (!hero) return nullptr;
        hero->listener();
        hero->setPosition(at);
        stage->addChild(hero, 5);
        hero->initCirclePhysic(stage->world(), at);
        hero->addStuff();
        hero->createPool();
        hero->getBloodScreen()->setPosition(at);
        stage->addChild(hero->getBloodScreen(), 6);
        stage->hero = hero;
        return hero;
    }
    // A hero standing on a long strip at y = 40, running.
    game::DuongQua* runningHero() {
        stage->ground(-1000, 100000, 40);
        makeHero({100, 60});
        h.stepUntil([&] { return current() == "run"; }, 120);
        return hero;
    }

    // The jump touch of the stage: refused while attacking, hurt, dead or
    // reviving, on the eagle and below the screen.
    bool jump() {
        game::State* s = hero->getFSM()->getCurrentState();
        if (s == game::AttackNormal::getInstance() || s == game::Injuring::getInstance() ||
            s == game::Dead::getInstance() || s == game::Revive::getInstance())
            return false;
        if (hero->getPositionY() + hero->getTrueRadiusOfHero() < 0 || hero->getIsDriverEagle()) return false;
        if (hero->getNumberOfJump() < 1) return false;
        hero->setNumberOfJump(hero->getNumberOfJump() - 1);
        b2Body* b = hero->getB2Body();
        b->SetLinearVelocity(b2Vec2(b->GetLinearVelocity().x, hero->getJumpVel()));
        if (hero->getNumberOfJump() == 1) {
            hero->getFSM()->changeState(game::Jumping::getInstance());
            hero->setOnGround(false);
        } else if (hero->getNumberOfJump() == 0) {
            hero->getFSM()->changeState(game::DoubleJumping::getInstance());
        }
        return true;
    }
    // The attack button.
    void attack() {
        if (hero->getFSM()->getCurrentState() != game::Injuring::getInstance())
            hero->getFSM()->changeState(game::AttackNormal::getInstance());
    }
    std::string current() const {
        eng::TrackEntry* e = hero ? hero->getCurrent(0) : nullptr;
        return e ? e->getAnimationName() : "";
    }
    // Each animation started on track 0 from now on, in order.
    std::vector<std::string>& recordStarts() {
        starts.clear();
        hero->setStartListener([this](int track, eng::TrackEntry* e) {
            if (track == 0) starts.push_back(e->getAnimationName());
        });
        return starts;
    }
    std::vector<std::string> starts;
};

}  // namespace hero_test
