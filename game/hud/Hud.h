/*
 * Declares a scene layer that keeps its widgets as plain pointers, so other code can fetch one and
 * act on it directly. Construction builds nothing visible by itself: the pointers start null and
 * the timers at zero. The stage is not an argument of create() but arrives separately through
 * setGameLayer, so the stage pointer stays null until that call. The inline setters only store
 * their value; they neither touch the scene tree nor redo the layout.
 */
#pragma once
// The heads-up display over a run: portrait, health segments, coin and score
// counters, distance bar with the hero's marker, multi-kill banner, power-up
// and running-skill icons, pause and eagle buttons, and the four round touch
// buttons. Its buttons only raise flags the stage polls; the only calls it
// makes into the stage are the pause and the eagle call.
#include <string>
#include <vector>

#include "engine/core/RefVector.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"

namespace eng {
// Forward declarations are enough here because the header only stores and passes pointers to these
// types. A source file that calls methods on a returned widget has to include that widget's own
// header.
class BitmapText;
class Menu;
class MenuItemImage;
class RadialProgress;
class SkeletonNode;
class TiledMap;
}  // namespace eng

namespace game {

class HudStage;
class MyButton;

class Hud : public eng::Layer {
public:
    static constexpr const char* kConfig = "UI/UI_config.tmx";

    static Hud* create();
    ~Hud() override;

    // Returns the size stored in this layer, not one read from the director at the time of the
    // call, so it changes only when the member is written.
    virtual eng::Size getVisibleSize() const { return visibleSize; }
    virtual void setVisibleSize(eng::Size s) { visibleSize = s; }
    virtual eng::MenuItemImage* getPauseItem() const { return pauseItem; }
    // Swaps the pointer and nothing else: the previous item stays wherever it is in the scene
    // tree, and the new one is not added as a child. The other widget setters work the same way.
    virtual void setPauseItem(eng::MenuItemImage* i) { pauseItem = i; }
    virtual eng::Sprite* getBloodBoard() const { return bloodBoard; }
    virtual void setBloodBoard(eng::Sprite* s) { bloodBoard = s; }
    // Hands out the container itself by const reference, not a copy, so later changes to the list
    // show through it. It has no matching setter, so replacing segments stays with this class and
    // those derived from it.
    virtual const eng::RefVector<eng::Sprite>& getListBlood() const { return listBlood; }
    virtual eng::BitmapText* getLbMoney() const { return lbMoney; }
    virtual void setLbMoney(eng::BitmapText* l) { lbMoney = l; }
    virtual eng::Sprite* getScoreBoard() const { return scoreBoard; }
    virtual void setScoreBoard(eng::Sprite* s) { scoreBoard = s; }
    virtual eng::BitmapText* getLbScore() const { return lbScore; }
    virtual void setLbScore(eng::BitmapText* l) { lbScore = l; }
    virtual eng::Sprite* getDistanceBar() const { return distanceBar; }
    // The largest x the marker's centre may take: past it the marker would
    // cover the finish flag at the bar's right end.
    float getMarkerLimitX() const;
    virtual void setDistanceBar(eng::Sprite* s) { distanceBar = s; }
    virtual eng::Sprite* getCharacterPoint() const { return characterPoint; }
    virtual void setCharacterPoint(eng::Sprite* s) { characterPoint = s; }
    virtual MyButton* getBtnAttack() const { return btnAttack; }
    virtual void setBtnAttack(MyButton* b) { btnAttack = b; }
    virtual MyButton* getBtnSkill_1() const { return btnSkill_1; }
    virtual void setBtnSkill_1(MyButton* b) { btnSkill_1 = b; }
    virtual MyButton* getBtnSkill_2() const { return btnSkill_2; }
    virtual void setBtnSkill_2(MyButton* b) { btnSkill_2 = b; }
    virtual MyButton* getBtnSkill_3() const { return btnSkill_3; }
    virtual void setBtnSkill_3(MyButton* b) { btnSkill_3 = b; }
    virtual eng::MenuItemImage* getBtnCalling() const { return btnCalling; }
    virtual void setBtnCalling(eng::MenuItemImage* i) { btnCalling = i; }
    virtual eng::RadialProgress* getIcon_Skill() const { return icon_Skill; }
    virtual void setIcon_Skill(eng::RadialProgress* p) { icon_Skill = p; }
    virtual eng::RadialProgress* getIcon_Item_Magnet() const { return icon_Item_Magnet; }
    virtual void setIcon_Item_Magnet(eng::RadialProgress* p) { icon_Item_Magnet = p; }
    virtual bool getBtnCallingHintDone() const { return btnCallingHintDone; }
    virtual void setBtnCallingHintDone(bool v) { btnCallingHintDone = v; }
    virtual eng::SkeletonNode* getMultiKills() const { return multiKills; }
    virtual void setMultiKills(eng::SkeletonNode* s) { multiKills = s; }
    virtual eng::Sprite* getCoverSkill() const { return coverSkill; }
    virtual void setCoverSkill(eng::Sprite* s) { coverSkill = s; }

