#pragma once
// DuongQua's skill-3 palm: a sensor that flies straight right and kills the
// first enemy it touches. Pooled by the hero and relaunched with a fresh body.
#include <string>

#include "game/physics/B2Sprite.h"
#include "game/physics/CollisionListener.h"
#include "game/physics/Property.h"

namespace game {

class DQ_TieuHonChuong : public B2Sprite, public CollisionListener::Collidable {
public:
    // Null (after a log line) when the picture is missing.
    static DQ_TieuHonChuong* create(const std::string& frameName = "tieuhonchuong.png");

    GAME_PROPERTY(bool, isCollide, IsCollide)
    GAME_PROPERTY(bool, isAdded, IsAdded)
    GAME_PROPERTY(b2Vec2, vel, Vel)

public:
    // The generic box body, as a weightless sensor of the skill category.
    void initCirclePhysic(b2World* world, const eng::Vec2& position) override;
    // Follows its body and keeps it at its flying speed.
    void updateMe(BaseHero* hero) override;

protected:
    DQ_TieuHonChuong();
    bool initWithPicture(const std::string& name, const eng::Vec2& anchor);
    void makeSkillBody();
};

}  // namespace game
