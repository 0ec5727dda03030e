#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/platform/Files.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/physics/B2Skeleton.h"
#include "game/physics/MyPool.h"

using game::MyPool;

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
        MyPool::setFactory(130, [this](const std::string& path, float scale) {
            made.push_back({path, scale});
            return enemy();
        });
    }
    void TearDown() override {
        MyPool::setFactory(130, nullptr);
        eng::ReleasePool::instance().drain();
        eng::Director::reset();
        data.reset();
        eng::TextureCache::instance().clear();
        eng::Files::instance().setAssetRoot(savedRoot);
    }
    // Any skeleton actor serves as an enemy here.
    game::B2Skeleton* enemy() { return game::B2Skeleton::create(data.get()); }
    std::vector<Made> made;
    eng::RefPtr<eng::SkeletonData> data;
    std::string savedRoot;
};

TEST_F(MyPoolTest, ObjectsComeOutInCyclicOrder) {
    std::unique_ptr<MyPool> pool(MyPool::create(5, 130));
    ASSERT_EQ(pool->getCount(), 5);
    std::vector<game::B2Skeleton*> first;
    for (int i = 0; i < 5; ++i) first.push_back(pool->getObject());
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(first[static_cast<size_t>(i)], first[static_cast<size_t>((i + 1) % 5)]);
    EXPECT_EQ(pool->getNext(), 0);
    EXPECT_EQ(pool->getObject(), first[0]);
    EXPECT_EQ(pool->getObject(), first[1]);
    for (game::B2Skeleton* n : first) EXPECT_EQ(n->getTag(), 130);
}

TEST_F(MyPoolTest, EachEnemyIsBuiltFromItsKindsSkeletonAndScale) {
    std::unique_ptr<MyPool> pool(MyPool::create(2, 130));
    const float h = eng::Director::getInstance()->getVisibleSize().height;
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].path, "Animation/Enemy_DeTuToanChan1/ToanChan1");
    EXPECT_FLOAT_EQ(made[0].scale, h / 4.5f / 401);
}

TEST_F(MyPoolTest, ScalesOfTheKinds) {
    const float h = 400;
    EXPECT_EQ(MyPool::kindOf(101)->loadScale(h), static_cast<float>(400.0 / 3.5 / 490));
    EXPECT_EQ(MyPool::kindOf(120)->loadScale(h), static_cast<float>(400.0 / 3.5 / 300));
    EXPECT_FLOAT_EQ(MyPool::kindOf(105)->loadScale(h), 400 * 0.25f / 406);
    EXPECT_FLOAT_EQ(MyPool::kindOf(122)->loadScale(h), 400 / 5.0f / 200);
    EXPECT_FLOAT_EQ(MyPool::kindOf(123)->loadScale(h), 400 * 0.25f / 307.5f);
    EXPECT_FLOAT_EQ(MyPool::kindOf(124)->loadScale(h), 400 / 3.0f / 410);
    EXPECT_STREQ(MyPool::kindOf(137)->className, "EnemyLinhCamRoi");
    EXPECT_EQ(MyPool::kinds().size(), 19u);
    for (int tag : {100, 107, 119, 125, 129, 138}) EXPECT_EQ(MyPool::kindOf(tag), nullptr) << tag;
}

TEST_F(MyPoolTest, APoolWithNoObjectsHandsOutNothing) {
    std::unique_ptr<MyPool> unknown(MyPool::create(5, 110));
    EXPECT_EQ(unknown->getCount(), 0);
    EXPECT_EQ(unknown->getObject(), nullptr);
    std::unique_ptr<MyPool> unbuilt(MyPool::create(5, 131));  // a kind nobody registered
    EXPECT_EQ(unbuilt->getObject(), nullptr);
}

TEST_F(MyPoolTest, AKindThatCannotBeBuiltLeavesASmallerPool) {
    int calls = 0;
    MyPool::setFactory(
        130, [&](const std::string&, float) -> game::B2Skeleton* { return ++calls % 2 ? enemy() : nullptr; });
    std::unique_ptr<MyPool> pool(MyPool::create(5, 130));
    EXPECT_EQ(pool->getCount(), 3);
    game::B2Skeleton* a = pool->getObject();
    pool->getObject();
    pool->getObject();
    EXPECT_EQ(pool->getObject(), a);
}

TEST_F(MyPoolTest, HandedOutObjectsOutliveTheEndOfTheTick) {
    std::unique_ptr<MyPool> pool(MyPool::create(2, 130));
    game::B2Skeleton* n = pool->getObject();
    eng::ReleasePool::instance().drain();  // nothing else holds them yet
    EXPECT_EQ(n->getReferenceCount(), 1u);
    auto* segment = eng::Node::create();
    segment->retain();
    segment->addChild(n);
    pool.reset();
    EXPECT_EQ(n->getReferenceCount(), 1u) << "the segment still shows it";
    segment->release();
}

}  // namespace
