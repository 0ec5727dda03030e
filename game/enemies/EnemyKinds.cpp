#include "game/enemies/EnemyKinds.h"

#include "game/enemies/EnemyChong1.h"
#include "game/enemies/EnemyChong2.h"
#include "game/enemies/EnemyChong3.h"
#include "game/enemies/EnemyDatNhiBa.h"
#include "game/enemies/EnemyDatNhiBa2.h"
#include "game/enemies/EnemyHoacDo.h"
#include "game/enemies/EnemyHoacDo2.h"
#include "game/enemies/EnemyHongLangBa.h"
#include "game/enemies/EnemyHongLangBa2.h"
#include "game/enemies/EnemyLinhCamGiao.h"
#include "game/enemies/EnemyLinhCamGiao2.h"
#include "game/enemies/EnemyLinhCamRoi.h"
#include "game/enemies/EnemyLinhTenThang.h"
#include "game/enemies/EnemyLinhTenXien.h"
#include "game/enemies/EnemyTNB.h"
#include "game/enemies/EnemyToOng.h"
#include "game/enemies/EnemyToanChanStudent.h"
#include "game/enemies/EnemyToanChanStudent2.h"
#include "game/enemies/EnemyWooder.h"
#include "game/physics/MyPool.h"

namespace game {

namespace {

template <class K>
void reg(int tag) {
    MyPool::setFactory(
        tag, [](const std::string& file, float scale) -> B2Skeleton* { return K::create(file, scale); });
}

}  // namespace

namespace EnemyKinds {

void registerAll() {
    reg<EnemyWooder>(101);
    reg<EnemyToanChanStudent2>(102);
    reg<EnemyHongLangBa2>(103);
    reg<EnemyHoacDo2>(104);
    reg<EnemyLinhTenThang>(105);
    reg<EnemyLinhTenXien>(106);
    reg<EnemyTNB>(120);
    reg<EnemyToOng>(121);
    reg<EnemyChong1>(122);
    reg<EnemyChong2>(123);
    reg<EnemyChong3>(124);
    reg<EnemyToanChanStudent>(130);
    reg<EnemyHongLangBa>(131);
    reg<EnemyHoacDo>(132);
    reg<EnemyDatNhiBa>(133);
    reg<EnemyDatNhiBa2>(134);
    reg<EnemyLinhCamGiao>(135);
    reg<EnemyLinhCamGiao2>(136);
    reg<EnemyLinhCamRoi>(137);
}

void genProjectile(BaseEnemy* e) {
    if (auto* t = dynamic_cast<EnemyToanChanStudent2*>(e))
        t->genSlash();
    else if (auto* d = dynamic_cast<EnemyHongLangBa2*>(e))
        d->genDarts();
}

void installListener(BaseEnemy* e) {
    if (auto* k = dynamic_cast<EnemyToanChanStudent*>(e))
        k->listener();
    else if (auto* k2 = dynamic_cast<EnemyHongLangBa*>(e))
        k2->listener();
    else if (auto* k3 = dynamic_cast<EnemyToOng*>(e))
        k3->listener();
    else if (auto* k4 = dynamic_cast<EnemyWooder*>(e))
        k4->listener();
    else if (auto* k5 = dynamic_cast<EnemyTNB*>(e))
        k5->listener();
}

}  // namespace EnemyKinds

}  // namespace game
