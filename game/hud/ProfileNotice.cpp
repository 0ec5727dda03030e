/*
 * Shows a strip with the reason why progress is not saved and takes it away by itself.
 * showIfUnsaved() asks the profile and adds the notice to the scene; after that update() counts
 * ticks down, and either the end of the count or a tap leads to dismiss().
 */
#include "game/hud/ProfileNotice.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/InputRouter.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/Director.h"
#include "game/data/RefManager.h"

namespace game {

std::string ProfileNotice::textFor(const std::string& reason) {
    return "Progress cannot be saved: " + reason;
}

ProfileNotice* ProfileNotice::create(const std::string& reason) {
    auto* n = new ProfileNotice();
    if (!n->initNotice(reason)) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

// Null means that no notice was added: no scene, a profile that saves, or a strip that could not
// be made.
ProfileNotice* ProfileNotice::showIfUnsaved(eng::Node* scene, const RefManager& profile) {
    if (!scene || profile.isProgressSaved()) return nullptr;
    ProfileNotice* n = create(profile.unsavedReason());
    if (n) scene->addChild(n, kZOrder);
    return n;
}

bool ProfileNotice::initNotice(const std::string& reason) {
    eng::Director* d = eng::Director::getInstance();
    const eng::Size vs = d->getVisibleSize();
    if (!initWithColor(eng::Color4B(120, 20, 20, 220), vs.width, kHeight)) return false;
    setName(kName);
    setPosition(0, vs.height - kHeight);
    text_ = textFor(reason);
    // Without the font the strip still shows; the font's absence is logged.
    if (auto* t =
            eng::TextLabel::create(text_, kFont, 15, eng::Size(vs.width - 16, 0), eng::TextHAlign::Center)) {
        t->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        t->setPosition(vs.width / 2, kHeight / 2);
        addChild(t);
    }

    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(false);
    // Claiming the touch is what brings onTouchEnded here; as nothing is swallowed, the scene
    // still gets it.
    touch->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
        const eng::Vec2 p = convertToNodeSpace(t->getLocation());
        const eng::Size s = getContentSize();
        return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
    };
    touch->onTouchEnded = [this](eng::Touch*, eng::Event*) { dismiss(); };
    d->getInputRouter()->addListener(touch, this);

    // Time is counted in ticks, not in dt. With ticks of 1/60 s, 3 s would be 180 updates;
    // rounding keeps a float quotient just under 180 from losing one.
    ticksLeft_ = static_cast<int>(std::lround(kSeconds / eng::Director::kTickSeconds));
    scheduleUpdate();
    return true;
}

void ProfileNotice::update(float) {
    if (--ticksLeft_ <= 0) dismiss();
}

// The parent may hold the last reference, so `keep` holds the notice alive until
// removeFromParent() has returned.
void ProfileNotice::dismiss() {
    eng::RefPtr<ProfileNotice> keep(this);
    unscheduleUpdate();
    removeFromParent();
}

}  // namespace game
