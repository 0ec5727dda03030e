/*
 * Shows one picture across the visible width and, after a three-second delay, hands over to
 * SceneFlow, which decides what comes next.
 */
#include "game/app/SplashScene.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/sched/Actions.h"
#include "game/app/SceneFlow.h"

namespace game {

eng::Scene* SplashScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (SplashScene* layer = SplashScene::create()) scene->addChild(layer);
    return scene;
}

SplashScene* SplashScene::create() {
    return eng::createNode<SplashScene>();
}

bool SplashScene::init() {
    if (!eng::Layer::init()) return false;
    eng::Director* d = eng::Director::getInstance();
    eng::Size vs = d->getVisibleSize();
    eng::Vec2 origin = d->getVisibleOrigin();
    // A missing picture leaves a black splash; the game still goes on.
    if (eng::Sprite* pic = eng::Sprite::create("splash.png")) {
        float w = pic->getContentSize().width;
        // Width alone sets the scale, so proportions hold and the height may over- or undershoot:
        // a 480-wide picture in a 960-wide view gets 2. The check avoids dividing by zero.
        if (w > 0) pic->setScale(vs.width / w);
        pic->setPosition(origin + eng::Vec2(vs.width / 2, vs.height / 2));
        addChild(pic);
    }
    // Started outside the picture's branch, so the delay runs with or without it.
    runAction(eng::Sequence::create(eng::DelayTime::create(3.0f),
                                    eng::CallFunc::create([] { SceneFlow::splashDone(); })));
    return true;
}

}  // namespace game
