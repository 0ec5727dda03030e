#pragma once
// The gameplay layer: one run of one map with one hero. It owns the Box2D
// world and drives everything on the stage in a fixed order every frame.
#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefVector.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "game/enemies/EnemyStage.h"
#include "game/heroes/HeroStage.h"
#include "game/hud/HudStage.h"
#include "game/physics/CollisionListener.h"
#include "game/physics/Property.h"
#include "game/services/AdmobListener.h"
#include "game/stage/Item.h"
#include "game/stage/ItemType.h"
#include "game/stage/MyData.h"

namespace eng {
class Action;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class TiledMap;
class Touch;
class Event;
}  // namespace eng

namespace game {

class BaseEnemy;
class BaseHero;
class ChimDieu;
class Hud;
class RunExits;
class InfiniteParallaxNode;
class MyLayer;
class TutorialLayer;

// The dimming overlay of the running gameplay scene (tag 501); replaced
// whenever a gameplay scene is assembled.
extern eng::ColorLayer* blur;
inline constexpr int kBlurTag = 501;

// The stage serves the layers below it through their role interfaces: the
// hero (HeroStage), the enemies (EnemyStage), the HUD and its dialogs
// (HudStage) and the contact rules (CollisionListener::Stage).
class GameScene : public eng::Layer,
                  public AdmobListener,
                  public HeroStage,
                  public EnemyStage,
                  public HudStage,
                  public CollisionListener::Stage {
public:
    static GameScene* create(int stageId, int mapId, int heroId);
    // The scene of a run: the layer, its HUD above it and the dimming overlay.
    static eng::Scene* createScene(GameScene* layer, Hud* hud);
    ~GameScene() override;

    virtual Hud* getHud() const { return hud; }
    virtual void setHud(Hud* h) { hud = h; }
    // Where the run goes when it ends or is left (the flow); none: it stays.
    void setExits(RunExits* e) { exits = e; }

    GAME_PROPERTY(int, stageId, StageId)
    GAME_PROPERTY(int, mapId, MapId)
    GAME_PROPERTY(bool, isBossMap, IsBossMap)
    GAME_PROPERTY(float, changeBgX, ChangeBgX)
    GAME_PROPERTY(eng::Vec2, heroStartPos, HeroStartPos)
    GAME_PROPERTY(int, heroId, HeroId)
    GAME_PROPERTY(bool, rewardWatched, RewardWatched)
    GAME_PROPERTY(int, reviveCount, ReviveCount)
    GAME_PROPERTY(bool, rewardPending, RewardPending)
    GAME_PROPERTY(bool, endReached, EndReached)
    GAME_PROPERTY(eng::Size, visibleSize, VisibleSize)
    GAME_PROPERTY(float, mapScale, MapScale)
    GAME_PROPERTY(int, itemsRemoved, ItemsRemoved)
    GAME_PROPERTY(int, bossGroundIndex, BossGroundIndex)
    GAME_PROPERTY(int, currentSkill, CurrentSkill)
    GAME_PROPERTY(float, comingBossX, ComingBossX)
    GAME_PROPERTY(int, lastKillExp, LastKillExp)
    GAME_PROPERTY(int, killStreak, KillStreak)
    GAME_PROPERTY(float, killStreakTimer, KillStreakTimer)
    GAME_PROPERTY(int, shownCoins, ShownCoins)
    GAME_PROPERTY(int, shownScore, ShownScore)
    GAME_PROPERTY(float, progress, Progress)

public:
    b2World* getWorld() const override { return world.get(); }
    eng::Node* getCameraTarget() const override { return cameraTarget; }
    const eng::Rect& getJumpZone() const { return jumpZone; }
    BaseHero* getHero() const override { return hero; }
    ChimDieu* getEagle() const { return eagle; }
    eng::TiledMap* getMap() const { return map; }
    eng::TiledMap* getBossMap(int i) const { return (i == 0 || i == 1) ? bossMaps[i] : nullptr; }
    const std::vector<MyData>& getSpawnData() const { return spawnData; }
    const std::vector<std::string>& getPreloadedSounds() const { return preloadedSounds; }
    bool getTutorialMode() const { return tutorialMode; }
    // Width of the stage map after scaling (points).
    float getMapWidth() const;
    uint64_t getFramesRun() const { return framesRun; }
    // How long loading and building the run took, for the summary line.
    void setLoadMs(double ms) { loadMs = ms; }
    double getTickWorstUs() const { return tickWorstUs; }
    // The hero's feet and body.
    eng::Vec2 heroPosition() const;
    b2Body* heroBody() const;
    // Why the map could not be built ("" when it was).
    const std::string& getLoadError() const { return loadError; }

    void onBegin();
    void update(float dt) override;
    void onExit() override;

    void preload(const std::string& path);
    void uncacheSound();
    void shakeTheScreen() override;

    // Map, arenas, ground and spawn records.
    void loadBackground();
    void cacheEnemySound();
    void loadPosAndTag();
    void loadPosOfObjectInGroup(const std::string& name, int tag);
    void createGroundBody();
    void createGroundForMapBoss();
    b2Body* initGroundPhysic(b2World* w, const eng::Vec2& position, const eng::Size& size);
    b2Body* initUnderGroundPhysic(b2World* w, const eng::Vec2& position, const eng::Size& size);
    void updateBossGround();
    // The stage's boss at the map's "boss" object, with its slashes, health
    // bar, animation rules and gold.
    void createBoss();
    B2Sprite* makeBossCoin() override;
    b2Body* makeStrip(b2World* w, const eng::Vec2& position, float width, float friction, float density,
                      uint16_t category, uint16_t mask);

    void danceWithCamera();
    void updateCamera();
    void selectHero();
    void updateHUD(float dt);
    void updateCharacterPoint();

    // The run's pause, with its dialog over the game.
    void pauseGame() override;
    void resumeGame() override;
    bool isGamePaused() const { return gamePaused; }

    // Controls and the eagle.
    void jump();
    void listener();
    void checkActiveButton();
    void callingBird() override;
    int getBirdCalls() const { return birdCalls; }
    void createEagle(const eng::Vec2& position);
    void heroGetOffEagle();
    // The hero ran past the stopped camera: the run is won and its
    // stage-clear dialog shows.
    void winGame();
    bool isWon() const { return won; }
    // The run is lost: the game-over dialog shows.
    void overGame() override;
    bool isOver() const { return over; }

    // One line describing the run, printed at the end of a headless run
    // (the README names every field).
    std::string summaryLine() const;
    // Wall times, which differ run to run, so kept off the summary line:
    // the stage logic's mean and worst live tick, and the load (-1 when the
    // loading screen built the run).
    std::string timingLine() const;

    // The stage music for a stage, or "" for a stage that has none.
    static std::string musicFor(int stageId);

    // What the hero and the contact rules call on the layer.
    // The hero's death animation has ended.
    void dieGame() override;
    // The hero's health changed (gained: healed rather than hurt).
    void updateBloodBar(int health, bool gained) override;
    // The eagle call may be offered again.
    void enableCalling() override;
    // A boss silenced the hero: its skills stop.
    void silence() override;
    // A revive has finished: the HUD's buttons come back if it is shown.
    void resumeHudIfVisible() override;
    // The attack button takes presses and shows its picture, or neither.
    void enableAttack(bool enabled) override;
    // A skill button takes touches and shows its picture, or neither.
    void setSkillButtonTouchable(int skill, bool touchable) override;
    bool getHeroDied() const { return heroDied; }

    // --- enemies on the stage: map segments, their pools and the kill streak ---
    void initLayerToAddAgent();
    void createAgentOnLayer(MyLayer* layer);
    void creatAgentByMydata(MyLayer* layer, MyData data);
    void creatEnemyWooder(MyLayer* layer, const eng::Vec2& local);
    void createEnemyToanChanStudent(MyLayer* layer, const eng::Vec2& local);
    void createEnemyToanChanStudent2(MyLayer* layer, const eng::Vec2& local);
    void createEnemyTNB(MyLayer* layer, const eng::Vec2& local);
    void createEnemyHongLangBa(MyLayer* layer, const eng::Vec2& local);
    void createEnemyHongLangBa2(MyLayer* layer, const eng::Vec2& local);
    void createEnemyToOng(MyLayer* layer, const eng::Vec2& local);
    void createEnemyHoacDo(MyLayer* layer, const eng::Vec2& local);
    void createEnemyHoacDo2(MyLayer* layer, const eng::Vec2& local);
    void createEnemyDatNhiBa(MyLayer* layer, const eng::Vec2& local);
    void createEnemyDatNhiBa2(MyLayer* layer, const eng::Vec2& local);
    void createEnemyChong1(MyLayer* layer, const eng::Vec2& local);
    void createEnemyChong2(MyLayer* layer, const eng::Vec2& local);
    void createEnemyChong3(MyLayer* layer, const eng::Vec2& local);
    void createEnemyLinhCamGiao(MyLayer* layer, const eng::Vec2& local);
    void createEnemyLinhCamGiao2(MyLayer* layer, const eng::Vec2& local);
    void createEnemyLinhTenThang(MyLayer* layer, const eng::Vec2& local);
    void createEnemyLinhTenXien(MyLayer* layer, const eng::Vec2& local);
    void createEnemyLinhCamRoi(MyLayer* layer, const eng::Vec2& local);
    void updateLayer();
    void updateEnemy();
    // Segment 0 or 1 (null once the map has ended for it).
    MyLayer* getSegment(int i) const { return (i == 0 || i == 1) ? segments[i] : nullptr; }
    // --- end of enemies on the stage ---
    // --- background and pick-ups --------------------------------------------------
    // The two layered backgrounds, built at the end of map loading.
    void createInfiniteNode();
    // Past the map's "changebg" point the middle layer fades away.
    void updateChangeBg();
    InfiniteParallaxNode* getBackParallax() const { return backParallax; }
    InfiniteParallaxNode* getFrontParallax() const { return frontParallax; }
    // The background picture of a layer (1 far, 2 middle, 3 near) for a
    // stage and map, or "" when that map has no such layer.
    static std::string backgroundFor(int stageId, int mapId, int layer);
    // Coin formations, coin bags and gold bullions from the map.
    void createCoin();
    void createFormCoin(const std::string& group, const std::string& file, const std::string& formationGroup);
    void createCointBag();
    void createCoinBullion();
    // Power-up items from the map.
    void createItem();
    // Wakes and updates the coins, bags and bullions on screen; those that
    // scrolled off the left leave the stage.
    void updateCoin();
    // Updates the items still in play and removes those taken or left behind.
    void updateItem();
    // Starts a timed power-up lasting `value` frames (-99 on double coins:
    // the whole run).
    void runnerItem(Item_type type, int value);
    // The profile's double-coin and magnet items, used at the start of play.
    void startOwnedItems();
    const eng::RefVector<Item>& getItems() const { return items; }
    // --- end of background and pick-ups ---------------------------------------------
    // --- how a run stops, ends and goes on ---------------------------------------
    // Shows this scene's dimming overlay.
    void blurScreen();
    // The revive bought in the revive dialog (or paid by a watched video).
    void reviveHero() override;
    // Builds the same map with the same hero again.
    void restartGame() override;
    // Leaves the run for the main menu through the flow.
    void leaveRun(int first, int second, bool fade) override;
    void playStageMusic() override;
    // The run's score feeds the hero's quest.
    void updateQuest();
    // A won map unlocks the next one, when it was the newest.
    void reachNewMap();
    // An enemy was killed: the streak grows and pays the previous kill's exp.
    void updateMultiKills() override;
    // Every enemy the hero killed this run.
    void enemyKilled() override { ++kills; }
    int getKills() const { return kills; }
    // The dialog over the game (pause, revive, game over, stage clear), or null.
    eng::Node* getPauseDialog() const { return pauseDialog; }
    // Ads notices; a reward counts only while a revive is on offer.
    void reward(const std::string& name, const std::string& currency, double amount) override;
    void adViewWillDismissScreen(const std::string& name) override;
    void adViewDidDismissScreen(const std::string& name) override;

    // The first-play lessons (stage 1, map 1): each stops the stage at its
    // place on the map until a touch dismisses it.
    void tutorial();
    void introJump();
    void introAttack();
    void introSkills();
    void introBird();
    void resumeAfterTut(int step);
    // A touch on a lesson that is waiting for one; false when none is.
    bool dismissTutorialStep();
    TutorialLayer* getTutorialLayer() const { return tutorialLayer; }
    // Where lesson i (0 jump, 1 attack, 2 skills, 3 eagle) starts; -1 when
    // unset or already shown.
    float getTutorialTrigger(int i) const { return (i >= 0 && i < 4) ? tutorialTriggerX[i] : -1; }

private:
    // First-play set-up: the lessons hand out the controls one by one.
    void beginTutorial();
    void stopForLesson(bool jumpLesson);
    eng::RefPtr<eng::Node> tutorialRef;
    void showDialog(eng::Node* dialog);
    void dropDialog();
    bool reviveOnOffer() const;
    bool resultShown() const { return over || won; }
    void freezeActors();
    void thawActors();
    void reviveFromVideo();
    eng::Node* overlay() const;
    // Keeps the open dialog alive while it is referred to.
    eng::RefPtr<eng::Node> dialogRef;
    // The node tagged as the boss and what it is as an enemy, cast once
    // when it first shows up rather than in every tick (held, so its address
    // cannot come back as another node's).
    eng::RefPtr<eng::Node> bossNode;
    BaseEnemy* bossEnemy = nullptr;
    BaseEnemy* currentBoss();
    bool reviving = false;

public:
    // -------------------------------------------------------------------------------

protected:
    GameScene();
    bool initWithStage(int stageId, int mapId, int heroId);
    void initB2World();
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);

