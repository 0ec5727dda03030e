#include "game/app/RunPreload.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/BMFont.h"
#include "engine/render/ParticleConfig.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Texture.h"
#include "game/data/RefManager.h"
#include "game/heroes/HeroKinds.h"
#include "game/hud/DialogStageClear.h"
#include "game/hud/MyButton.h"
#include "game/services/DesktopOverlay.h"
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
    // The eagle's call, handed out by a trial or the last lesson.
    out.push_back("UI/Btn_skill/btn_callbird.png");
    out.push_back("UI/Btn_skill/btn_callbird_off.png");
    // The four lessons play on the first map of a first play.
    if (firstPlay && stage == 1 && map == 1)
        for (int lesson = 1; lesson <= 4; ++lesson)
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

std::vector<std::string> RunPreload::sheetsFor(int hero) {
    // The hero's own folder holds the sheets of its effects, if it has any.
    std::vector<std::string> out;
    const std::string dir = std::string("Animation/") + HeroKinds::of(hero).className;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(eng::Files::instance().fullPath(dir), ec))
        if (e.path().extension() == ".plist") out.push_back(dir + "/" + e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

const std::vector<std::string>& RunPreload::particleFiles() {
    static const std::vector<std::string> files = {"Effect/breakearth.plist", "Effect/firework_paper.plist",
                                                   "Effect/firework_star.plist"};
    return files;
}

RunPreload::RunPreload(int stage, int map, int hero)
    : pictures_(picturesFor(stage, map, hero, RefManager::getInstance()->getIsFirstPlay())) {
    for (const std::string& sheet : sheetsFor(hero))
        others_.emplace_back([sheet] {
            auto& frames = eng::SpriteFrameCache::instance();
            return frames.isSheetLoaded(sheet) || frames.addSpriteFramesWithFile(sheet);
        });
    for (const std::string& file : particleFiles())
        others_.emplace_back([file] {
            std::string error;
            const bool ok = eng::ParticleConfig::load(file, error) != nullptr;
            if (!ok) eng::logError("particle system " + file + ": " + error);
            return ok;
        });
    others_.emplace_back([] { return PickupHelper::pickupEffect() != nullptr; });
    // The count font of the controls the lessons hand out.
    // (a font it cannot load is logged by the font cache, once).
    others_.emplace_back([] { return eng::BMFont::load(MyButton::kCountFont) != nullptr; });
    others_.emplace_back([] { return DialogStageClear::preloadStar(); });
    // The caption font of the stand-in rewarded video a revive can offer.
    others_.emplace_back([] { return eng::TextLabel::create(" ", DesktopOverlay::kFont, 12) != nullptr; });
}

void RunPreload::finishOne(bool ok, const std::function<void(size_t, size_t)>& progress) {
    ++done_;
    if (ok) ++found_;
    if (progress) progress(done_, total());
}

size_t RunPreload::step(size_t pictures, const std::function<void(size_t, size_t)>& progress) {
    const size_t before = done_;
    if (done_ < pictures_.size()) {
        const size_t n = std::min(std::max<size_t>(pictures, 1), pictures_.size() - done_);
        const std::vector<std::string> share(pictures_.begin() + static_cast<long>(done_),
                                             pictures_.begin() + static_cast<long>(done_ + n));
        auto& cache = eng::TextureCache::instance();
        cache.preload(share);
        for (const std::string& p : share) finishOne(cache.find(p) != nullptr, progress);
        return done_ - before;
    }
    if (!finished()) finishOne(others_[done_ - pictures_.size()](), progress);
    return done_ - before;
}

size_t RunPreload::load(int stage, int map, int hero, const std::function<void(size_t, size_t)>& progress) {
    RunPreload all(stage, map, hero);
    // Every picture in one go keeps every worker busy.
    while (!all.finished()) all.step(all.total(), progress);
    return all.found();
}

}  // namespace game
