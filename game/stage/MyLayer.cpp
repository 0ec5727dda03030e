/*
 * Creates a window's enemies in advance, so that placing one later needs no loading. initWithMap()
 * fills one pool per enemy group found in the map, and getPool() finds it again by tag. Slot i of
 * `pools` belongs to entry i of EnemyKinds::all(), and both methods depend on that match.
 */
#include "game/stage/MyLayer.h"

#include "engine/scene/Director.h"
#include "engine/tmx/TiledMap.h"
#include "game/enemies/EnemyKinds.h"

namespace game {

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
    const std::vector<EnemyKind>& kinds = EnemyKinds::all();
    pools.resize(kinds.size());
    // The pools are already sized but empty, so getPool() answers null for every tag.
    if (!map) return true;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const EnemyKind& kind = kinds[i];
        if (!map->getObjectGroup(kind.group)) continue;
        pools[i].reset(Pool::create(
            kPoolSize, {kind.tag, kind.skeletonStem, kind.loadScale(visibleSize.height), kind.create}));
        Pool* pool = pools[i].get();
        for (int k = 0; k < pool->getCount(); ++k) {
            // Needs a different enemy from each getObject() call, since each one is added as a
            // child.
            BaseEnemy* e = pool->getObject();
            e->setPosition(0, -visibleSize.height);
            e->setVisible(false);
            e->pause();
            addChild(e);
            enemies.push_back(e);
            e->genProjectile();
        }
    }
    return true;
}

MyLayer::~MyLayer() = default;

MyLayer::Pool* MyLayer::getPool(int tag) const {
    const std::vector<EnemyKind>& kinds = EnemyKinds::all();
    for (size_t i = 0; i < kinds.size() && i < pools.size(); ++i)
        if (kinds[i].tag == tag) return pools[i].get();
    return nullptr;
}

void MyLayer::refresh() {
    for (eng::Node* child : getChildren()) {
        if (!child->isVisible()) continue;
        child->setVisible(false);
        child->pause();
        if (auto* actor = dynamic_cast<B2Skeleton*>(child)) {
            if (b2Body* b = actor->getB2Body()) {
                // Box2D forbids destroying a body while the world is stepping, so refresh() must
                // not run from a contact callback. The actor's pointer is cleared because the body
                // is gone.
                b->GetWorld()->DestroyBody(b);
                actor->setB2Body(nullptr);
            }
        }
    }
}

}  // namespace game
