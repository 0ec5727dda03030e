// The controls of a run: keys, the jump zone, the HUD's buttons, skill
// ends, the eagle, falling out of the world and the rescue countdown.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/render/BitmapText.h"
#include "engine/render/RadialProgress.h"
#include "engine/sched/Actions.h"
#include "engine/ui/MenuItemImage.h"
#include "game/data/AudioManager.h"
#include "game/data/RefManager.h"
#include "game/heroes/AttackNormal.h"
#include "game/heroes/BaseHero.h"
#include "game/heroes/ChimDieu.h"
#include "game/heroes/Dead.h"
#include "game/heroes/DoubleJumping.h"
#include "game/heroes/HeroKinds.h"
#include "game/heroes/Idling.h"
#include "game/heroes/Injuring.h"
#include "game/heroes/Jumping.h"
#include "game/heroes/Landing.h"
#include "game/heroes/Revive.h"
#include "game/heroes/StateMachine.h"
#include "game/hud/Hud.h"
#include "game/hud/MyButton.h"
#include "game/services/GAHelper.h"
#include "game/stage/GameScene.h"

namespace game {

// Turns keys and touches into hero actions and runs the fall and rescue. Jump input ends in
// jump(), while listener() polls the buttons' active flags to start attacks and skills. A started
// skill is noted in currentSkill and blocks the other two buttons until checkActiveButton() finds
// its done flag set. When the hero drops out, fallOutOfWorld() offers the bird and
// rescueCountdown() limits the wait. callingBird() and heroGetOffEagle() begin and end the ride.
void GameScene::keyControl(eng::KeyCode k) {
    if (gamePaused || over || won) return;
    auto press = [](MyButton* b) {
        if (b && b->isVisible() && b->hasListener() && b->getParent()) b->onTouchBegan(b->getPosition());
    };
    switch (k) {
        case eng::KeyCode::SPACE:
        case eng::KeyCode::ENTER:  // a pad's A
        case eng::KeyCode::UP: {
            // A touch in the middle of the jump zone.
            eng::Touch t(0, {jumpZone.origin.x + jumpZone.size.width / 2,
                             jumpZone.origin.y + jumpZone.size.height / 2});
            // Going through the touch handler gives the key the same refusals as a finger, so it
            // may also dismiss a tutorial step instead of jumping.
            onTouchBegan(&t, nullptr);
            break;
        }
        case eng::KeyCode::X:
        case eng::KeyCode::J:
            if (hud) press(hud->getBtnAttack());
            break;
        case eng::KeyCode::KEY_1:
        case eng::KeyCode::KEY_2:
        case eng::KeyCode::KEY_3:
            // Subtracting KEY_0 turns the key into a skill number, KEY_2 into 2; this needs the
            // digit codes to be consecutive.
            if (hud) press(hud->skillButton(static_cast<int>(k) - static_cast<int>(eng::KeyCode::KEY_0)));
            break;
        case eng::KeyCode::E:
            if (hud && hud->getBtnCalling() && hud->getBtnCalling()->isVisible() &&
                hud->getBtnCalling()->isEnabled())
                hud->doCalling();
            break;
        default:
            break;
    }
}

void GameScene::giveFirstRunControls() {
    // A first run on a map without lessons gets every control at once
    // instead of a stage with no buttons.
    if (!hud) return;
    hud->introAttack();
    hud->introSkills();
    hud->disableBlur();
}

bool GameScene::onTouchBegan(eng::Touch* touch, eng::Event*) {
    // Comes before the pause test, so a tutorial step can be dismissed while the game is paused.
    if (dismissTutorialStep()) return false;  // nothing else happens for this touch
    if (gamePaused) return false;
    if (!jumpZone.containsPoint(touch->getLocation())) return false;
    if (!hero) return false;
    State* st = hero->getFSM()->getCurrentState();
    // jump() would change the state and cut these four short, so the touch is dropped.
    if (st == AttackNormal::getInstance() || st == Injuring::getInstance() || st == Dead::getInstance() ||
        st == Revive::getInstance())
        return false;
    if (hero->getPositionY() + hero->getTrueRadiusOfHero() < 0) return false;
    if (hero->getIsDriverEagle()) return false;
    jump();
    return false;  // never claimed: the buttons above hear it too
}

// The counter holds the jumps left: going from 2 to 1 enters Jumping, from 1 to 0 DoubleJumping.
// The upward speed is set rather than added, so a second jump made while falling rises as fast as
// the first; the horizontal speed is kept.
void GameScene::jump() {
    if (!hero || hero->getNumberOfJump() < 1) return;
    hero->setNumberOfJump(hero->getNumberOfJump() - 1);
    if (b2Body* b = hero->getB2Body())
        b->SetLinearVelocity(b2Vec2(b->GetLinearVelocity().x, hero->getJumpVel()));
    StateMachine* fsm = hero->getFSM();
    // Has to read the state before it changes below. The count is already lowered: from Landing
    // with 2 jumps left, 1 remains and the smoke shows; with 1 left it does not.
    if (fsm->getCurrentState() == Landing::getInstance() && hero->getNumberOfJump() > 0)
        hero->smokeJumpX2Ani();
    if (hero->getNumberOfJump() == 1) {
        fsm->changeState(Jumping::getInstance());
        hero->setOnGround(false);
    }
    if (hero->getNumberOfJump() == 0) fsm->changeState(DoubleJumping::getInstance());
}

// A press that finds its button blocked or the hero injured is not cleared here, so its flag can
// still take effect on a later call.
void GameScene::listener() {
    if (!hero || !hero->getB2Body() || !hud) return;
    StateMachine* fsm = hero->getFSM();
    MyButton* skills[3] = {hud->getBtnSkill_1(), hud->getBtnSkill_2(), hud->getBtnSkill_3()};
    if (fsm->getCurrentState() == Dead::getInstance() && skills[0] && skills[0]->hasListener()) {
        hud->pauseIfVisible();
        if (auto* call = hud->getBtnCalling(); call && call->isVisible()) call->setEnabled(false);
        if (hud->getPauseItem()) hud->getPauseItem()->setEnabled(false);
        hero->setItemValue(0, 0);
        if (hero->getItemValue(1) >= -1) hero->setItemValue(1, 0);
        if (hero->getActiveSkill() && hero->getActiveSkill()->isVisible())
            hero->getActiveSkill()->setVisible(false);
        if (hero->getSuctionCoin() && hero->getSuctionCoin()->isVisible())
            hero->getSuctionCoin()->setVisible(false);
    }
    MyButton* attack = hud->getBtnAttack();
    if (!attack) return;
    bool injured = fsm->getCurrentState() == Injuring::getInstance();
    if (attack->getIsActive() && !attack->getIsBlocked() && !injured) {
        fsm->changeState(AttackNormal::getInstance());
        attack->setIsActive(false);
    }
    if (!skills[0]) return;
    for (int k = 1; k <= 3; ++k) {
        MyButton* b = skills[k - 1];
        if (!b || !b->getIsActive() || b->getIsBlocked() || injured) continue;
        // The bird cannot be called during a skill; checkActiveButton() enables it again at the
        // end.
        if (auto* call = hud->getBtnCalling(); call && call->isEnabled()) call->setEnabled(false);
        currentSkill = k;
        float duration = 0;
        if (k == 1) {
            // The done flag is lowered before the duration starts, because checkActiveButton()
            // takes a raised flag to mean the skill is over.
            hero->setIsDoneDuration1(false);
            hero->doCounterSkill1();
            duration = hero->getDurationSkill1();
        } else if (k == 2) {
            hero->setIsDoneDuration2(false);
            hero->doCounterSkill2();
            duration = hero->getDurationSkill2();
        } else {
            hero->setIsDoneDuration3(false);
            hero->doCounterSkill3();
            duration = hero->getDurationSkill3();
        }
        hud->runnerSkillDuration(k, duration);
        for (int o = 1; o <= 3; ++o) {
            if (o == k || !skills[o - 1]) continue;
            // Skill 2 blocks buttons 1 and 3. This also settles two presses in one pass: with 1
            // and 2 both active, 1 blocks 2 before the loop reaches it.
            skills[o - 1]->setIsBlocked(true);
            if (skills[o - 1]->getCanTouch() && skills[o - 1]->getMain())
                skills[o - 1]->getMain()->setVisible(false);
        }
        // Without this the same press would start the skill again on the next call.
        b->setIsActive(false);
        hero->activeSkillAni();
    }
}

// Ends a finished skill through the two buttons it blocked: one gives the skill its own button
// back, the other closes the skill. Each is then unblocked.
void GameScene::checkActiveButton() {
    if (!hud || !hud->getBtnSkill_1() || !hero) return;
    // While the hero rides or is well below the bottom edge, the method leaves here and blocked
    // skill buttons stay blocked.
    if (hero->getIsDriverEagle() || hero->getPositionY() + 2 * hero->getTrueRadiusOfHero() < 0) {
        enableCalling();
        return;
    }
    if (hero->getFSM()->getCurrentState() == Dead::getInstance()) return;
    MyButton* skills[3] = {hud->getBtnSkill_1(), hud->getBtnSkill_2(), hud->getBtnSkill_3()};
    auto done = [&](int s) {
        return s == 1   ? hero->getIsDoneDuration1()
               : s == 2 ? hero->getIsDoneDuration2()
                        : hero->getIsDoneDuration3();
    };
    for (int k = 1; k <= 3; ++k) {
        MyButton* b = skills[k - 1];
        if (!b || !b->getIsBlocked()) continue;
        eng::RadialProgress* main = b->getMain();
        if (main && main->getPercentage() >= 99.9f && main->isVisible()) main->setVisible(false);
        int s = currentSkill;
        if (s < 1 || s > 3 || s == k || !done(s)) continue;
        MyButton* own = skills[s - 1];
        // The following skill, wrapping round: 1 gives 2 and 3 gives 1. For s = 2 it is 3, so
        // button 1 closes the skill and is reached first.
        int next = s % 3 + 1;
        if (k == next) {
            // Skill s gets its button back.
            if (own && own->getNumberOfUseHasNotUsedYet() > 0) {
                own->setCanTouch(true);
                if (own->getMain()) own->getMain()->setVisible(true);
            }
        } else {
            // The last of the pair: skill s is over.
            if (hero->getFSM()->getCurrentState() != Revive::getInstance() && own &&
                own->getNumberOfUseHasNotUsedYet() <= 0)
                hero->killThemAll();
            if (hero->getActiveSkill()) hero->getActiveSkill()->setVisible(false);
            enableCalling();
        }
        bool labelShown = b->getNumberCoolDown() && b->getNumberCoolDown()->isVisible();
        // The button's picture comes back only if no cooldown number is showing on it.
        if (!labelShown && !(main && main->isVisible()) && main) main->setVisible(true);
        // Also makes each branch above run once per skill, since an unblocked button is skipped
        // next time.
        b->setIsBlocked(false);
    }
}

void GameScene::createEagle(const eng::Vec2& position) {
    // One bird serves the whole scene; later calls change nothing.
    if (eagle) return;
    eagle = ChimDieu::create("Animation/ChimDieu/ChimDieu", visibleSize.height / 2048);
    if (!eagle) return;  // the loader said why
    eagle->setPosition(position);
    eagle->initCirclePhysic(world.get(), position);
    addChild(eagle, 5);
    eagle->setStringHero(HeroKinds::of(heroId).className);
}

// The call is counted and its sound played even when there is no hero or bird to carry out the
// ride.
void GameScene::callingBird() {
    ++birdCalls;
    GAHelper::getInstance()->logEvent("Bird", "Call", "", 1);
    AudioManager::playSound("sound/bird.mp3");
    RefManager* profile = RefManager::getInstance();
    if (!profile->getIsLockedHero()) profile->setUpNumberQuest(0, 1);
    if (!hero || !eagle) return;
    if (hero->getActiveSkill() && hero->getActiveSkill()->isVisible())
        hero->getActiveSkill()->setVisible(false);
    // For the ride the hero is hidden and cannot die; heroGetOffEagle() reverses both.
    hero->setIsNoDie(true);
    hero->setIsDriverEagle(true);
    hero->setOnGround(false);
    hero->getFSM()->changeState(Idling::getInstance());
    hero->setVisible(false);
    // Stops rescueCountdown(), which would otherwise run on towards overGame().
    if (hud) hud->setBtnCallingHintDone(false);
    eagle->setVisible(true);
    if (b2Body* eb = eagle->getB2Body(); eb && hero->getB2Body())
        eb->SetTransform(hero->getB2Body()->GetPosition(), 0);
    float v = hero->getMoveVel() * HeroKinds::of(heroId).eagleSpeed;
    eagle->flyUp(b2Vec2(v, 10));
    // The speed is captured by value because the callback runs after this method has returned.
    // Both sequences start now, so the bird climbs for 4 s and descends for 3 s before the hero
    // gets off at 7 s.
    eagle->runAction(eng::Sequence::create(
        eng::DelayTime::create(4.0f), eng::CallFunc::create([this, v] { eagle->flyDown(b2Vec2(v, -10)); })));
    eagle->runAction(eng::Sequence::create(eng::DelayTime::create(7.0f), eng::CallFunc::create([this] {
                                               // The test skips a ride that has already ended, so
                                               // the hero does not get off twice.
                                               if (hero && hero->getIsDriverEagle()) heroGetOffEagle();
                                           })));
}

void GameScene::heroGetOffEagle() {
    if (!hero || !eagle) return;
    if (hud) hud->showButton();
    hero->setIsNoDie(false);
    // With category and mask at 0 the departing bird no longer collides with anything.
    eagle->changeBodyCategoryBits(0);
    eagle->changeBodyMaskBits(0);
    hero->setIsDriverEagle(false);
    if (hud) hud->setBtnCallingHintDone(false);
    hero->setVisible(true);
    // fallOutOfWorld() may have switched gravity off; without this the hero would hang in the air.
    if (b2Body* hb = hero->getB2Body()) hb->SetGravityScale(1);
    hero->getFSM()->changeState(Landing::getInstance());
    eagle->flyAway();
}

// Offers a rescue if the call button is visible and a bird exists; otherwise the run ends at once.
// On a boss map with comingBossX below zero there is no rescue either.
void GameScene::fallOutOfWorld() {
    const bool* stops = HeroKinds::of(heroId).fallStops;
    hero->stopSkillAction(stops[0], stops[1], stops[2]);
    eng::MenuItemImage* call = hud ? hud->getBtnCalling() : nullptr;
    if (call && call->isVisible() && eagle) {
        if (isBossMap && comingBossX < 0) {
            overGame();
            return;
        }
        hud->hideButton();
        hud->moveCallBirdToCenterScreen({visibleSize.width / 2, visibleSize.height / 2});
        hero->setOnGround(false);
        hero->setVisible(false);
        if (b2Body* hb = hero->getB2Body()) {
            // Holds the hidden hero still while the player decides: no gravity, no speed, and one
            // metre higher than where it fell.
            hb->SetGravityScale(0);
            hb->SetLinearVelocity(b2Vec2(0, 0));
            b2Vec2 p = hb->GetPosition();
            hb->SetTransform(b2Vec2(p.x, p.y + 1), hb->GetAngle());
        }
        call->setEnabled(true);
        return;
    }
    overGame();
}

namespace {
float g_rescueClock = 0;  // one ring dot per 1/36 s
}

// Runs only while the offer is open and the hero is not yet riding.
void GameScene::rescueCountdown(float dt) {
    if (!hud || !hud->getBtnCallingHintDone() || hero->getIsDriverEagle()) return;
    g_rescueClock += dt;
    if (g_rescueClock > 1.0f / 36) {
        // The remainder is dropped, so the pace depends on the frame rate: at 60 frames a second
        // the limit of about 0.028 s is passed on every second frame, giving 30 steps a second.
        g_rescueClock = 0;
        if (!hud->callBirdCooldown()) {
            // Closing the offer first keeps later frames from ending the run again.
            hud->setBtnCallingHintDone(false);
            overGame();
        }
    }
}

}  // namespace game
