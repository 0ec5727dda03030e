/*
 * Makes a sprite that spins once a second while it shrinks away and grows back, for as long as it
 * lives.
 */
#include "game/hud/Twinkle.h"

#include "engine/core/Random.h"
#include "engine/sched/Actions.h"

namespace game {

Twinkle* Twinkle::create() {
    auto* t = new Twinkle();
    if (!t->init() || !t->setTexture(kPicture)) {
        delete t;
        return nullptr;
    }
    t->initTwinkle();
    t->autorelease();
    return t;
}

void Twinkle::initTwinkle() {
    // Drawn once per sparkle and used in each round, which lasts 3.1 to 5.1 s in all.
    float wait = eng::Random::instance().range(2.0f, 4.0f);
    auto* pulse = eng::ScaleBy::create(0.3f, 0.01f);
    runAction(eng::RepeatForever::create(eng::Sequence::create(
        pulse, eng::DelayTime::create(wait), pulse->reverse(), eng::DelayTime::create(0.5f))));
    runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, 360)));
}

}  // namespace game
