// The particle systems run through the engine the way the game runs them:
// bursts cut short by the game still throw out a visible cloud, the earth
// burst is over before its node is removed, endless effects keep going.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Particles.h"
#include "engine/scene/Scene.h"
#include "tests/assets/WorldAssetUtil.h"
#include "tests/support/Headless.h"

namespace {

struct RunCase {
    std::string path;
    float gameDuration;  // what the game sets; 0 keeps the file's
    int ticks;           // how long to watch (60 per second)
    int minPeak;         // particles alive at the busiest moment
    bool overAtEnd;      // every particle gone when the watch ends
};

std::vector<RunCase> runs() {
    std::vector<RunCase> v = {{"Effect/breakearth.plist", 0, 30, 20, true},
                              {"Effect/firework_paper.plist", 0.2f, 12, 40, false},
                              {"Effect/firework_star.plist", 0.1f, 6, 40, false},
                              {"UI/UI_intro/feather1.plist", 0, 240, 3, false},
                              {"UI/UI_intro/feather2.plist", 0, 240, 3, false}};
    const char* previews[][2] = {{"PreviewDuongQua", "DQ"},
                                 {"PreviewCoCo", "CL"},
                                 {"PreviewHoangDung", "HD"},
                                 {"PreviewHoangDuocSu", "HDS"},
                                 {"PreviewQuachTinh", "QT"}};
    for (auto& p : previews)
        for (int k = 1; k <= 2; ++k)
            v.push_back({std::string("UI/UI_main_menu/") + p[0] + "/" + p[1] + "_effect" + std::to_string(k) +
                             ".plist",
                         0, 180, 20, false});
    return v;
}

class ParticleRun : public testing::TestWithParam<RunCase> {};

TEST_P(ParticleRun, BehavesAsTheGameNeeds) {
    testkit::Headless h;
    eng::Scene* scene = eng::Scene::create();
    ASSERT_NE(scene, nullptr);
    h.run(scene);
    std::string error;
    eng::Particles* p = eng::Particles::create(GetParam().path, &error);
    ASSERT_NE(p, nullptr) << error;
    p->setAutoRemoveOnFinish(false);
    if (GetParam().gameDuration > 0) p->setDuration(GetParam().gameDuration);
    scene->addChild(p);
    int peak = 0;
    for (int t = 0; t < GetParam().ticks; ++t) {
        h.step();
        peak = std::max(peak, p->getParticleCount());
    }
    EXPECT_GE(peak, GetParam().minPeak);
    EXPECT_LE(peak, p->getTotalParticles());
    if (GetParam().overAtEnd) {
        EXPECT_TRUE(p->isFinished()) << p->getParticleCount() << " particles still alive";
    }
    if (p->getConfig().duration < 0 && GetParam().gameDuration <= 0) {
        EXPECT_TRUE(p->isActive()) << "an endless effect stopped";
        EXPECT_GT(p->getParticleCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Particle, ParticleRun, testing::ValuesIn(runs()),
                         [](const testing::TestParamInfo<RunCase>& i) {
                             return world_test::caseName(i.param.path);
                         });

}  // namespace
