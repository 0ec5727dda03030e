// The run's hero: choosing and building it, the HUD feed of its counters,
// and what the hero calls on the stage.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/core/Log.h"
#include "engine/render/BitmapText.h"
#include "engine/render/RadialProgress.h"
#include "engine/scene/Director.h"
#include "engine/ui/MenuItemImage.h"
#include "game/heroes/BaseHero.h"
#include "game/heroes/HeroKinds.h"
#include "game/hud/Hud.h"
#include "game/hud/MyButton.h"
#include "game/stage/GameScene.h"

namespace game {

// Needs world and cameraTarget in place, since the hero's body goes into that world and the blood
// screen is put where the camera target stands. On failure hero stays null and loadError says why;
// the other methods here therefore test hero before they use it.
void GameScene::selectHero() {
    heroStartPos = eng::Vec2(eng::Director::getInstance()->getVisibleOrigin().x + 0.01f * visibleSize.width,
                             0.7f * visibleSize.height);
    const HeroKind& files = HeroKinds::of(heroId);
    for (const char* s : files.sounds) preload(s);
    // The shared moves, the eagle, the revive and both endings.
    for (const char* s : {"sound/mcjump.mp3", "sound/mcattack.mp3", "sound/bird.mp3", "sound/revive.mp3",
                          "sound/stagewin.mp3", "sound/stagefail.mp3"})
        preload(s);
    // The scale makes files.height units cover a fifth of the screen: with a visible height of
    // 1000 and a files.height of 400 it is 0.5. A kind without a make function takes the error
    // path below.
    hero = files.make ? files.make(files, visibleSize.height / 5 / files.height) : nullptr;
    if (!hero) {
        // The skeleton loader has said what is wrong with the files.
        loadError = "cannot build the hero from " + std::string(files.json) + " and " + files.atlas;
        eng::logError(loadError);
        return;
    }
    hero->listener();
    hero->setPosition(heroStartPos);
    addChild(hero, 5);
    hero->initCirclePhysic(world.get(), heroStartPos);
    hero->addStuff();
    hero->createPool();
    if (eng::Sprite* red = hero->getBloodScreen()) {
        red->setPosition(cameraTarget->getPosition());
        // It may have been given a parent already, and a node can have only one.
        if (!red->getParent()) addChild(red, 6);
    }
}

// Without a hero this gives a default Vec2, so the camera, the marker and the boss ground can ask
// without a test. heroBody() gives null instead, and its callers must check.
eng::Vec2 GameScene::heroPosition() const {
    return hero ? hero->getPosition() : eng::Vec2();
}
b2Body* GameScene::heroBody() const {
    return hero ? hero->getB2Body() : nullptr;
}

// The shown counters climb by one a call towards the hero's real values, so an award of 15 points
// takes 15 calls to count up.
void GameScene::updateHUD(float) {
    if (hero) {
        // Distance pays 15 points once the hero is more than 10 past the last mark. The mark then
        // jumps to the present distance, so a single step of 25 still pays only once.
        if (hero->getCurrentRunDis() - hero->getPreRunDis() > 10) {
            hero->setScore(hero->getScore() + 15);
            hero->setPreRunDis(hero->getCurrentRunDis());
        }
        char text[32];
        if (shownCoins < hero->getCoinExplored()) {
            ++shownCoins;
            std::snprintf(text, sizeof text, "%i", shownCoins);
            if (hud && hud->getLbMoney()) hud->getLbMoney()->setString(text);
        }
        if (shownScore < hero->getScore()) {
            ++shownScore;
            std::snprintf(text, sizeof text, "%i", shownScore);
            if (hud && hud->getLbScore()) hud->getLbScore()->setString(text);
        }
    }
    updateCharacterPoint();
}

// Moves the marker by the change in progress, not to an absolute place, so progress has to be
// stored on each call. With a bar 200 wide, going from 0.50 to 0.51 of the map moves it 0.01 * 200
// * 0.82 = 1.64 points.
void GameScene::updateCharacterPoint() {
    float w = getMapWidth();
    if (progress >= 1 || w <= 0) return;
    float f = heroPosition().x / w;
    if (hud) {
        eng::Sprite* marker = hud->getCharacterPoint();
        eng::Sprite* bar = hud->getDistanceBar();
        if (marker && bar) {
            float barWidth = bar->getContentSize().width * bar->getScaleX();
            float x = marker->getPositionX() + (f - progress) * barWidth * 0.82f;
            marker->setPositionX(std::min(x, hud->getMarkerLimitX()));
        }
    }
    progress = f;
}

// --- entry points for the hero ------------------------------------------------------

void GameScene::updateBloodBar(int health, bool gained) {
    // A negative health would index before the first heart.
    if (health < 0) return;
    if (hud) {
        const auto& hearts = hud->getListBlood();
        int max = hero ? hero->getMaxHealth() : static_cast<int>(hearts.size());
        if (!gained) {
            // A loss may cost several hearts at once: health 1 of 3 hides the hearts at index 1
            // and 2. Both bounds are needed, as the hero's maximum can differ from the number of
            // hearts on the bar.
            for (int i = health; i < max && i < static_cast<int>(hearts.size()); ++i)
                hearts.at(static_cast<size_t>(i))->setVisible(false);
        } else if (health < static_cast<int>(hearts.size())) {
            // A gain lights one heart only, the one at index health: a value of 1 lights the
            // second.
            hearts.at(static_cast<size_t>(health))->setVisible(true);
        }
    }
    // This looks at the hero's own health, not at the value passed in.
    if (gained && hero && hero->getHealth() == 2 && hero->getBloodScreen())
        hero->getBloodScreen()->setVisible(false);
}

void GameScene::enableCalling() {
    if (!hud || !hud->getBtnCalling() || !hud->getBtnCalling()->isVisible()) return;
    // Once the boss warning has shown on a boss map, the eagle stays away.
    if (isBossMap && comingBossX < 0) return;
    hud->getBtnCalling()->setEnabled(true);
}

void GameScene::silence() {
    if (!hero) return;
    if (hud) hud->silence();
    // Each flag picks one skill, so a skill that is already done is not stopped again.
    if (!hero->getIsDoneDuration1()) hero->stopSkillAction(true, false, false);
    if (!hero->getIsDoneDuration2()) hero->stopSkillAction(false, true, false);
    if (!hero->getIsDoneDuration3()) hero->stopSkillAction(false, false, true);
    // Passing false can only hide hearts, so this trims the bar to the hero's present health and
    // lights nothing.
    updateBloodBar(hero->getHealth(), false);
}

void GameScene::resumeHudIfVisible() {
    if (hud) hud->resumeIfVisible();
}

namespace {
// A HUD button that takes touches and shows its picture, or neither.
void setTouchable(MyButton* b, bool touchable) {
    if (!b) return;
    b->setCanTouch(touchable);
    if (b->getMain()) b->getMain()->setVisible(touchable);
}
}  // namespace

void GameScene::enableAttack(bool enabled) {
    // Without a HUD the helper is handed null and does nothing.
    setTouchable(hud ? hud->getBtnAttack() : nullptr, enabled);
}

void GameScene::setSkillButtonTouchable(int skill, bool touchable) {
    setTouchable(hud ? hud->skillButton(skill) : nullptr, touchable);
}

}  // namespace game