    Hud* hud = nullptr;
    RunExits* exits = nullptr;
    // Declared before the world, so the world goes first.
    std::unique_ptr<CollisionListener> contacts;
    std::unique_ptr<b2World> world;
    eng::Action* follow = nullptr;
    eng::Node* cameraTarget = nullptr;
    eng::Rect jumpZone;
    BaseHero* hero = nullptr;
    ChimDieu* eagle = nullptr;
    InfiniteParallaxNode* backParallax = nullptr;
    InfiniteParallaxNode* frontParallax = nullptr;
    // One reference per entry: a removed item stays valid until the list lets go.
    eng::RefVector<Item> items;
    MyLayer* segments[2] = {nullptr, nullptr};
    eng::TiledMap* map = nullptr;
    eng::TiledMap* bossMaps[2] = {nullptr, nullptr};
    std::vector<MyData> spawnData;
    std::vector<std::string> preloadedSounds;
    eng::EventListenerTouchOneByOne* touchListener = nullptr;
    eng::Node* pauseDialog = nullptr;
    TutorialLayer* tutorialLayer = nullptr;
    bool tutorialMode = false;
    float tutorialTriggerX[4] = {-1, -1, -1, -1};

private:
    std::vector<b2Body*> groundBodies;
    // The boss arena's strips (also in groundBodies).
    std::vector<b2Body*> arenaStrips;
    uint64_t framesRun = 0;
    // Draw calls of the frames drawn so far (paused and dialog frames too).
    int drawsMax = 0;
    uint64_t drawsSum = 0, drawsFrames = 0, ticksSeen = 0;
    void countDraws();
    // Wall time of the live ticks' stage logic, and of building the run.
    double tickWorstUs = 0, tickSumUs = 0, loadMs = -1;
    int kills = 0;
    int birdCalls = 0;
    bool won = false;
    bool over = false;
    void fallOutOfWorld();
    void rescueCountdown(float dt);
    void updateEagleRise();
    void giveFirstRunControls();
    void keyControl(eng::KeyCode k);
    bool gamePaused = false;
    bool begun = false;
    bool heroDied = false;
    std::string loadError;
};

}  // namespace game
