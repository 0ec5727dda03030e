/*
 * Checks a round-robin pool that builds its objects through a caller's factory and hands the same
 * ones out again in order. The fixture loads one skeleton from the test assets; kind() wraps a
 * factory that records each request and builds an actor on that shared data. The tests then take
 * objects from pools of various sizes and compare pointers, counts, tags and reference counts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/platform/Files.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/physics/B2Skeleton.h"
#include "game/physics/MyPool.h"

using Pool = game::MyPool<game::B2Skeleton>;

namespace {

struct Made {
    std::string path;
    float scale;
};

class MyPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        eng::Director::getInstance()->setFrameSize(1280, 720);
        savedRoot = eng::Files::instance().assetRoot();
        eng::Files::instance().setAssetRoot(std::string(PEAKRIDER_SOURCE_DIR) + "/tests/engine/fixtures");
        data.reset(eng::SkeletonData::createFromFiles("skeleton/hero.json", "skeleton/hero.atlas", 1.0f));
        ASSERT_TRUE(data);
        made.clear();
    }
    // The order matters: draining first lets actors still waiting in the release pool go while the
    // skeleton data they were built from is alive. The asset root is process-wide, so it is put
    // back for later tests.
    void TearDown() override {
        eng::ReleasePool::instance().drain();
        eng::Director::reset();
        data.reset();
        eng::TextureCache::instance().clear();
        eng::Files::instance().setAssetRoot(savedRoot);
    }
    // Any skeleton actor serves as an enemy here.
    game::B2Skeleton* enemy() { return game::B2Skeleton::create(data.get()); }
    // Kind 130 as its caller hands it over; by default every object is built and recorded.
    Pool::Kind kind(Pool::Factory factory = {}) {
        // An empty factory selects the recording one, so passing nullptr here does not give a kind
        // without a factory.
        if (!factory)
            factory = [this](const std::string& path, float scale) {
                made.push_back({path, scale});
                return enemy();
            };
        return {130, "Animation/Enemy_DeTuToanChan1/ToanChan1", 0.3f, std::move(factory)};
    }
    std::vector<Made> made;
    eng::RefPtr<eng::SkeletonData> data;
    std::string savedRoot;
};

TEST_F(MyPoolTest, ObjectsComeOutInCyclicOrder) {
    std::unique_ptr<Pool> pool(Pool::create(5, kind()));
    ASSERT_EQ(pool->getCount(), 5);
    std::vector<game::B2Skeleton*> first;
    for (int i = 0; i < 5; ++i) first.push_back(pool->getObject());
    // Compares each object with its neighbour, wrapping at the end: i = 4 is checked against index
    // 0.
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(first[static_cast<size_t>(i)], first[static_cast<size_t>((i + 1) % 5)]);
    EXPECT_EQ(pool->getNext(), 0);
    EXPECT_EQ(pool->getObject(), first[0]);
    EXPECT_EQ(pool->getObject(), first[1]);
    for (game::B2Skeleton* n : first) EXPECT_EQ(n->getTag(), 130);
}

TEST_F(MyPoolTest, EachEnemyIsBuiltFromItsKindsSkeletonAndScale) {
    std::unique_ptr<Pool> pool(Pool::create(2, kind()));
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].path, "Animation/Enemy_DeTuToanChan1/ToanChan1");
    EXPECT_FLOAT_EQ(made[0].scale, 0.3f);
}

TEST_F(MyPoolTest, APoolWithNoObjectsHandsOutNothing) {
    std::unique_ptr<Pool> none(Pool::create(0, kind()));
    EXPECT_EQ(none->getCount(), 0);
    EXPECT_EQ(none->getObject(), nullptr);
    Pool::Kind unbuildable = kind();
    // Cleared after kind() returns, because kind() would replace an empty factory with its
    // default.
    unbuildable.factory = nullptr;  // a kind nobody can build
    std::unique_ptr<Pool> unbuilt(Pool::create(5, unbuildable));
    EXPECT_EQ(unbuilt->getCount(), 0);
    EXPECT_EQ(unbuilt->getObject(), nullptr);
    EXPECT_EQ(unbuilt->getTag(), 130);
}

TEST_F(MyPoolTest, AKindThatCannotBeBuiltLeavesASmallerPool) {
    int calls = 0;
    std::unique_ptr<Pool> pool(Pool::create(5, kind([&](const std::string&, float) -> game::B2Skeleton* {
                                                // Odd calls build and even calls fail: of calls 1 to
                                                // 5, numbers 1, 3 and 5 succeed, which leaves three
                                                // objects.
                                                return ++calls % 2 ? enemy() : nullptr;
                                            })));
    EXPECT_EQ(pool->getCount(), 3);
    game::B2Skeleton* a = pool->getObject();
    pool->getObject();
    pool->getObject();
    // With three objects the fourth request wraps to the first, so failed builds leave no empty
    // slots in the cycle.
    EXPECT_EQ(pool->getObject(), a);
}

TEST_F(MyPoolTest, HandedOutObjectsOutliveTheEndOfTheTick) {
    std::unique_ptr<Pool> pool(Pool::create(2, kind()));
    game::B2Skeleton* n = pool->getObject();
    eng::ReleasePool::instance().drain();  // nothing else holds them yet
    EXPECT_EQ(n->getReferenceCount(), 1u);
    auto* segment = eng::Node::create();
    // The test holds its own reference to the segment, so the segment and its child stay alive
    // until the release() below.
    segment->retain();
    segment->addChild(n);
    pool.reset();
    EXPECT_EQ(n->getReferenceCount(), 1u) << "the segment still shows it";
    segment->release();
}

}  // namespace
