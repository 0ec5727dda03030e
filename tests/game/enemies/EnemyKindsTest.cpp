// The enemy-kind table: every row is a kind that loads, pools and stands on
// the map the way the stage has always placed it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/tmx/TiledMap.h"
#include "game/data/SkeletonManager.h"
#include "game/enemies/EnemyDatNhiBa.h"
#include "game/enemies/EnemyHongLangBa2.h"
#include "game/enemies/EnemyKinds.h"
#include "game/enemies/EnemyToanChanStudent2.h"
#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"
#include "tests/game/enemies/EnemyFixture.h"

using namespace game;

namespace {

// Builds on the flat-map stage and lays out the whole kind table on it, so a kind added to the
// table is placed without changing this helper.
struct EnemyKindsTest : enemy_test::EnemyStage {
    // One record of every kind in the second window, which the first frame does not update.
    void startWithEveryKind() {
        std::vector<std::pair<std::string, enemy_test::Points>> groups;
        // Positions are in screens. The 19 kinds stand 0.04 apart, from 1.05 to 1.05 + 18 x 0.04 =
        // 1.77, which keeps them all inside the second window.
        float at = 1.05f;
        for (const EnemyKind& k : EnemyKinds::all()) {
            // The height 144 is the ground surface of the fixture's map, so each enemy is recorded
            // standing on it.
            groups.push_back({k.group, {{px(at), 144}}});
            at += 0.04f;
        }
        start(groups);
    }
};

// Guards the table against duplicate tags and groups and against changed load scales, and checks
// that the list of spawn groups follows it row by row.
TEST_F(EnemyKindsTest, EveryKindHasOneRowUnderItsOwnTagAndGroup) {
    const auto& kinds = EnemyKinds::all();
    ASSERT_EQ(kinds.size(), 19u);
    std::set<int> tags;
    std::set<std::string> groups;
    for (const EnemyKind& k : kinds) {
        // A set refuses a value it already holds and returns false, so a tag used twice fails on
        // its second row.
        EXPECT_TRUE(tags.insert(k.tag).second) << k.tag;
        EXPECT_TRUE(groups.insert(k.group).second) << k.group;
        EXPECT_TRUE(NodeTag::isRegularEnemy(k.tag)) << k.tag;
        // Compares addresses: find must lead to the row in the table itself, not to a copy or to
        // another row with the same tag.
        EXPECT_EQ(EnemyKinds::find(k.tag), &k);
    }
    // These lie just outside the three runs in use, 101 to 106, 120 to 124 and 130 to 137, and
    // must not be found.
    for (int tag : {100, 107, 119, 125, 129, 138}) EXPECT_EQ(EnemyKinds::find(tag), nullptr) << tag;
    EXPECT_STREQ(EnemyKinds::find(137)->className, "EnemyLinhCamRoi");

    const float h = 400;
    // Compared exactly, so the division has to be done in double and narrowed once at the end: 400
    // / 3.5 / 490 is about 0.2332. The float comparisons below allow a few units of rounding.
    EXPECT_EQ(EnemyKinds::find(101)->loadScale(h), static_cast<float>(400.0 / 3.5 / 490));
    EXPECT_EQ(EnemyKinds::find(120)->loadScale(h), static_cast<float>(400.0 / 3.5 / 300));
    EXPECT_FLOAT_EQ(EnemyKinds::find(105)->loadScale(h), 400 * 0.25f / 406);
    EXPECT_FLOAT_EQ(EnemyKinds::find(122)->loadScale(h), 400 / 5.0f / 200);
    EXPECT_FLOAT_EQ(EnemyKinds::find(123)->loadScale(h), 400 * 0.25f / 307.5f);
    EXPECT_FLOAT_EQ(EnemyKinds::find(124)->loadScale(h), 400 / 3.0f / 410);
    EXPECT_FLOAT_EQ(EnemyKinds::find(130)->loadScale(h), 400 / 4.5f / 401);

    // The spawn groups are the rows, in the same order.
    const auto spawn = EnemyKinds::spawnGroups();
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(spawn.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_STREQ(spawn[i].first, kinds[i].group);
        EXPECT_EQ(spawn[i].second, kinds[i].tag);
    }
}

// Looks at each kind in three places: a fresh object from its create(), the first segment's pool,
// and the one enemy placed in the second segment.
TEST_F(EnemyKindsTest, EveryKindLoadsPoolsFiveOfItsTagAndStandsOnTheMapAsBefore) {
    // How each kind has always been placed: height factor, first animation,
    // left paused, and the head fixture's filter once placed.
    struct Expected {
        int tag;
        // How far the body's centre lies above the enemy's position, as a part of its height on
        // screen: 0.5 is mid-height.
        float k;
        const char* first;
        bool paused;
        uint16_t category, mask;
    };
    // Two masks shared by many rows, named here to keep the table readable; the rows that differ
    // spell out their own.
    const uint16_t touching = CollisionMask::ENEMY_TOUCHING, passing = CollisionMask::ENEMY;
    const std::vector<Expected> expected = {
        {101, 1 / 2.5f, "idle", false, CAT_SWORD, CollisionMask::SKILL_ONLY},
        {130, 0.25f, "idle", false, CAT_ENEMY, touching},
        {102, 0.5f, "idle", false, CAT_ENEMY, passing},
        {121, 0.25f, "idle", false, CAT_ENEMY, touching},
        {131, 0.5f, "idle", false, CAT_ENEMY, touching},
        {103, 0.5f, "idle", false, CAT_ENEMY, passing},
        {120, 1 / 1.5f, "idle", false, CAT_ENEMY, touching},
        {132, 0.5f, "idle", false, CAT_ENEMY, touching},
        {104, 0.5f, "idle", false, CAT_ENEMY, passing},
        {133, 0.5f, "idle", false, CAT_ENEMY, touching},
        {134, 1 / 3.0f, "idle", false, CAT_ENEMY, touching},
        {122, 0.5f, "idle", false, CAT_ENEMY, touching},
        {123, 0.5f, "appear", true, 0, CollisionMask::ALL},
        {124, 0.5f, "appear", true, 0, CollisionMask::ALL},
        {135, 0.5f, "idle", false, CAT_ENEMY, CAT_HERO},  // the shield bar
        {136, 0.5f, "idle", false, CAT_ENEMY, CAT_HERO},
        {105, 0.5f, "idle", false, CAT_ENEMY, passing},
        {106, 0.5f, "idle", false, CAT_ENEMY, passing},
        {137, 0.5f, "idle", false, CAT_ENEMY, CAT_HERO},
    };
    // A kind added to the table without a row here stops the test at once.
    ASSERT_EQ(expected.size(), EnemyKinds::all().size());
    startWithEveryKind();
    MyLayer* s0 = game->getSegment(0);
    MyLayer* s1 = game->getSegment(1);
    ASSERT_TRUE(s0 && s1);
    // A knock-back left from an earlier life must not survive the next placing.
    for (BaseEnemy* e : s1->getEnemies())
        if (auto* d = dynamic_cast<EnemyDatNhiBa*>(e)) d->setCanRun(true);
    // Place the second window again and look before anything moves.
    s1->refresh();
    // No world step follows, so positions, animations and filters are those of the placing itself.
    game->createAgentOnLayer(s1);

    for (const Expected& x : expected) {
        SCOPED_TRACE(x.tag);
        const EnemyKind* kind = EnemyKinds::find(x.tag);
        ASSERT_NE(kind, nullptr);
        // Worked out from the running screen height, the same input the stage has, so the test
        // holds at other screen sizes.
        const float scale = kind->loadScale(H());
        EXPECT_NE(SkeletonManager::getInstance()->getSkeletonData(kind->skeletonStem), nullptr);
        BaseEnemy* made = kind->create(kind->skeletonStem, scale);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getTag(), x.tag) << "its create() sets its own tag";

        MyLayer::Pool* pool = s0->getPool(x.tag);
        ASSERT_NE(pool, nullptr);
        // Checked before the loop below takes five objects out.
        ASSERT_EQ(pool->getCount(), 5);
        for (int i = 0; i < 5; ++i) {
            BaseEnemy* o = pool->getObject();
            EXPECT_EQ(o->getTag(), x.tag);
            ASSERT_NE(o->getSkeletonData(), nullptr);
            EXPECT_FLOAT_EQ(o->getSkeletonData()->getScale(), scale) << "loaded at the kind's scale";
        }

        auto placed = shown(s1, x.tag);
        // One record was laid for each kind, so more than one shown enemy means a leftover and
        // none means that the kind was not placed.
        ASSERT_EQ(placed.size(), 1u);
        BaseEnemy* e = placed[0];
        ASSERT_NE(e->getCurrent(0), nullptr);
        EXPECT_EQ(e->getCurrent(0)->getAnimationName(), x.first);
        EXPECT_EQ(e->isPaused(), x.paused);
        EXPECT_FALSE(e->getIsDie());
        b2Body* b = e->getB2Body();
        ASSERT_NE(b, nullptr);
        // The enemy's y is relative to its segment, so the segment's y is added before the height
        // factor. Leaving it out would compare a local height with a world one.
        const float y = e->getPositionY() + s1->getPositionY() + x.k * e->getBoundingBox().size.height;
        EXPECT_NEAR(b->GetPosition().y, PhysicsHelper::toMetres(y), 1e-4f);
        // Box2D puts new fixtures at the front of the list, so this is the filter of the one added
        // last.
        const b2Filter f = b->GetFixtureList()->GetFilterData();
        EXPECT_EQ(f.categoryBits, x.category);
        EXPECT_EQ(f.maskBits, x.mask);
        if (auto* d = dynamic_cast<EnemyDatNhiBa*>(e)) {
            EXPECT_FALSE(d->getCanRun());
        }
    }

