#pragma once
// Stands in for the hero until the heroes arrive: a disc on a Box2D circle
// body that runs right at a fixed speed and jumps (twice in the air at most).
#include <box2d/box2d.h>

#include <string>

#include "engine/scene/Node.h"

namespace game {

class StandInRunner : public eng::Node {
public:
    // `skeleton`: the hero's skeleton base path and its reference height; the
    // runner wears it (running, jumping) when the files load, else a plain disc.
    static StandInRunner* create(eng::Size visible, const std::string& skeleton = "", float height = 0);
    void initBody(b2World* world, const eng::Vec2& position);
    b2Body* getBody() const { return body_; }
    // Destroys the body (the stage does this before it deletes its world).
    void dropBody();
    void updateMe(float dt);
    void jump();
    void fellOut() { alive_ = false; }
    bool isAlive() const { return alive_; }
    float getRadius() const { return radius_; }
    float getRunSpeed() const { return speed_; }
    int jumpsInAir() const { return jumps_; }

private:
    bool setUp(eng::Size visible, const std::string& skeleton, float height);
    void show(const char* animation, bool loop);
    eng::Node* look_ = nullptr;  // the skeleton, when there is one
    const char* showing_ = "";
    b2Body* body_ = nullptr;
    float radius_ = 10, speed_ = 200, jumpSpeed_ = 400;
    int jumps_ = 0;
    bool alive_ = true;
};

}  // namespace game
