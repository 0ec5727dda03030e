// Particle systems: every emitter key is there, the texture decodes, and the
// timing suits what the game does with each (endless feathers and auras,
// bursts that show within the short duration the game sets, an earth burst
// that is over before its node is removed).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "tests/assets/WorldAssetUtil.h"

namespace {

using world_test::assetPath;
using world_test::Picture;

enum class Timing {
    Endless,  // duration -1
    Burst,    // the game cuts it to `cut` seconds: a visible burst must come out
    OverBy,   // every particle gone before `cut` seconds
};

// The path is relative to the asset root. What cut means depends on timing; Endless cases leave it
// 0 and the test never reads it for them.
struct ParticleCase {
    std::string path;
    Timing timing;
    double cut;
};

// Gives 15 cases: five listed by hand and two for each of the five preview folders.
std::vector<ParticleCase> particles() {
    std::vector<ParticleCase> v = {{"Effect/breakearth.plist", Timing::OverBy, 0.5},
                                   {"Effect/firework_paper.plist", Timing::Burst, 0.2},
                                   {"Effect/firework_star.plist", Timing::Burst, 0.1},
                                   {"UI/UI_intro/feather1.plist", Timing::Endless, 0},
                                   {"UI/UI_intro/feather2.plist", Timing::Endless, 0}};
    // Each pair is a folder and the file prefix used in it, so the second pair yields
    // UI/UI_main_menu/PreviewCoCo/CL_effect1.plist and CL_effect2.plist.
    const char* previews[][2] = {{"PreviewDuongQua", "DQ"},
                                 {"PreviewCoCo", "CL"},
                                 {"PreviewHoangDung", "HD"},
                                 {"PreviewHoangDuocSu", "HDS"},
                                 {"PreviewQuachTinh", "QT"}};
    for (auto& p : previews)
        for (int k = 1; k <= 2; ++k)
            v.push_back({std::string("UI/UI_main_menu/") + p[0] + "/" + p[1] + "_effect" + std::to_string(k) +
                             ".plist",
                         Timing::Endless, 0});
    return v;
}

// Flattens the top-level dict into text values, dropping the element types, so numbers are
// converted by the caller. On failure it sets error and returns an empty map; error is left
// untouched on success, so it must be empty on entry.
std::map<std::string, std::string> readPlist(const std::string& rel, std::string& error) {
    std::map<std::string, std::string> kv;
    pugi::xml_document doc;
    auto r = doc.load_file(assetPath(rel).c_str());
    if (!r) {
        error = rel + ": " + r.description();
        return kv;
    }
    // In pugixml a missing child is a null node whose own children are null too, so one check
    // covers both a missing plist and a missing dict.
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) {
        error = rel + ": no top-level dict";
        return kv;
    }
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        // The value is the node right after its key. This relies on pugixml's default parsing,
        // which drops comments and whitespace-only text between elements.
        pugi::xml_node v = k.next_sibling();
        // A repeated key keeps its last value.
        kv[k.text().get()] = v.text().get();
    }
    return kv;
}

class ParticleFile : public testing::TestWithParam<ParticleCase> {};

TEST_P(ParticleFile, HasEveryKeyATextureAndItsTiming) {
    std::string error;
    auto kv = readPlist(GetParam().path, error);
    ASSERT_TRUE(error.empty()) << error;
    const char* keys[] = {"maxParticles",
                          "duration",
                          "emitterType",
                          "angle",
                          "angleVariance",
                          "speed",
                          "speedVariance",
                          "gravityx",
                          "gravityy",
                          "radialAcceleration",
                          "tangentialAcceleration",
                          "particleLifespan",
                          "particleLifespanVariance",
                          "startParticleSize",
                          "finishParticleSize",
                          "startColorRed",
                          "startColorGreen",
                          "startColorBlue",
                          "startColorAlpha",
                          "finishColorRed",
                          "finishColorGreen",
                          "finishColorBlue",
                          "finishColorAlpha",
                          "sourcePositionVariancex",
                          "sourcePositionVariancey",
                          "maxRadius",
                          "minRadius",
                          "rotatePerSecond",
                          "blendFuncSource",
                          "blendFuncDestination",
                          "textureFileName"};
    // This has to come before any lookup: kv[k] would insert an empty string for a missing key,
    // and std::stod throws on that.
    for (const char* k : keys) ASSERT_TRUE(kv.count(k)) << GetParam().path << " lacks " << k;
    auto num = [&](const char* k) { return std::stod(kv[k]); };
    for (const char* c : {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
                          "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha"}) {
        EXPECT_GE(num(c), 0) << c;
        EXPECT_LE(num(c), 1) << c;
    }
    // Compared as text, so a value written as "1.0" would fail.
    EXPECT_TRUE(kv["blendFuncDestination"] == "1" || kv["blendFuncDestination"] == "771");

    std::string dir = std::filesystem::path(GetParam().path).parent_path().string();
    Picture tex(dir + "/" + kv["textureFileName"]);
    ASSERT_TRUE(tex.ok()) << GetParam().path << " names a texture that does not load: " << tex.error();

    double life = num("particleLifespan"), lifeVar = num("particleLifespanVariance");
    // A full set of particles is replaced once per lifespan: 200 particles living 0.5 s make 400
    // per second.
    double rate = num("maxParticles") / life;  // particles per second
    // A zero lifespan would make the rate infinite and satisfy the count checks below, so the test
    // stops before the rate is used.
    ASSERT_GT(life, 0);
    switch (GetParam().timing) {
        case Timing::Endless:
            EXPECT_EQ(num("duration"), -1);
            break;
        // At 40 particles, a cut of 0.2 s asks for 200 per second and a cut of 0.1 s for 400. The
        // file's own duration is not checked, since the cut replaces it.
        case Timing::Burst:
            // A burst a person sees: dozens of particles in the cut-down time.
            EXPECT_GE(rate * GetParam().cut, 40) << "only " << rate * GetParam().cut << " particles";
            break;
        case Timing::OverBy:
            // Without this, an endless duration of -1 would slip under the limit in the next
            // check.
            EXPECT_GT(num("duration"), 0);
            // Worst case: a particle born at the very end that lives the longest. A duration of
            // 0.1, a lifespan of 0.25 and a variance of 0.1 end at 0.45 s, within the 0.5 s cut.
            EXPECT_LE(num("duration") + life + lifeVar, GetParam().cut);
            // Keeps the burst from meeting the time limit by being too sparse; a duration of 0.1 s
            // needs 200 particles per second.
            EXPECT_GE(rate * num("duration"), 20);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Particle, ParticleFile, testing::ValuesIn(particles()),
                         [](const testing::TestParamInfo<ParticleCase>& i) {
                             // GoogleTest wants unique names without slashes or dots, so the path
                             // cannot serve as the test name unchanged.
                             return world_test::caseName(i.param.path);
                         });

}  // namespace