    // The throw count each thrower starts from once placed.
    for (auto [tag, count] : {std::pair{102, 100}, {104, 100}, {105, 0}, {106, 0}}) {
        // at(0) throws when the kind is not shown, where plain indexing would read past the end of
        // an empty vector.
        auto* t = dynamic_cast<EnemyToanChanStudent2*>(shown(s1, tag).at(0));
        ASSERT_NE(t, nullptr) << tag;
        EXPECT_EQ(t->getControlAttack(), count) << tag;
    }
    auto* darts = dynamic_cast<EnemyHongLangBa2*>(shown(s1, 103).at(0));
    ASSERT_NE(darts, nullptr);
    EXPECT_EQ(darts->getControlAttack(), 100);
}

// Kills one enemy of each kind in a single run and compares hearts, damage, the value of the kill
// and the quest counts around it.
TEST_F(EnemyKindsTest, EveryKindHasItsHeartsDamageKillValueAndQuest) {
    struct Expected {
        int tag;
        int health, damage, exp;
        int quest;  // -1: none
    };
    const std::vector<Expected> expected = {
        {101, 1, 1, 5, 7},   {130, 1, 1, 12, -1}, {102, 1, 1, 15, 8},  {121, 1, 1, 12, 10},
        {131, 1, 1, 12, 12}, {103, 1, 1, 15, 13}, {120, 1, 1, 5, 11},  {132, 1, 1, 12, 15},
        {104, 1, 1, 15, 16}, {133, 2, 1, 12, 17}, {134, 2, 2, 12, -1}, {122, 1, 1, 5, -1},
        {123, 1, 1, 5, -1},  {124, 1, 1, 5, -1},  {135, 1, 1, 12, -1}, {136, 1, 1, 12, -1},
        {105, 1, 1, 15, -1}, {106, 1, 1, 15, -1}, {137, 1, 1, 12, -1},
    };
    ASSERT_EQ(expected.size(), EnemyKinds::all().size());
    // No second placing is needed here, because health, damage and rewards do not depend on the
    // pose.
    startWithEveryKind();
    MyLayer* s1 = game->getSegment(1);
    ASSERT_NE(s1, nullptr);
    for (const Expected& x : expected) {
        SCOPED_TRACE(x.tag);
        BaseEnemy* e = shown(s1, x.tag).at(0);
        EXPECT_EQ(e->getHealth(), x.health);
        EXPECT_EQ(e->getDamage(), x.damage);
        // Read afresh for each row, since the kills before it have already raised some counts.
        // Quest q is stored at index q - 7.
        std::vector<int> before;
        // The kind quests; the streak has its own.
        for (int q = 7; q <= 17; ++q) before.push_back(quest(q));
        // One call is the whole kill here, also for kind 133 with its two hearts: quest 17 must go
        // up after it.
        e->die();
        EXPECT_EQ(game->getLastKillExp(), x.exp);
        for (int q = 7; q <= 17; ++q)
            EXPECT_EQ(quest(q), before[static_cast<size_t>(q - 7)] + (q == x.quest ? 1 : 0)) << "quest " << q;
    }
}

