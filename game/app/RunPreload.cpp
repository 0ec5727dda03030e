#include "game/app/RunPreload.h"

#include <algorithm>
#include <filesystem>

#include "engine/platform/Files.h"
#include "engine/render/Texture.h"
#include "game/data/RefManager.h"
#include "game/heroes/HeroKinds.h"
#include "game/stage/PickupHelper.h"

namespace game {

namespace {

// Every picture of an asset folder, in name order (the list is the same on
// every machine, and so is the bar).
void picturesIn(const std::string& dir, std::vector<std::string>& out) {
    const std::string full = eng::Files::instance().fullPath(dir);
    std::error_code ec;
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(full, ec))
        if (e.path().extension() == ".png") found.push_back(dir + "/" + e.path().filename().string());
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
}

}  // namespace

std::vector<std::string> RunPreload::picturesFor(int stage, int map, int hero, bool firstPlay) {
    std::vector<std::string> out;
    const std::string name = HeroKinds::of(hero).className;
    // The hero's own sheets and effects (no other hero's).
    picturesIn("Animation/" + name, out);
    // Controls handed out during the run (a trial, the lessons).
    for (int k = 1; k <= 3; ++k) {
        const std::string skill = "UI/Btn_skill/" + name + "_skill" + std::to_string(k);
        out.push_back(skill + ".png");
        out.push_back(skill + "_sub.png");
    }
    out.push_back("UI/Btn_attack/attack_" + name + ".png");
    out.push_back("UI/Btn_attack/attack_1b.png");
    // The lessons play on the first map of a first play.
    if (firstPlay && stage == 1 && map == 1)
        for (int lesson = 1; lesson <= 3; ++lesson)
            out.push_back("UI/UI_tutorial/imgtut" + std::to_string(lesson) + ".png");
    // The pause, revive and end dialogs.
    picturesIn("UI/UI_Endgame", out);
    // Particles of skills and dialogs, the stage-clear stars, the counts' font.
    for (const char* p :
         {"Effect/particle_earth.png", "Effect/particle_star.png", "Effect/particle_paper.png",
          "Effect/star_backbroad.png", "fonts/font_life-export.png"})
        out.push_back(p);
    return out;
}

size_t RunPreload::load(int stage, int map, int hero, const std::function<void(size_t, size_t)>& progress) {
    const bool firstPlay = RefManager::getInstance()->getIsFirstPlay();
    const std::vector<std::string> pictures = picturesFor(stage, map, hero, firstPlay);
    const size_t total = pictures.size() + 1;
    size_t found = 0, done = 0;
    for (const std::string& p : pictures) {
        if (eng::TextureCache::instance().get(p)) ++found;
        if (progress) progress(++done, total);
    }
    if (PickupHelper::pickupEffect()) ++found;
    if (progress) progress(++done, total);
    return found;
}

}  // namespace game
