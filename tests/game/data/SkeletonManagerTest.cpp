/*
 * Checks a singleton cache of parsed skeletons against real files in a temporary asset root.
 * Before each test the fixture empties the cache, lays out hero data under a wolf's name and
 * points the asset root at it. Tests then rewrite the JSON on disk, so that a bone name tells
 * whether the data came from the cache or from a new parse. Pointer identity and reference counts
 * show who owns the data. The cache outlives a single test, so it is cleared on both sides of each
 * one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "game/data/SkeletonManager.h"
#include "tests/engine/skeleton/SkeletonTestUtil.h"

using game::SkeletonManager;
using skeleton_test::TempDir;

namespace {

class SkeletonCache : public skeleton_test::SkeletonTest {
protected:
    void SetUp() override {
        SkeletonTest::SetUp();
        SkeletonManager::getInstance()->clear();
        dir_.copyFixture("skeleton/hero.png", "Enemy/hero.png");
        dir_.copyFixture("skeleton/hero.atlas", "Enemy/wolf.atlas");
        // Cache names are paths without an extension: "Enemy/wolf" stands for both wolf.atlas and
        // wolf.json.
        dir_.write("Enemy/wolf.json", heroJson_);
        eng::Files::instance().setAssetRoot(dir_.path());
    }
    void TearDown() override {
        SkeletonManager::getInstance()->clear();
        SkeletonTest::TearDown();
    }
    // What every actor built on a shared skeleton does.
    static eng::SkeletonData* shared(const std::string& name, float scale) {
        // Looks before caching, so the scale counts only for the caller that fills the entry. The
        // result is still null when the load fails.
        eng::SkeletonData* d = SkeletonManager::getInstance()->getSkeletonData(name);
        if (!d) {
            SkeletonManager::getInstance()->cacheSkeleton(name, scale);
            d = SkeletonManager::getInstance()->getSkeletonData(name);
        }
        return d;
    }
    // The same skeleton with its "hand" bone renamed, to tell a new parse apart.
    void editOnDisk() {
        std::string json = heroJson_;
        // The 6 covers the word and both its quotes. The change is made on a copy, so heroJson_
        // keeps the "hand" bone.
        json.replace(json.find("\"hand\""), 6, "\"palm\"");
        dir_.write("Enemy/wolf.json", json);
    }

    TempDir dir_;
    std::string heroJson_ = skeleton_test::readFixture("skeleton/hero.json");
};

TEST_F(SkeletonCache, NothingCachedGivesNull) {
    EXPECT_EQ(SkeletonManager::getInstance()->getSkeletonData("Enemy/wolf"), nullptr);
    EXPECT_EQ(SkeletonManager::getInstance(), SkeletonManager::getInstance());
}

TEST_F(SkeletonCache, TwoActorsOfOneKindParseTheSkeletonOnce) {
    eng::SkeletonData* first = shared("Enemy/wolf", 1.5f);
    ASSERT_NE(first, nullptr);
    eng::SkeletonNode* a = eng::SkeletonNode::create(first);
    // Must come before the second request: a fresh parse would then show "palm" instead of "hand".
    editOnDisk();
    // A later caller with another scale gets the data as first cached.
    eng::SkeletonData* second = shared("Enemy/wolf", 3.0f);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->getScale(), 1.5f);
    eng::SkeletonNode* b = eng::SkeletonNode::create(second);
    EXPECT_NE(b->findBone("hand"), nullptr);
    EXPECT_EQ(b->findBone("palm"), nullptr);
    EXPECT_EQ(a->getSkeletonData(), b->getSkeletonData());
    EXPECT_EQ(SkeletonManager::getInstance()->size(), 1u);
}

TEST_F(SkeletonCache, CachingAgainReplacesAndReleasesTheOldData) {
    SkeletonManager::getInstance()->cacheSkeleton("Enemy/wolf", 1);
    // Holding a reference keeps the old data alive after its replacement, so its count can still
    // be read and the new data cannot reuse its address.
    eng::RefPtr<eng::SkeletonData> old(SkeletonManager::getInstance()->getSkeletonData("Enemy/wolf"));
    ASSERT_TRUE(old);
    // References still waiting in the release pool would add to the count below.
    eng::ReleasePool::instance().drain();
    EXPECT_EQ(old->getReferenceCount(), 2u);  // the cache and this test
    editOnDisk();
    SkeletonManager::getInstance()->cacheSkeleton("Enemy/wolf", 2);
    eng::SkeletonData* now = SkeletonManager::getInstance()->getSkeletonData("Enemy/wolf");
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, old.get());
    EXPECT_EQ(now->findBoneIndex("hand"), -1);
    EXPECT_EQ(now->getScale(), 2);
    EXPECT_EQ(old->getReferenceCount(), 1u);
}

TEST_F(SkeletonCache, AFailedLoadIsLoggedAndKeepsWhatWasThere) {
    // No file exists under this name, and the atlas is the one the log reports.
    SkeletonManager::getInstance()->cacheSkeleton("Enemy/bear", 1);
    EXPECT_EQ(SkeletonManager::getInstance()->getSkeletonData("Enemy/bear"), nullptr);
    EXPECT_TRUE(logged("Enemy/bear.atlas"));

    SkeletonManager::getInstance()->cacheSkeleton("Enemy/wolf", 1);
    eng::SkeletonData* good = SkeletonManager::getInstance()->getSkeletonData("Enemy/wolf");
    ASSERT_NE(good, nullptr);
    dir_.write("Enemy/wolf.json", "{ broken");
    SkeletonManager::getInstance()->cacheSkeleton("Enemy/wolf", 1);
    EXPECT_EQ(SkeletonManager::getInstance()->getSkeletonData("Enemy/wolf"), good);
    EXPECT_TRUE(logged("Enemy/wolf.json: malformed JSON"));
}

// Between screens only the data no actor is built on goes; the next screen
// caches it again if it needs it.
TEST_F(SkeletonCache, OnlyDataNoActorIsBuiltOnIsLetGo) {
    dir_.copyFixture("skeleton/hero.atlas", "Enemy/fox.atlas");
    dir_.write("Enemy/fox.json", heroJson_);
    eng::RefPtr<eng::SkeletonNode> wolf(eng::SkeletonNode::create(shared("Enemy/wolf", 1)));
    ASSERT_TRUE(wolf);
    ASSERT_NE(shared("Enemy/fox", 1), nullptr);
    // Leaves the fox held by the cache alone, while the wolf is also held by its node.
    eng::ReleasePool::instance().drain();
    EXPECT_EQ(SkeletonManager::getInstance()->removeUnused(), 1u);
    EXPECT_EQ(SkeletonManager::getInstance()->getSkeletonData("Enemy/fox"), nullptr);
    EXPECT_EQ(SkeletonManager::getInstance()->getSkeletonData("Enemy/wolf"), wolf->getSkeletonData());
    // Dropping the node gives up the last hold on the wolf outside the cache, so the next sweep
    // takes it.
    wolf.reset();
    EXPECT_EQ(SkeletonManager::getInstance()->removeUnused(), 1u);
    EXPECT_EQ(SkeletonManager::getInstance()->size(), 0u);
    EXPECT_NE(shared("Enemy/fox", 1), nullptr);
}

}  // namespace
