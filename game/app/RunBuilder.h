#pragma once
// The one way to build a run. The loading screen, a restart, the command
// line's --scene game, the benchmarks and every test that needs a run come
// through here, so a run is always wired the same way.
#include <string>

namespace eng {
class Scene;
}

namespace game {

class GameScene;

class RunBuilder {
public:
    // The scene of a run of `map` of `stage` with hero `hero`, ready to run:
    // the gameplay layer named "gameLayer" reading that hero's values, its
    // HUD wired both ways (in its trial form when the hero is not the
    // player's pick), the dimming overlay, and the flow as where the run
    // goes when it ends. Null when the map cannot be built; `why` then says
    // why (naming the file).
    static eng::Scene* build(int stage, int map, int hero, std::string* why = nullptr);
    // The gameplay layer of a run's scene, or null.
    static GameScene* gameOf(eng::Scene* scene);
    // Every run built from now on gets the self-playing player (--autoplay).
    static void setAutoplay(bool on);
    static bool isAutoplay();
};

}  // namespace game
