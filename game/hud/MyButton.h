#pragma once
// The round touch button of the heads-up display: a foreground picture shown
// as a radial timer over a base picture, a charge count, and a cooldown with
// a seconds counter. The game scene polls its flags every frame; the button
// never calls the hero itself.
#include <string>

#include "engine/render/Sprite.h"

namespace eng {
class BitmapText;
class EventListenerTouchOneByOne;
class RadialProgress;
}  // namespace eng

namespace game {

class MyButton : public eng::Sprite {
public:
    static constexpr const char* kCountFont = "fonts/font_life-export.fnt";
    static constexpr const char* kTimerKey = "Key_timer";
    static constexpr const char* kIntervalKey = "checkInterval";

    static MyButton* create(const std::string& mainImage, const std::string& baseImage,
                            const eng::Vec2& position);
    ~MyButton() override;

    virtual eng::BitmapText* getNumberCoolDown() const { return numberCoolDown; }
    virtual void setNumberCoolDown(eng::BitmapText* l) { numberCoolDown = l; }
    virtual eng::BitmapText* getNumberUseLb() const { return numberUseLb; }
    virtual void setNumberUseLb(eng::BitmapText* l) { numberUseLb = l; }
    virtual float getTimeCoolDown() const { return timeCoolDown; }
    virtual void setTimeCoolDown(float t) { timeCoolDown = t; }
    virtual float getmTimer() const { return mTimer; }
    virtual bool getIsActive() const { return isActive; }
    virtual void setIsActive(bool v) { isActive = v; }
    virtual bool getCanTouch() const { return canTouch; }
    virtual void setCanTouch(bool v) { canTouch = v; }
    virtual int getNumberOfUse() const { return numberOfUse; }
    virtual void setNumberOfUse(int n) { numberOfUse = n; }
    virtual int getNumberOfUseHasNotUsedYet() const { return numberOfUseHasNotUsedYet; }
    virtual void setNumberOfUseHasNotUsedYet(int n) { numberOfUseHasNotUsedYet = n; }
    virtual eng::RadialProgress* getMain() const { return main; }
    virtual void setMain(eng::RadialProgress* m) { main = m; }
    virtual eng::Sprite* getBlockedImg() const { return blockedImg; }
    virtual void setBlockedImg(eng::Sprite* s) { blockedImg = s; }
    virtual bool getIsBlocked() const { return isBlocked; }
    virtual void setIsBlocked(bool v) { isBlocked = v; }

    // True while the button's touch listener is registered.
    bool hasListener() const { return listener != nullptr; }
    void addNumberOfUse(int n);
    void addEvents();
    void pauseListener();
    void runTimer();
    void refresh();
    void silence();
    // The press rule, as a touch at `location` (parent coordinates) gives it.
    bool onTouchBegan(const eng::Vec2& location);

private:
    bool setUp(const std::string& mainImage, const eng::Vec2& position);
    void tickTimer();
    void checkInterval();
    void showUses(int n);

    eng::EventListenerTouchOneByOne* listener = nullptr;
    eng::BitmapText* numberCoolDown = nullptr;
    eng::BitmapText* numberUseLb = nullptr;
    float timeCoolDown = 0;
    float mTimer = 0;
    bool isActive = false;
    bool canTouch = true;
    int numberOfUse = 1;
    int numberOfUseHasNotUsedYet = 1;
    eng::RadialProgress* main = nullptr;
    eng::Sprite* blockedImg = nullptr;
    bool isBlocked = false;
};

}  // namespace game
