/*
 * Holds up to three pictures as children of the button and shows one of them at a time. The public
 * load methods all go through loadInto, which fills a slot, centres the pictures and ends in
 * updateLook. The press and enabled hooks call updateLook as well, so the visible picture follows
 * the widget's state.
 */
#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace eng {

Button::Button() {
    touchEnabled_ = true;
}

Button* Button::create() {
    auto* b = new Button();
    b->autorelease();
    return b;
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    auto* b = new Button();
    if (!b->loadTextureNormal(normal) || (!pressed.empty() && !b->loadTexturePressed(pressed)) ||
        (!disabled.empty() && !b->loadTextureDisabled(disabled))) {
        // Not autoreleased yet, so a plain delete is the whole cleanup.
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

// The new sprite is created before the old one is removed, so a failed load leaves the slot as it
// was.
bool Button::loadInto(Sprite*& slot, const std::string& name, bool sizes) {
    Sprite* s = Sprite::create(name);
    if (!s) {
        logError("button: cannot load the picture " + (name.empty() ? std::string("(no name)") : name));
        return false;
    }
    if (slot) removeChild(slot, true);
    slot = s;
    addChild(s);
    if (sizes) setContentSize(s->getContentSize());
    // All pictures sit centred on the button.
    for (Sprite* p : {normal_, pressed_, disabled_})
        if (p) p->setPosition(contentSize_.width * 0.5f, contentSize_.height * 0.5f);
    updateLook();
    return true;
}

bool Button::loadTextureNormal(const std::string& name) {
    return loadInto(normal_, name, true);
}
bool Button::loadTexturePressed(const std::string& name) {
    return loadInto(pressed_, name, false);
}
bool Button::loadTextureDisabled(const std::string& name) {
    return loadInto(disabled_, name, false);
}

// A state without its own picture falls back to the normal one; a disabled button ignores the
// highlight.
void Button::updateLook() {
    Sprite* shown = normal_;
    if (!enabled_ && disabled_)
        shown = disabled_;
    else if (enabled_ && highlighted_ && pressed_)
        shown = pressed_;
    for (Sprite* s : {normal_, pressed_, disabled_})
        if (s) s->setVisible(s == shown);
}

}  // namespace eng
