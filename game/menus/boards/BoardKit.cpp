#include "game/menus/boards/BoardKit.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/sched/Actions.h"
#include "game/data/AudioManager.h"

namespace game {

eng::Sprite* BoardKit::sprite(const std::string& picture, const std::string& who) {
    eng::Sprite* s = eng::Sprite::create(picture);
    if (!s) eng::logError(who + ": picture " + picture + " is missing; it is left out");
    return s;
}

eng::Node* BoardKit::frame(const std::string& picture, eng::Size size, const std::string& who) {
    if (eng::Sprite* s = sprite(picture, who)) return s;
    eng::Node* n = eng::Node::create();
    n->setContentSize(size);
    n->setAnchorPoint({0.5f, 0.5f});
    return n;
}

eng::Button* BoardKit::button(const std::string& picture, const std::string& pressed, eng::Size size,
                              std::function<void()> onTap, const std::string& who) {
    eng::Button* b = eng::Button::create(picture, pressed.empty() ? picture : pressed);
    if (b) {
        // Without a pressed picture both looks share one file, so only the clicked renderer is
        // tinted.
        if (pressed.empty() && b->getRendererClicked()) b->getRendererClicked()->setColor({128, 128, 128});
    } else {
        eng::logError(who + ": button picture " + picture + " is missing; an empty button stands in");
        b = eng::Button::create();
        b->setContentSize(size);
    }
    b->setAnchorPoint({0.5f, 0.5f});
    if (onTap) b->addClickEventListener([onTap](eng::Ref*) { onTap(); });
    return b;
}

eng::TextLabel* BoardKit::text(const std::string& s, const char* font, float size, eng::Color4B color) {
    eng::TextLabel* l = eng::TextLabel::create(s, font, size);
    if (!l) return nullptr;
    l->setAnchorPoint({0.5f, 0.5f});
    l->setTextColor(color);
    return l;
}

eng::BitmapText* BoardKit::figure(const std::string& s, const char* font, float size) {
    eng::BitmapText* t = eng::BitmapText::create(font, s, eng::TextHAlign::Center);
    if (!t) return nullptr;
    t->setFontSize(size);
    t->setAnchorPoint({0.5f, 0.5f});
    return t;
}

std::string BoardKit::number(long long n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", n);
    return buf;
}

void BoardKit::fitHeight(eng::Node* n, float height) {
    const float h = n->getContentSize().height;
    // Replaces any earlier scale, since h is the unscaled height.
    if (h > 0) n->setScale(height / h);
}

void BoardKit::fitInside(eng::Node* n, float w, float h) {
    const eng::Size s = n->getContentSize();
    if (s.width > 0 && s.height > 0) n->setScale(std::min(w / s.width, h / s.height));
}

void BoardKit::fitWidth(eng::Node* n, float width) {
    // Measures the width as currently scaled, so call it after fitHeight: 200 wide at scale 0.5
    // counts as 100, and a limit of 80 brings the scale to 0.4.
    const float w = n->getContentSize().width * n->getScaleX();
    if (w > width && w > 0) n->setScale(n->getScaleX() * width / w);
}

void BoardKit::pulse(eng::Node* n, float by) {
    n->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleBy::create(0.5f, by), eng::ScaleBy::create(0.5f, 1.0f / by))));
}

namespace {
int slideEvents = 0, shopScrollEvents = 0;
bool count(int& counter) {
    // Calls 1 to 19 return false, call 20 plays the sound and returns true, and so on at 40 and
    // 60.
    if (++counter % 20 != 0) return false;
    AudioManager::playSound(BoardKit::kScrollSound);
    return true;
}
}  // namespace

bool BoardKit::countSlide() {
    return count(slideEvents);
}

bool BoardKit::countShopScroll() {
    return count(shopScrollEvents);
}

}  // namespace game