// Turns the fixtures back into screen sizes and compares them with the enemy's own box, so the
// expected values are proportions that hold at any scale. Kind 101 has no row here.
TEST_F(EnemyKindsTest, EveryKindReachesAsFarAsItsBody) {
    // The touching part of each kind, by its size on screen: a circle's
    // radius by height, or a box's half width and half height; and how far
    // left of where it stands the circle sits.
    enum Shape { Circle, Box };
    struct Expected {
        int tag;
        Shape shape;
        float a, b;   // circle: radius / h, shift / h; box: half width / w, half height / h
        int fixture;  // which fixture, newest first
    };
    // Kind 130 as an example: at 100 points high its circle has a radius of 25 and its centre lies
    // 12.5 to the left of where it stands.
    const std::vector<Expected> expected = {
        {130, Circle, 0.25f, -0.125f, 0}, {102, Circle, 0.5f, 0, 0},   {121, Circle, 1 / 3.4f, 0, 0},
        {131, Circle, 0.5f, -0.25f, 0},   {103, Circle, 0.5f, 0, 0},   {120, Box, 1 / 6.0f, 1 / 6.0f, 0},
        {132, Circle, 0.5f, 0, 0},        {104, Circle, 0.5f, 0, 0},   {133, Circle, 0.5f, 0, 0},
        {134, Circle, 1 / 3.0f, 0, 0},    {122, Box, 0.25f, 0.5f, 0},  {123, Box, 0.25f, 0.5f, 0},
        {124, Box, 0.25f, 0.5f, 0},       {135, Box, 0.125f, 0.5f, 1}, {136, Box, 0.125f, 0.5f, 1},
        {137, Box, 0.125f, 0.5f, 1},      {105, Circle, 0.5f, 0, 0},   {106, Circle, 0.5f, 0, 0},
    };
    startWithEveryKind();
    MyLayer* s1 = game->getSegment(1);
    ASSERT_NE(s1, nullptr);
    // Placed again and looked at before any pose changes its size.
    s1->refresh();
    game->createAgentOnLayer(s1);
    for (const Expected& x : expected) {
        SCOPED_TRACE(x.tag);
        BaseEnemy* e = shown(s1, x.tag).at(0);
        b2Body* body = e->getB2Body();
        ASSERT_NE(body, nullptr);
        b2Fixture* f = body->GetFixtureList();
        // The list runs from the newest fixture to the oldest, so index 1 is the one made just
        // before the last. The null test keeps a short list from being followed past its end.
        for (int i = 0; i < x.fixture && f; ++i) f = f->GetNext();
        ASSERT_NE(f, nullptr);
        // Taken from the same moment as the fixtures, since a change of pose would alter the box
        // but not the body.
        const float w = e->getBoundingBox().size.width, h = e->getBoundingBox().size.height;
        if (x.shape == Circle) {
            ASSERT_EQ(f->GetType(), b2Shape::e_circle);
            EXPECT_NEAR(PhysicsHelper::toPoints(f->GetShape()->m_radius), x.a * h, 0.05f);
            // The body is measured in metres in the world, so it is turned into points and
            // compared with the enemy's world x, not its x inside the segment.
            const float shift = PhysicsHelper::toPoints(body->GetPosition().x) - e->worldX();
            EXPECT_NEAR(shift, x.b * h, 0.05f);
        } else {
            ASSERT_EQ(f->GetType(), b2Shape::e_polygon);
            const b2AABB a = f->GetAABB(0);
            // Box2D widens a polygon's bounds by this skin on each side, so twice the radius comes
            // off the full extent before it is halved.
            const float r = f->GetShape()->m_radius;
            EXPECT_NEAR(PhysicsHelper::toPoints(a.upperBound.x - a.lowerBound.x - 2 * r) / 2, x.a * w, 0.05f);
            EXPECT_NEAR(PhysicsHelper::toPoints(a.upperBound.y - a.lowerBound.y - 2 * r) / 2, x.b * h, 0.05f);
        }
    }
}

