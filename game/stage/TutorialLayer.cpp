/*
 * Shows one lesson picture at a time and signals when a touch may end it. The public show calls
 * pass lessons 1 to 4 to show, which reveals the layer, swaps the texture of one shared sprite and
 * starts a timer. When that fires, waitingForTouch turns true and onWaiting runs if set. Hiding
 * the layer and clearing the flag are not done here.
 */
#include "game/stage/TutorialLayer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Director.h"

namespace game {

namespace {
std::string lessonPicture(int lesson) {
    return "UI/UI_tutorial/imgtut" + std::to_string(lesson) + ".png";
}
}  // namespace

TutorialLayer* TutorialLayer::create() {
    auto* t = new TutorialLayer();
    if (!t->init()) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool TutorialLayer::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
    image = eng::Sprite::create(lessonPicture(1));
    if (!image) {
        // The lessons still stop the stage and wait for a touch.
        eng::logError("tutorial picture " + lessonPicture(1) + " is missing; the lessons show no picture");
        image = eng::Sprite::create();
    }
    const float h = image->getContentSize().height;
    // A picture 1080 high on a 720-high screen gets scale 0.5. The factor comes from lesson 1 and
    // is not recomputed for later pictures; the empty fallback sprite must not be divided by.
    if (h > 0) image->setScale(0.75f * vs.height / h);
    image->setPosition(origin + eng::Vec2(vs.width / 2, vs.height / 2));
    addChild(image);
    return true;
}

void TutorialLayer::show(int lesson) {
    setVisible(true);
    if (image && !image->setTexture(lessonPicture(lesson)))
        eng::logError("tutorial picture " + lessonPicture(lesson) + " is missing");
    scheduleOnce(
        [this](float) {
            waitingForTouch = true;
            if (onWaiting) onWaiting();
        },
        kTouchDelay, "tutorialTouch");
}

void TutorialLayer::showJump() {
    show(1);
}
void TutorialLayer::showAttack() {
    show(2);
}
void TutorialLayer::showSkills() {
    show(3);
}
void TutorialLayer::showBird() {
    show(4);
}

}  // namespace game