    // The three skill buttons by number (1..3), null for any other.
    MyButton* skillButton(int k) const;
    // The two item covers, the blur layer and the menu can be read from outside but have no
    // setter, unlike coverSkill.
    eng::Sprite* getCoverItemMagNet() const { return coverItemMagNet; }
    eng::Sprite* getCoverItemDC() const { return coverItemDC; }
    eng::Node* getBlurLayer() const { return blurLayer; }
    eng::Menu* getMenu() const { return menu; }
    // The const covers the vector, not the sprites: a caller cannot add or drop dots but can still
    // move or hide one.
    const std::vector<eng::Sprite*>& getCallBirdDots() const { return callBirdDots; }
    bool getIsNarrowScreen() const { return isNarrowScreen; }
    // Reports the stored flag as it is; it is not worked out from magnetTimeLeft, so the two are
    // separate pieces of state.
    bool getIsMagnetRunning() const { return isMagnetRunning; }
    float getSkillTimeLeft() const { return skillTimeLeft; }
    float getMagnetTimeLeft() const { return magnetTimeLeft; }
    // Worked out from isNarrowScreen on each call, so it follows that flag at once. A length of 10
    // multiplied by it becomes 13 on a narrow screen and stays 10 otherwise.
    float layoutFactor() const { return isNarrowScreen ? 1.3f : 1.0f; }
    // Where the layout map puts an object ("" object = the group's own name).
    eng::Vec2 layoutPoint(const std::string& group) const;

    // Keeps a bare pointer that does not extend the stage's life and is not cleared when the stage
    // is destroyed, so the stage has to outlive any use of it here.
    void setGameLayer(HudStage* g) { gameLayer = g; }
    HudStage* getGameLayer() const { return gameLayer; }

    void tryHud();
    void addEvents();
    void introAttack();
    void introSkills();
    void introBird();
    void disableBlur();
    void hideButton();
    void showButton();
    void pauseIfVisible();
    void resumeIfVisible();
    void refreshControl();
    void silence();
    // Takes its duration in seconds, while runnerItemMagnet below takes a count of frames. At 60
    // frames a second, five seconds is 5 here but 300 there, so the values cannot be swapped
    // between the two.
    void runnerSkillDuration(int skill, float seconds);
    void runnerItemMagnet(int frames);
    void runnerItemDC(int);
    void updateMultiKills(int count);
    void moveCallBirdToCenterScreen(const eng::Vec2& target);
    bool callBirdCooldown();
    void doPause();
    void doCalling();

    void onExit() override;

protected:
    bool setUp();
    void addProfile();
    void createBloodBar();
    void addButton();
    void addAttack();
    void addSkills();
    void addBird();
    void cooldownCallBird();
    MyButton* makeSkillButton(int k, float cooldown, int uses);

    eng::Size visibleSize;
    // Null from construction on, so its getter returns null if called before an item has been
    // assigned. The same holds for the other widget pointers below.
    eng::MenuItemImage* pauseItem = nullptr;
    eng::Sprite* bloodBoard = nullptr;
    eng::RefVector<eng::Sprite> listBlood;
    eng::BitmapText* lbMoney = nullptr;
    eng::Sprite* scoreBoard = nullptr;
    eng::BitmapText* lbScore = nullptr;
    eng::Sprite* distanceBar = nullptr;
    eng::Sprite* characterPoint = nullptr;
    MyButton* btnAttack = nullptr;
    MyButton* btnSkill_1 = nullptr;
    MyButton* btnSkill_2 = nullptr;
    MyButton* btnSkill_3 = nullptr;
    eng::MenuItemImage* btnCalling = nullptr;
    eng::RadialProgress* icon_Skill = nullptr;
    eng::RadialProgress* icon_Item_Magnet = nullptr;
    bool btnCallingHintDone = false;
    eng::SkeletonNode* multiKills = nullptr;
    eng::Sprite* coverSkill = nullptr;
    eng::Sprite* coverItemMagNet = nullptr;
    eng::Sprite* coverItemDC = nullptr;
    HudStage* gameLayer = nullptr;
    eng::TiledMap* uiConfig = nullptr;
    // A plain vector of raw pointers owns nothing: the sprites must be kept alive elsewhere, and
    // clearing the vector does not destroy them.
    std::vector<eng::Sprite*> callBirdDots;
    eng::Node* blurLayer = nullptr;
    bool isNarrowScreen = false;
    // The remaining time and the full length are kept apart so that a fraction can be formed: 3
    // left of 12 is 0.25. Both start at 0, and 0/0 in floats is NaN, so the total needs a value
    // before it is used as a divisor.
    float skillTimeLeft = 0, skillTimeTotal = 0;
    float magnetTimeLeft = 0, magnetTimeTotal = 0;
    bool isMagnetRunning = false;
    eng::Menu* menu = nullptr;
    // Starts at 1, which leaves a length unchanged when multiplied by it.
    float uiScaleX = 1, uiScaleY = 1;
    eng::Sprite* portrait = nullptr;
};

}  // namespace game
