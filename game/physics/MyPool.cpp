/*
 * Builds a fixed set of enemy skeletons for one tag and hands them out in rotation. A constant
 * table gives each tag its skeleton path and a function that turns the visible height into a load
 * scale, while a separate registry maps tags to factories. The constructor joins the two, so a
 * factory has to be registered for the tag before a pool of that tag is created. After that the
 * pool works from its own object list and no longer consults the registry.
 */
#include "game/physics/MyPool.h"

#include <map>

#include "engine/scene/Director.h"
#include "game/physics/B2Skeleton.h"

namespace game {

namespace {

// Both divisions run in double and the result is rounded to float once, unlike the pure float
// helpers below, so the last digits can differ if the forms are mixed. A height of 720 gives 720 /
// 3.5 / 490, about 0.42.
float heightOver3_5Over490(float h) {
    return static_cast<float>(static_cast<double>(h) / 3.5 / 490.0);
}
float heightOver3_5Over300(float h) {
    return static_cast<float>(static_cast<double>(h) / 3.5 / 300.0);
}
float heightOver4_5Over401(float h) {
    return h / 4.5f / 401.0f;
}
float heightOver4_5Over406(float h) {
    return h / 4.5f / 406.0f;
}
// Scale grows linearly with the height: 812 gives 203 / 406 = 0.5.
float quarterHeightOver406(float h) {
    return h * 0.25f / 406.0f;
}
float heightOver5Over200(float h) {
    return h / 5.0f / 200.0f;
}
float quarterHeightOver307_5(float h) {
    return h * 0.25f / 307.5f;
}
float heightOver3Over410(float h) {
    return h / 3.0f / 410.0f;
}

// The map is built on the first call, so factories can be registered even from another file's
// static initialisers.
std::map<int, MyPool::Factory>& factories() {
    static std::map<int, MyPool::Factory> f;
    return f;
}

}  // namespace

// Tags are the keys and must be unique, since the search stops at the first match. Two tags may
// share a skeleton, as 105 and 106 do, yet each still needs its own factory.
const std::vector<MyPool::Kind>& MyPool::kinds() {
    static const std::vector<Kind> table = {
        {101, "EnemyWooder", "Animation/Enemy_MocNhan/MocNhan", heightOver3_5Over490},
        {102, "EnemyToanChanStudent2", "Animation/Enemy_DeTuToanChan2/ToanChan2", heightOver4_5Over401},
        {103, "EnemyHongLangBa2", "Animation/Enemy_HongLangBa2/HLBa2", heightOver4_5Over401},
        {104, "EnemyHoacDo2", "Animation/Enemy_HoacDo2/HoacDo2", heightOver4_5Over406},
        {105, "EnemyLinhTenThang", "Animation/Enemy_LinhBanTen/LinhBanCung", quarterHeightOver406},
        {106, "EnemyLinhTenXien", "Animation/Enemy_LinhBanTen/LinhBanCung", quarterHeightOver406},
        {120, "EnemyTNB", "Animation/Enemy_TNB/TNB", heightOver3_5Over300},
        {121, "EnemyToOng", "Animation/Enemy_ToOng/toong", heightOver4_5Over401},
        {122, "EnemyChong1", "Animation/EnemyChong1/BayChong1", heightOver5Over200},
        {123, "EnemyChong2", "Animation/EnemyChong2/BayChong2", quarterHeightOver307_5},
        {124, "EnemyChong3", "Animation/EnemyChong3/BayChong3", heightOver3Over410},
        {130, "EnemyToanChanStudent", "Animation/Enemy_DeTuToanChan1/ToanChan1", heightOver4_5Over401},
        {131, "EnemyHongLangBa", "Animation/Enemy_HongLangBa/HLBa1", heightOver4_5Over401},
        {132, "EnemyHoacDo", "Animation/Enemy_HoacDo1/HoacDo1", heightOver4_5Over406},
        {133, "EnemyDatNhiBa", "Animation/Enemy_DatNhiBa/DatNhiBa1", quarterHeightOver406},
        {134, "EnemyDatNhiBa2", "Animation/Enemy_DatNhiBa/DatNhiBa2", quarterHeightOver406},
        {135, "EnemyLinhCamGiao", "Animation/Enemy_LinhCamGiao/LinhCamGiao", quarterHeightOver406},
        {136, "EnemyLinhCamGiao2", "Animation/Enemy_LinhCamGiao/LinhCamGiao", quarterHeightOver406},
        {137, "EnemyLinhCamRoi", "Animation/Enemy_LinhCamRoi/DoanKhacTay", quarterHeightOver406},
    };
    return table;
}

// The pointer leads into the static table, so it stays valid after the call and must not be freed.
const MyPool::Kind* MyPool::kindOf(int tag) {
    for (const Kind& k : kinds())
        if (k.tag == tag) return &k;
    return nullptr;
}

// An empty factory unregisters the tag. Pools already built keep their objects either way.
void MyPool::setFactory(int tag, Factory factory) {
    if (factory)
        factories()[tag] = std::move(factory);
    else
        factories().erase(tag);
}

MyPool* MyPool::create(int count, int tag) {
    return new MyPool(count, tag);
}

MyPool::MyPool(int wanted, int kindTag) : next(0), count(0), tag(kindTag) {
    const Kind* kind = kindOf(tag);
    auto f = factories().find(tag);
    // An unknown tag, a missing factory or a count of zero or less gives a valid but empty pool,
    // with count left at 0.
    if (!kind || f == factories().end() || wanted <= 0) return;
    const float h = eng::Director::getInstance()->getVisibleSize().height;
    const float scale = kind->loadScale(h);
    objects.reserve(static_cast<size_t>(wanted));
    for (int i = 0; i < wanted; ++i) {
        B2Skeleton* enemy = f->second(kind->skeletonPath, scale);
        if (!enemy) continue;  // a kind that cannot be built leaves a smaller pool
        enemy->setTag(tag);
        // The pool's own reference keeps the object alive while it is in no scene; the destructor
        // gives it back.
        enemy->retain();
        objects.push_back(enemy);
    }
    // Counts what was really built, so the index in getObject stays inside the vector: 5 wanted
    // with 2 failures gives 3.
    count = static_cast<int>(objects.size());
}

MyPool::~MyPool() {
    for (B2Skeleton* o : objects) o->release();
}

B2Skeleton* MyPool::getObject() {
    // Also keeps the modulo below from dividing by zero. With three objects the index runs 0, 1,
    // 2, 0.
    if (count == 0) return nullptr;
    B2Skeleton* o = objects[static_cast<size_t>(next)];
    next = (next + 1) % count;
    return o;
}

}  // namespace game
