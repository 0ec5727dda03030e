/*
 * Builds a wrapped text label with an optional strip behind it and starts its fade at once, so the
 * caller only has to add it to a scene.
 */
#include "game/hud/CustomLayerToToast.h"

#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/sched/Actions.h"

namespace game {

CustomLayerToToast* CustomLayerToToast::create(const std::string& text, float duration) {
    auto* t = new CustomLayerToToast();
    if (!t->initWithFont(text, kFont, 16)) {
        delete t;
        return nullptr;
    }
    t->setHorizontalAlignment(eng::TextHAlign::Left);
    t->setVerticalAlignment(eng::TextVAlign::Top);
    t->setTextColor({255, 255, 255, 255});
    t->setMaxLineWidth(0.9f * eng::Director::getInstance()->getVisibleSize().width);
    // Read after the line width is limited, so the strip fits the wrapped text. Text of 200 by 20
    // gets a strip of 240 by 28.
    eng::Size size = t->getContentSize();
    // Without its strip the message still shows; the picture's absence is logged.
    if (eng::Sprite* bg = eng::Sprite::create(kStrip)) {
        bg->setOpacity(170);
        bg->setPosition(size.width / 2, size.height / 2);
        eng::Size b = bg->getContentSize();
        if (b.width > 0 && b.height > 0)
            bg->setScale(1.2f * size.width / b.width, 1.4f * size.height / b.height);
        t->addChild(bg, -1);
        t->background = bg;
    }
    t->fading(duration);
    t->autorelease();
    return t;
}

void CustomLayerToToast::fading(float duration) {
    // The strip runs a fade of its own beside the label's. Only the label removes itself, taking
    // the strip along as its child.
    if (background) background->runAction(eng::EaseOut::create(eng::FadeTo::create(duration, 0), 0.5f));
    runAction(eng::Sequence::create(eng::EaseOut::create(eng::FadeTo::create(duration, 0), 0.5f),
                                    eng::RemoveSelf::create(true)));
}

}  // namespace game
