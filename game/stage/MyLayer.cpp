#include "game/stage/MyLayer.h"

#include "engine/scene/Director.h"
#include "engine/tmx/TiledMap.h"
#include "game/enemies/BaseEnemy.h"
#include "game/enemies/EnemyKinds.h"
#include "game/physics/MyPool.h"

namespace game {

const std::array<MyLayer::Group, MyLayer::kGroups>& MyLayer::groups() {
    static const std::array<Group, kGroups> g = {{
        {"wooder", 101},       {"toanchan_student", 130}, {"toanchan_student2", 102},
        {"bee", 121},          {"lms_student lv1", 131},  {"lms_student lv2", 103},
        {"tnb", 120},          {"hoacdo_1", 132},         {"hoacdo_2", 104},
        {"datnhiba_1", 133},   {"datnhiba_2", 134},       {"chonggo", 122},
        {"chonggo2", 123},     {"chonggo3", 124},         {"linhcamgiao1", 135},
        {"linhcamgiao2", 136}, {"linhtenthang", 105},     {"linhtenxien", 106},
        {"linhcamroi", 137},
    }};
    return g;
}

MyLayer* MyLayer::create(eng::TiledMap* map) {
    auto* l = new MyLayer();
    if (!l->initWithMap(map)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool MyLayer::initWithMap(eng::TiledMap* map) {
    if (!eng::Layer::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    if (!map) return true;
    EnemyKinds::registerAll();
    for (int i = 0; i < kGroups; ++i) {
        const Group& g = groups()[static_cast<size_t>(i)];
        if (!map->getObjectGroup(g.name)) continue;
        pools[static_cast<size_t>(i)].reset(MyPool::create(kPoolSize, g.tag));
        MyPool* pool = pools[static_cast<size_t>(i)].get();
        for (int k = 0; k < pool->getCount(); ++k) {
            B2Skeleton* e = pool->getObject();
            e->setPosition(0, -visibleSize.height);
            e->setVisible(false);
            e->pause();
            addChild(e);
            if (auto* enemy = dynamic_cast<BaseEnemy*>(e)) EnemyKinds::genProjectile(enemy);
        }
    }
    return true;
}

MyLayer::~MyLayer() = default;

MyPool* MyLayer::getPool(int tag) const {
    for (int i = 0; i < kGroups; ++i)
        if (groups()[static_cast<size_t>(i)].tag == tag) return pools[static_cast<size_t>(i)].get();
    return nullptr;
}

void MyLayer::refresh() {
    for (eng::Node* child : getChildren()) {
        if (!child->isVisible()) continue;
        child->setVisible(false);
        child->pause();
        if (auto* actor = dynamic_cast<B2Skeleton*>(child)) {
            if (b2Body* b = actor->getB2Body()) {
                b->GetWorld()->DestroyBody(b);
                actor->setB2Body(nullptr);
            }
        }
    }
}

}  // namespace game
