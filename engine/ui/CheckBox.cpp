/*
 * A toggle built from up to five child sprites, of which updateLook shows one background and,
 * while selected, one mark. Both create overloads end in initWithPictures, which loads the sprites
 * and sizes the box. A tap arrives in releaseUpEvent, which flips the state through setSelected
 * and then reports it through dispatchSelect.
 */
#include "engine/ui/CheckBox.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace eng {

CheckBox::CheckBox() {
    touchEnabled_ = true;
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross) {
    return create(background, "", cross, "", "");
}

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled) {
    auto* c = new CheckBox();
    if (!c->initWithPictures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled)) {
        delete c;
        return nullptr;
    }
    c->autorelease();
    return c;
}

bool CheckBox::initWithPictures(const std::string& background, const std::string& backgroundSelected,
                                const std::string& cross, const std::string& backgroundDisabled,
                                const std::string& crossDisabled) {
    struct Slot {
        Sprite** sprite;
        const std::string* name;
        bool required;
    };
    const Slot slots[] = {{&background_, &background, true},
                          {&backgroundSelected_, &backgroundSelected, false},
                          {&cross_, &cross, true},
                          {&backgroundDisabled_, &backgroundDisabled, false},
                          {&crossDisabled_, &crossDisabled, false}};
    // An optional picture with an empty name is skipped and its pointer stays null. A required one
    // with an empty name takes the same error path as a failed load.
    for (const Slot& s : slots) {
        if (s.name->empty() && !s.required) continue;
        Sprite* sp = s.name->empty() ? nullptr : Sprite::create(*s.name);
        if (!sp) {
            logError("check box: cannot load the picture " +
                     (s.name->empty() ? std::string("(no name)") : *s.name));
            return false;
        }
        *s.sprite = sp;
        addChild(sp);
    }
    // background_ is required, so it is never null once the loop has finished.
    setContentSize(background_->getContentSize());
    for (Sprite* s : {background_, backgroundSelected_, cross_, backgroundDisabled_, crossDisabled_})
        if (s) s->setPosition(contentSize_.width * 0.5f, contentSize_.height * 0.5f);
    updateLook();
    return true;
}

void CheckBox::setSelected(bool on) {
    selected_ = on;
    updateLook();
}

// Background and mark are chosen separately: a disabled, selected box with only crossDisabled_ set
// shows the normal background with the disabled mark.
void CheckBox::updateLook() {
    Sprite* back = background_;
    if (!enabled_ && backgroundDisabled_)
        back = backgroundDisabled_;
    else if (enabled_ && highlighted_ && backgroundSelected_)
        back = backgroundSelected_;
    for (Sprite* s : {background_, backgroundSelected_, backgroundDisabled_})
        if (s) s->setVisible(s == back);
    Sprite* mark = (!enabled_ && crossDisabled_) ? crossDisabled_ : cross_;
    for (Sprite* s : {cross_, crossDisabled_})
        if (s) s->setVisible(selected_ && s == mark);
}

void CheckBox::dispatchSelect(bool on) {
    // The callback may drop the last outside reference to this box, so keep holds it until the
    // call returns. Calling a copy lets the callback replace callback_ through addEventListener
    // while it runs.
    RefPtr<CheckBox> keep(this);
    if (callback_) {
        Callback cb = callback_;
        cb(this, on ? EventType::Selected : EventType::Unselected);
    }
}

// The base handler runs before the flip, so anything it triggers still sees the old selection. The
// select callback comes last and finds isSelected() already changed. keep covers all three steps,
// since members are used after the base handler returns.
void CheckBox::releaseUpEvent() {
    RefPtr<CheckBox> keep(this);
    Widget::releaseUpEvent();
    setSelected(!selected_);
    dispatchSelect(selected_);
}

}  // namespace eng
