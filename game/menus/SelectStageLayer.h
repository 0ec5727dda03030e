#pragma once
// The stage map: a wide picture that scrolls sideways with one button per
// map of the four stages (3, 3, 2 and 4 maps), the chosen hero's avatar on
// the last map played, boss portraits and drifting clouds. Tapping an
// unlocked map charges a life through the host and, 0.75 s later, starts
// that run; locked maps ignore taps.
//
// The layout is "UI/Select_Stage/config_map.tmx" (group "map": one point per
// button with int "id", "stage", "mapId" and an optional "boss_order"). A
// layout that cannot be read, or objects that make no sense, are reported
// naming the file; the maps then stand in a plain row, so every map can
// still be played.
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace eng {
class Menu;
class MenuItem;
class ScrollView;
class Sprite;
class TiledMap;
}  // namespace eng

namespace game {

class StageMapHost;

class SelectStageLayer : public eng::Layer {
public:
    static constexpr const char* kLayoutFile = "UI/Select_Stage/config_map.tmx";
    static constexpr int kStages = 4;
    static constexpr int kMapCount = 12;
    static constexpr float kStartDelay = 0.75f;
    // Maps in each stage, stage 1 first.
    static constexpr int kMapsInStage[kStages] = {3, 3, 2, 4};

    struct MapButton {
        int id = 0, stage = 0, mapId = 0;
        int bossOrder = 0;
        bool unlocked = false;
        eng::Vec2 position;  // on the scaled map
        eng::MenuItem* item = nullptr;
    };

    static SelectStageLayer* create(int hero);

    virtual eng::ScrollView* getmScrollView() const { return mScrollView; }
    virtual void setmScrollView(eng::ScrollView* v) { mScrollView = v; }
    virtual eng::Menu* getmMenu() const { return mMenu; }
    virtual void setmMenu(eng::Menu* m) { mMenu = m; }

    // The rule of the profile's progress: every map of an earlier stage,
    // and the maps of the current stage up to the unlocked one.
    static bool isUnlocked(int stage, int mapId, int stageUnlocked, int mapUnlocked);
    // Maps in `stage`, 0 outside 1..4.
    static int mapsInStage(int stage);

    // Walks the avatar to the next map (the menu opened on the map after a win).
    void moveAva();
    void gotoPlay(int id, int stage, int mapId, eng::Vec2 p);
    void doNothing() {}
    // The portrait for a "boss_order" value, or null.
    static eng::Sprite* bossSprite(int order);
    void createCloud();

    // Where the stage map asks for lives and starts runs (the menu).
    void setHost(StageMapHost* host) { host_ = host; }
    const std::vector<MapButton>& getButtons() const { return buttons_; }
    // The unlocked map buttons, for the keyboard, and the one it starts on.
    std::vector<eng::MenuItem*> getKeyItems() const;
    int getKeyStart() const;
    // Scrolls the view so `item` is in sight.
    void showItem(eng::MenuItem* item);
    // What was wrong with the layout ("" when nothing).
    const std::string& getLayoutError() const { return layoutError_; }
    eng::Sprite* getAvatar() const { return avatar; }
    eng::Vec2 getAvatarDestination() const { return destination; }

    bool init() override;

private:
    explicit SelectStageLayer(int hero) : heroId(hero) {}
    bool readLayout(std::vector<MapButton>& out, float& scale, eng::Size& mapSize);
    void plainLayout(std::vector<MapButton>& out, eng::Size& innerSize);
    void buildButtons();
    void scrollToMapPercent(float x, float seconds);
    void reportLayout(const std::string& problem);

    eng::ScrollView* mScrollView = nullptr;
    eng::Menu* mMenu = nullptr;
    eng::TiledMap* map = nullptr;
    eng::Vec2 destination;
    eng::Vec2 chosen;
    int stageToLoad = 0, mapToLoad = 0;
    int heroId = 0;
    eng::Sprite* avatar = nullptr;

    eng::Size visibleSize;
    float innerWidth = 0;
    float avatarHeight = 0;
    int lastMap = 1;
    StageMapHost* host_ = nullptr;
    std::vector<MapButton> buttons_;
    std::string layoutError_;
};

}  // namespace game
