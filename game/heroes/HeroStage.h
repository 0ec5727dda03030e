#pragma once
// What a hero asks of the run it stands in. The stage implements it; a hero
// reaches it as its parent through a checked cast, so a hero shown outside a
// run (tests, menus) simply has none.
class b2World;

namespace eng {
class Node;
}

namespace game {

class HeroStage {
public:
    virtual ~HeroStage() = default;
    // The run's physics world.
    virtual b2World* getWorld() const = 0;
    // The hero's death animation has ended.
    virtual void dieGame() = 0;
    // The hero's health changed (gained: healed rather than hurt).
    virtual void updateBloodBar(int health, bool gained) = 0;
    // The eagle call may be offered again.
    virtual void enableCalling() = 0;
    // A boss silenced the hero: its skills stop.
    virtual void silence() = 0;
    // A revive has finished: the HUD's buttons come back if it is shown.
    virtual void resumeHudIfVisible() = 0;
    // The node the camera follows: its position is the middle of the view.
    virtual eng::Node* getCameraTarget() const = 0;
    // The HUD's attack button takes presses (and shows its picture) or not;
    // CoLong's whirling shield turns it off while it spins.
    virtual void enableAttack(bool enabled) = 0;
    // Skill button 1, 2 or 3 takes touches and shows its picture, or neither
    // (HoangDung's free shield after a revive holds skill 1 back).
    virtual void setSkillButtonTouchable(int skill, bool touchable) = 0;
};

}  // namespace game
