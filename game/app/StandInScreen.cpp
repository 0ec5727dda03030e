/*
 * Builds a screen of text rows from a title and a list of labelled callbacks, plus an optional
 * back callback. Creation stores these first, then the setup lays out one row per entry and keeps
 * its rectangle under the same index. Touches and keys are turned into such an index, and a single
 * method runs the callback behind it.
 */
#include "game/app/StandInScreen.h"

#include "engine/input/InputRouter.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/Director.h"

namespace game {

eng::Scene* StandInScreen::createScene(const std::string& title, std::vector<Way> ways,
                                       std::function<void()> back) {
    eng::Scene* scene = eng::Scene::create();
    // If the layer cannot be made, the caller still gets a scene, only an empty one.
    if (auto* l = create(title, std::move(ways), std::move(back))) scene->addChild(l, 0, "standIn");
    return scene;
}

StandInScreen* StandInScreen::create(const std::string& title, std::vector<Way> ways,
                                     std::function<void()> back) {
    auto* s = new StandInScreen();
    s->title_ = title;
    s->ways_ = std::move(ways);
    s->back_ = std::move(back);
    // setUp() reads title_ and ways_, so both are filled in before this. Until autorelease() the
    // object belongs to this function, hence the plain delete on failure.
    if (!s->init() || !s->setUp()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool StandInScreen::take(size_t i) {
    // Also covers Enter on a screen without rows: take(0) then does nothing and returns false.
    if (i >= ways_.size() || !ways_[i].go) return false;
    // The callback may replace this scene; keep the layer alive through it.
    retain();
    auto go = ways_[i].go;
    go();
    release();
    return true;
}

void StandInScreen::setDetail(const std::string& text) {
    if (note_) note_->removeFromParent();
    // Cleared before the new label is tried, so a failed create cannot leave note_ pointing at a
    // removed node.
    note_ = nullptr;
    eng::Size vs = eng::Director::getInstance()->getVisibleSize();
    auto* n = eng::TextLabel::create(text, kInterfaceFont, 11, eng::Size(vs.width * 0.9f, 0),
                                     eng::TextHAlign::Center);
    if (!n) return;
    // Anchored at its top edge, so longer text grows downwards, away from the title.
    n->setAnchorPoint({0.5f, 1.0f});
    n->setTextColor({255, 200, 190, 255});
    n->setPosition(vs.width / 2, vs.height * 0.8f - 18);
    addChild(n);
    note_ = n;
}

bool StandInScreen::setUp() {
    eng::Size vs = eng::Director::getInstance()->getVisibleSize();
    addChild(eng::ColorLayer::create({24, 30, 48, 255}), -1);
    if (auto* t = eng::TextLabel::create(title_, kInterfaceFont, 28)) {
        t->setAnchorPoint({0.5f, 0.5f});
        t->setPosition(vs.width / 2, vs.height * 0.8f);
        addChild(t);
    }
    const float rowW = 260, rowH = 34, gap = 10;
    // Centre of the first row; each next one is 44 lower. In a view 640 high the centres are 352,
    // 308, 264.
    float y = vs.height * 0.55f;
    for (const Way& w : ways_) {
        eng::Rect r(vs.width / 2 - rowW / 2, y - rowH / 2, rowW, rowH);
        auto* bg = eng::ColorLayer::create({200, 140, 40, 255}, rowW, rowH);
        bg->setPosition(r.origin);
        addChild(bg);
        if (auto* l = eng::TextLabel::create(w.label, kInterfaceFont, 16)) {
            l->setAnchorPoint({0.5f, 0.5f});
            l->setPosition(vs.width / 2, y);
            addChild(l, 1);
        }
        // Pushed even when the label could not be made, because the touch handler uses the
        // position in rows_ as the index into ways_.
        rows_.push_back(r);
        y -= rowH + gap;
    }
    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    // Claims a touch wherever it lands; the row is chosen by where the finger lifts.
    touch->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    touch->onTouchEnded = [this](eng::Touch* t, eng::Event*) {
        for (size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i].containsPoint(t->getLocation())) {
                // The layer may be gone once take() has released it, so the handler returns
                // without looking at rows_ again.
                take(i);
                return;
            }
    };
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode k, eng::Event*) {
        if (k == eng::KeyCode::ENTER || k == eng::KeyCode::SPACE)
            take(0);
        else if (k == eng::KeyCode::BACK && back_) {
            // Same hold as in take(): the back action may replace the scene that owns this layer.
            retain();
            auto b = back_;
            b();
            release();
        }
    };
    auto* in = eng::Director::getInstance()->getInputRouter();
    in->addListener(touch, this);
    in->addListener(keys, this);
    return true;
}

}  // namespace game
