// The first-play lessons of stage 1, map 1.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/input/InputRouter.h"
#include "engine/scene/Director.h"
#include "engine/ui/MenuItemImage.h"
#include "game/heroes/BaseHero.h"
#include "game/hud/Hud.h"
#include "game/stage/GameScene.h"
#include "game/stage/TutorialLayer.h"

namespace game {

// Stops the run at up to four places and teaches one control at each. tutorial() compares the
// hero's x with the trigger positions, and a crossed one calls its intro, which opens a page on
// tutorialLayer, pauses hero and stage and replaces touchListener. dismissTutorialStep() closes
// the page and hands on to resumeAfterTut(), which undoes those pauses and, at the last lesson,
// drops the layer and ends tutorialMode. The layer has to be set up here first, because the intros
// return at once without it.
void GameScene::beginTutorial() {
    bool anyLesson = false;
    for (float x : tutorialTriggerX) anyLesson = anyLesson || x > 0;
    if (!anyLesson || stageId != 1 || mapId != 1) {
        // A map without lessons is played with every control from the start;
        // otherwise the run would have none at all.
        tutorialMode = false;
        return;
    }
    auto* layer = TutorialLayer::create();
    if (!layer) {
        tutorialMode = false;
        return;
    }
    layer->setVisible(false);
    tutorialLayer = layer;
    tutorialRef.reset(layer);
    if (getParent()) getParent()->addChild(layer);
}

void GameScene::tutorial() {
    if (!tutorialMode || stageId != 1 || mapId != 1) return;
    const float x = heroPosition().x;
    // The order must match tutorialTriggerX: slot 0 opens the jump lesson, 1 attack, 2 skills and
    // 3 the bird.
    void (GameScene::*intros[4])() = {&GameScene::introJump, &GameScene::introAttack, &GameScene::introSkills,
                                      &GameScene::introBird};
    for (int i = 0; i < 4; ++i) {
        if (tutorialTriggerX[i] > 0 && x >= tutorialTriggerX[i]) {
            // Spent before the call, so the slot fails the > 0 test from then on: with a trigger
            // at 500, x = 505 opens the lesson and x = 506 does nothing.
            tutorialTriggerX[i] = -1;
            // Called through a copy: gcc 12's bounds check mangles a call
            // straight through an array element of member pointers.
            auto intro = intros[i];
            (this->*intro)();
        }
    }
}

// Halts the hero and his smoke; the stage itself is paused by listenForLesson(). The jump lesson
// pauses the smoke even while it is hidden, the others only when it shows. resumeAfterTut() sets
// both going and enables the pause button again.
void GameScene::stopForLesson(bool jumpLesson) {
    if (hero) {
        eng::Node* smoke = hero->getSmokeRun();
        if (smoke && (jumpLesson || smoke->isVisible())) smoke->pause();
        hero->pause();
    }
    if (hud && hud->getPauseItem()) hud->getPauseItem()->setEnabled(false);
}

namespace {
// The layer stops and a fresh listener waits for the touch that ends the lesson.
void listenForLesson(GameScene* g, eng::EventListenerTouchOneByOne*& listener,
                     std::function<bool(eng::Touch*, eng::Event*)> handler) {
    g->pause();
    listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = std::move(handler);
    // `listener` refers to the caller's own pointer, so the next dropListener() on it finds
    // exactly this object.
    eng::Director::getInstance()->getInputRouter()->addListener(listener, g);
}
// Null is accepted, and clearing the caller's pointer makes a second call do nothing.
void dropListener(eng::EventListenerTouchOneByOne*& listener) {
    if (listener) eng::Director::getInstance()->getInputRouter()->removeListener(listener);
    listener = nullptr;
}
}  // namespace

void GameScene::introJump() {
    // Returning before stopForLesson() keeps the run going when there is no page to dismiss; the
    // trigger stays spent.
    if (!tutorialLayer) return;
    blurScreen();
    tutorialLayer->showJump();
    stopForLesson(true);
    dropListener(touchListener);
    listenForLesson(this, touchListener, [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); });
}

void GameScene::introAttack() {
    if (!tutorialLayer) return;
    dropListener(touchListener);
    // dismissTutorialStep() reads this number back to choose the branch of resumeAfterTut().
    tutorialLayer->setStep(2);
    tutorialLayer->showAttack();
    stopForLesson(false);
    if (hud) hud->introAttack();
    listenForLesson(this, touchListener, [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); });
}

void GameScene::introSkills() {
    if (!tutorialLayer) return;
    dropListener(touchListener);
    tutorialLayer->showSkills();
    stopForLesson(false);
    if (hud) hud->introSkills();
    listenForLesson(this, touchListener, [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); });
}

void GameScene::introBird() {
    if (!tutorialLayer) return;
    dropListener(touchListener);
    tutorialLayer->setStep(4);
    tutorialLayer->showBird();
    stopForLesson(false);
    if (hud) hud->introBird();
    // Calling is enabled only when all three durations report done; otherwise the lesson opens
    // without it.
    if (hero && hero->getIsDoneDuration1() && hero->getIsDoneDuration2() && hero->getIsDoneDuration3())
        enableCalling();
    listenForLesson(this, touchListener, [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); });
}

// True means a visible page was waiting and has now been closed. Both flags are cleared before the
// run resumes, so a second call returns false.
bool GameScene::dismissTutorialStep() {
    if (!tutorialMode || !tutorialLayer || !tutorialLayer->getWaitingForTouch() ||
        !tutorialLayer->isVisible())
        return false;
    tutorialLayer->setVisible(false);
    tutorialLayer->setWaitingForTouch(false);
    int step = tutorialLayer->getStep();
    resumeAfterTut(step == 1 || step == 2 ? step : 4);
    return true;
}

void GameScene::resumeAfterTut(int step) {
    if (eng::Node* o = overlay(); o && o->isVisible()) o->setVisible(false);
    if (hud) hud->disableBlur();
    if (hero) {
        if (eng::Node* smoke = hero->getSmokeRun()) smoke->resume();
        hero->resume();
    }
    if (tutorialLayer && tutorialLayer->getStep() == 4) {
        // The last lesson: the layer goes, after this call has finished with it.
        tutorialLayer->retain();
        // The retain and this delayed release cancel out, but the release waits for the pool to
        // drain, so removing the layer and resetting tutorialRef cannot destroy it in the middle
        // of this call.
        tutorialLayer->autorelease();
        tutorialLayer->removeFromParentAndCleanup(true);
        tutorialLayer = nullptr;
        tutorialRef.reset();
    }
    if (hud && hud->getPauseItem()) hud->getPauseItem()->setEnabled(true);
    switch (step) {
        case 1:
            resume();
            break;
        case 2:
            if (hud) {
                for (eng::Sprite* c : {hud->getCoverSkill(), hud->getCoverItemMagNet()})
                    if (c && c->isVisible()) c->resume();
            }
            resume();
            break;
        case 4:
            if (hud) hud->resumeIfVisible();
            // From here on tutorial() and dismissTutorialStep() return at once.
            tutorialMode = false;
            resume();
            break;
        default:
            break;  // the stage stays stopped
    }
}

}  // namespace game
