#include "game/app/RunBuilder.h"

#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "game/app/SceneFlow.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/data/RefManager.h"
#include "game/hud/Hud.h"
#include "game/stage/GameScene.h"

namespace game {

namespace {
bool g_autoplay = false;
}

void RunBuilder::setAutoplay(bool on) {
    g_autoplay = on;
}
bool RunBuilder::isAutoplay() {
    return g_autoplay;
}

eng::Scene* RunBuilder::build(int stage, int map, int hero, std::string* why) {
    // The stage, its enemies and the HUD ask for their pictures one by one;
    // they decode side by side when the build is done.
    eng::TextureCache::Deferred decodeTogether;
    GameScene* game = GameScene::create(stage, map, hero);
    if (!game) {
        if (why)
            *why = "cannot build the run of stage " + std::to_string(stage) + ", map " + std::to_string(map) +
                   " (the log says why)";
        return nullptr;
    }
    Hud* hud = Hud::create();
    if (!hud) {
        if (why) *why = "cannot build the heads-up display";
        return nullptr;
    }
    game->setName("gameLayer");
    game->setHud(hud);
    game->setExits(&SceneFlow::exits());
    hud->setGameLayer(game);
    // Trying a hero other than the one last picked gets every control.
    if (hero != RefManager::getInstance()->getLastPickHero()) hud->tryHud();
    eng::Scene* scene = GameScene::createScene(game, hud);
    if (g_autoplay) {
        // Beside the layer, so it decides after the stage has moved in each tick.
        if (AutoPlayer* player = AutoPlayer::create(game)) scene->addChild(player);
    }
    return scene;
}

GameScene* RunBuilder::gameOf(eng::Scene* scene) {
    return scene ? dynamic_cast<GameScene*>(scene->getChildByName("gameLayer")) : nullptr;
}

}  // namespace game
