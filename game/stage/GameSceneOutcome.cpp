// How a run stops, ends and goes on: pause, revive, game over, stage
// clear, unlocking, quests, the kill streak and the video reward.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/sched/Actions.h"
#include "engine/ui/MenuItemImage.h"
#include "game/data/AudioManager.h"
#include "game/data/RefManager.h"
#include "game/data/StageMaps.h"
#include "game/heroes/BaseHero.h"
#include "game/heroes/ChimDieu.h"
#include "game/heroes/HeroKinds.h"
#include "game/heroes/Revive.h"
#include "game/heroes/StateMachine.h"
#include "game/hud/DialogOverGame.h"
#include "game/hud/DialogPause.h"
#include "game/hud/DialogRevive.h"
#include "game/hud/DialogStageClear.h"
#include "game/hud/Hud.h"
#include "game/physics/NodeTag.h"
#include "game/services/AdmobHelper.h"
#include "game/services/GAHelper.h"
#include "game/stage/GameScene.h"
#include "game/stage/RunExits.h"

namespace game {

// Gives null while this scene has no parent, so callers test the result.
eng::Node* GameScene::overlay() const {
    // This scene's own overlay: the shared pointer may name another scene's.
    eng::Node* scene = getParent();
    return scene ? scene->getChildByTag(kBlurTag) : nullptr;
}

void GameScene::blurScreen() {
    if (eng::Node* o = overlay()) o->setVisible(true);
}

// Pausing this scene does not reach the actors by itself, so each is paused by hand. thawActors()
// uses the same conditions; an actor added to one must be added to the other or it stays frozen.
void GameScene::freezeActors() {
    if (hero) {
        if (eng::Node* smoke = hero->getSmokeRun(); smoke && smoke->isVisible()) smoke->pause();
        hero->pause();
        if (eagle && hero->getIsDriverEagle()) eagle->pause();
    }
    // The boss's attacks are timed on the boss itself: they wait too.
    if (eng::Node* boss = getChildByTag(NodeTag::BOSS)) boss->pause();
}

void GameScene::thawActors() {
    if (hero) {
        if (eng::Node* smoke = hero->getSmokeRun(); smoke && smoke->isVisible()) smoke->resume();
        hero->resume();
        if (eagle && hero->getIsDriverEagle()) eagle->resume();
    }
    if (eng::Node* boss = getChildByTag(NodeTag::BOSS)) boss->resume();
}

// The dialog is added beside this scene, under its parent, and so is not a child of the node being
// paused. pauseDialog and dialogRef are set together here and cleared together in dropDialog().
void GameScene::showDialog(eng::Node* dialog) {
    pauseDialog = dialog;
    dialogRef.reset(dialog);
    if (dialog && getParent()) getParent()->addChild(dialog);
}

void GameScene::dropDialog() {
    if (!pauseDialog) return;
    // The dialog may be the caller: it lives on to the end of this tick.
    pauseDialog->retain();
    pauseDialog->autorelease();
    if (pauseDialog->getParent()) pauseDialog->removeFromParentAndCleanup(true);
    pauseDialog = nullptr;
    dialogRef.reset();
}

// The type of the open dialog is the state itself; there is no separate flag to keep in step. With
// no dialog the cast gives null and the answer is false.
bool GameScene::reviveOnOffer() const {
    return dynamic_cast<DialogRevive*>(pauseDialog) != nullptr;
}

void GameScene::pauseGame() {
    // A dialog already holds the game.
    if (pauseDialog || resultShown()) return;
    gamePaused = true;
    blurScreen();
    if (hud) {
        // The eagle button is switched off apart from the rest of the HUD, because resumeGame()
        // gives it back under its own conditions.
        if (auto* call = hud->getBtnCalling(); call && call->isVisible()) call->setEnabled(false);
        hud->pauseIfVisible();
    }
    freezeActors();
    showDialog(DialogPause::create());
    if (hud && hud->getPauseItem()) hud->getPauseItem()->setEnabled(false);
    pause();
}

// Undoes pauseGame() and also serves reviveHero(), which sets reviving to get past the dialog
// check. A call while the game is not paused does nothing.
void GameScene::resumeGame() {
    if (!gamePaused) return;
    // Only the pause dialog lets go of the game by itself; the others end in
    // a revive or a scene change.
    if (!reviving && !dynamic_cast<DialogPause*>(pauseDialog)) return;
    gamePaused = false;
    if (eng::Node* o = overlay()) o->setVisible(false);
    thawActors();
    dropDialog();
    // While the hero is marked as not active the HUD stays paused, even though the game goes on.
    if (hud && !(hero && hero->getNoActive())) hud->resumeIfVisible();
    if (hud && hud->getPauseItem()) hud->getPauseItem()->setEnabled(true);
    // The eagle can be called again only when none of the three skills is still running.
    if (hero && hero->getIsDoneDuration1() && hero->getIsDoneDuration2() && hero->getIsDoneDuration3())
        enableCalling();
    resume();
}

// A death leads either to a revive offer or straight to overGame(). An offer that is already open,
// or a result on screen, makes further calls do nothing, so one death cannot use up two offers.
void GameScene::dieGame() {
    if (resultShown() || reviveOnOffer()) return;
    heroDied = true;
    b2Body* body = hero ? hero->getB2Body() : nullptr;
    bool falling = body && body->GetLinearVelocity().y < 0;
    // A hero on trial, a hero moving downwards and a third death get no offer: with reviveCount at
    // 0 or 1 the dialog opens, at 2 the run is over.
    if (RefManager::getInstance()->getIsLockedHero() || falling || reviveCount >= 2) {
        overGame();
        return;
    }
    gamePaused = true;
    blurScreen();
    freezeActors();
    // The video callbacks at the end of this file reach the scene through this listener.
    AdmobHelper::getInstance()->setListener(this);
    reviveCount += 1;
    // An open dialog has to go first: showDialog() only overwrites the pointer and would leave the
    // old one hanging under the parent.
    dropDialog();
    showDialog(DialogRevive::create(reviveCount, rewardWatched));
    if (hud && hud->getPauseItem()) hud->getPauseItem()->setEnabled(false);
    pause();
}

void GameScene::overGame() {
    // Once a result is up, nothing ends the run a second time.
    if (resultShown()) return;
    over = true;
    gamePaused = true;
    AudioManager::stopSoundandMusic();
    AudioManager::playSound("sound/stagefail.mp3");
    if (eng::Node* o = overlay(); o && !o->isVisible()) blurScreen();
    if (hud) hud->pauseIfVisible();
    freezeActors();
    dropDialog();
    // A run without a hero is shown with zero score and zero coins.
    showDialog(DialogOverGame::create(hero ? hero->getScore() : 0, hero ? hero->getCoinExplored() : 0));
    if (hud && hud->getPauseItem()) hud->getPauseItem()->setEnabled(false);
    updateQuest();
    pause();
}

// updateCamera() can call this on several frames in a row; the result check lets the first call
// through and stops the rest.
void GameScene::winGame() {
    if (resultShown()) return;
    won = true;
    gamePaused = true;
    AudioManager::stopSoundandMusic();
    AudioManager::playSound("sound/stagewin.mp3");
    reachNewMap();
    blurScreen();
    if (hud) {
        if (auto* call = hud->getBtnCalling(); call && call->isVisible()) call->setEnabled(false);
        hud->pauseIfVisible();
    }
    freezeActors();
    dropDialog();
    showDialog(DialogStageClear::create(hero ? hero->getScore() : 0, hero ? hero->getCoinExplored() : 0));
    if (hud && hud->getPauseItem()) hud->getPauseItem()->setEnabled(false);
    updateQuest();
    pause();
}

void GameScene::reachNewMap() {
    RefManager* profile = RefManager::getInstance();
    if (profile->getIsLockedHero()) return;
    // Only the furthest unlocked map opens the next one, so replaying an earlier map changes
    // nothing.
    if (stageId != profile->getCurrentStageUnlocked() || mapId != profile->getCurrentMapUnLocked()) return;
    if (StageMaps::mapsIn(stageId) == 0) return;
    profile->setReachNewMap(true);
    // In a stage of four maps, clearing map 3 unlocks map 4, and clearing map 4 opens the next
    // stage at map 1. After the last map of the last stage neither branch applies.
    if (mapId < StageMaps::mapsIn(stageId)) {
        profile->setMapUnlocked(mapId + 1);
    } else if (stageId < StageMaps::kStages) {
        profile->increaseStageUnlocked();
        profile->setMapUnlocked(1);
    }
}

void GameScene::updateQuest() {
    RefManager* profile = RefManager::getInstance();
    if (profile->getIsLockedHero()) return;
    // A negative scoreQuest means the hero kind has no quest.
    int quest = HeroKinds::of(heroId).scoreQuest;
    if (quest >= 0) profile->setUpNumberQuest(quest, hero ? hero->getScore() : 0);
}

void GameScene::reviveHero() {
    // Only an open offer can be taken up (a late video must not undo a paid result).
    if (!hero || !reviveOnOffer()) return;
    AudioManager::playSound("sound/revive.mp3");
    if (hud) hud->refreshControl();
    // The flag is up only around this call: resumeGame() otherwise refuses to let go while the
    // open dialog is not the pause dialog. That call also drops the dialog, so the offer is gone
    // from here on.
    reviving = true;
    resumeGame();
    reviving = false;
    hero->resume();
    if (hud) {
        // resumeGame() may just have enabled the eagle button, so it is switched off after that
        // call, not before.
        if (auto* call = hud->getBtnCalling(); call && call->isVisible()) call->setEnabled(false);
    }
    hero->setDieHard(1);
    hero->setIsPriorInjured(false);
    if (hero->getBloodScreen()) hero->getBloodScreen()->setVisible(false);
    // Health is restored before the loop below, which lights as many hearts as the hero now has.
    hero->setHealth(hero->getMaxHealth());
    if (hud) {
        // A trial with a health item has one heart more than the bar shows.
        const auto& hearts = hud->getListBlood();
        for (size_t i = 0; i < hearts.size() && static_cast<int>(i) < hero->getHealth(); ++i)
            hearts.at(i)->setVisible(true);
    }
    hero->doDestroyBodies(world.get());
    BaseHero* h = hero;
    // The hero rises by three of his radii, 150 points for a radius of 50, and killThemAll()
    // follows when the move ends. The plain pointer is enough because the action runs on the hero
    // himself.
    hero->runAction(
        eng::Sequence::create(eng::MoveBy::create(1.43f, eng::Vec2(0, 3 * hero->getTrueRadiusOfHero())),
                              eng::CallFunc::create([h] { h->killThemAll(); })));
    hero->getFSM()->changeState(Revive::getInstance());
    heroDied = false;
}

void GameScene::restartGame() {
    if (exits) exits->restart(stageId, mapId, heroId);
}

void GameScene::leaveRun(int first, int second, bool fade) {
    if (exits) exits->toMenu(first, second, fade);
}

void GameScene::playStageMusic() {
    std::string music = musicFor(stageId);
    if (!music.empty()) AudioManager::playMusic(music);
}

// The first kill only starts a streak. The second pays lastKillExp once more, the fourth three
// times, and the seventh six times before the count returns to 0. Each kill sets the timer back to
// one second.
void GameScene::updateMultiKills() {
    killStreak += 1;
    killStreakTimer = 1.0f;
    if (killStreak <= 1) return;
    if (hud) hud->updateMultiKills(killStreak);
    if (hero) hero->setScore(hero->getScore() + lastKillExp * (killStreak - 1));
    // The seventh kill in a row is a rampage; the count starts over.
    if (killStreak > 6) killStreak = 0;
}

// Only notes that the video was earned; the revive waits until the ad screen closes. rewardPending
// is used up by one revive, while rewardWatched stays set and is passed to the next revive dialog.
void GameScene::reward(const std::string& name, const std::string&, double) {
    if (name != AdmobHelper::kRewarded) return;
    rewardWatched = true;
    rewardPending = true;
    GAHelper::getInstance()->logEvent("Button", "Revive", "By Vungle", 1);
}

// Both dismiss callbacks lead here. The pending flag is cleared at once, so whichever comes second
// finds nothing to do.
void GameScene::reviveFromVideo() {
    if (!rewardPending) return;
    rewardPending = false;
    // The offer may have lapsed or been closed while the video played.
    if (reviveOnOffer()) reviveHero();
}

void GameScene::adViewWillDismissScreen(const std::string& name) {
    if (name == AdmobHelper::kRewarded) reviveFromVideo();
}

void GameScene::adViewDidDismissScreen(const std::string& name) {
    if (name == AdmobHelper::kRewarded) reviveFromVideo();
}

}  // namespace game