// Needs no running stage, only a map with named object groups. Sounds come from the first row of
// the kind table that has sounds and whose group is on the map.
TEST(EnemyKindSounds, ABossMapPreloadsTheSoundsOfTheFirstKindWithSoundsThatItHas) {
    struct Case {
        std::vector<std::string> groups;  // in the map's own order
        std::vector<std::string> sounds;
    };
    // The second case shows the rule: of three groups listed, one kind's two sounds come back and
    // nothing is added for the others. The last case has no kind with sounds and gives an empty
    // list.
    const std::vector<Case> cases = {
        {{"linhtenthang", "wooder"}, {"sound/enemyhit.mp3"}},  // table order, not map order
        {{"chonggo2", "linhtenxien", "linhtenthang"}, {"sound/cungat.mp3", "sound/cungdie.mp3"}},
        {{"datnhiba_2"}, {"sound/dnbat.mp3"}},
        {{"chonggo3", "coin_bag"}, {}},
    };
    testkit::Headless h;
    for (const Case& c : cases) {
        eng::TmxMapData data;
        data.file = "kinds.tmx";
        data.tileWidth = data.tileHeight = 16;
        // The groups carry names but no objects, so the choice must rest on the names alone.
        for (const std::string& g : c.groups) data.objectGroups.push_back({g, {}, {}, true});
        // Holds the map for this pass of the loop and releases it at the end, before the next case
        // builds its own.
        eng::RefPtr<eng::TiledMap> map(eng::TiledMap::createWithData(data));
        ASSERT_TRUE(map);
        std::vector<std::string> got;
        // Copied into strings so that the comparison below is by text; the raw pointers would be
        // compared by address.
        for (const char* s : EnemyKinds::bossMapSounds(*map)) got.emplace_back(s);
        EXPECT_EQ(got, c.sounds) << c.groups[0];
    }
}

}  // namespace
