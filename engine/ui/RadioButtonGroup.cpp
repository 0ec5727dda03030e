/*
 * Keeps its member buttons and selected_ in step, with choose() as the common path for taps and
 * for choices made in code. The group retains its buttons, and each button points back with a bare
 * group_, which is cleared whenever the button leaves or the group dies.
 */
#include "engine/ui/RadioButtonGroup.h"

#include "engine/ui/RadioButton.h"

namespace eng {

RadioButtonGroup* RadioButtonGroup::create() {
    auto* g = new RadioButtonGroup();
    g->autorelease();
    return g;
}

RadioButtonGroup::~RadioButtonGroup() {
    for (RadioButton* b : buttons_) b->group_ = nullptr;
}

void RadioButtonGroup::addRadioButton(RadioButton* button) {
    if (!button || buttons_.contains(button)) return;
    // A button belongs to one group at a time, so it leaves the old one first.
    if (button->group_) button->group_->removeRadioButton(button);
    buttons_.pushBack(button);
    button->group_ = this;
    // A button arriving checked becomes the choice only if there is none yet; otherwise it is
    // unchecked.
    if (button->isSelected()) {
        if (selected_)
            button->setSelected(false);
        else
            selected_ = button;
    }
    if (!selected_ && !allowNone_) choose(button, false);
}

void RadioButtonGroup::removeRadioButton(RadioButton* button) {
    if (!button || !buttons_.contains(button)) return;
    // The list may hold the last reference to the button.
    RefPtr<RadioButton> keep(button);
    button->group_ = nullptr;
    buttons_.eraseObject(button);
    if (selected_ == button) {
        selected_ = nullptr;
        // The first remaining button takes over, without a report.
        if (!allowNone_ && !buttons_.empty()) choose(buttons_.at(0), false);
    }
}

void RadioButtonGroup::removeAllRadioButtons() {
    for (RadioButton* b : buttons_) b->group_ = nullptr;
    buttons_.clear();
    selected_ = nullptr;
}

RadioButton* RadioButtonGroup::getRadioButtonByIndex(int index) const {
    return index >= 0 && index < getNumberOfRadioButtons() ? buttons_.at(static_cast<size_t>(index))
                                                           : nullptr;
}

int RadioButtonGroup::getSelectedButtonIndex() const {
    return selected_ ? static_cast<int>(buttons_.indexOf(selected_)) : -1;
}

// An index out of range becomes null, which clears the choice if no selection is allowed and is
// otherwise ignored.
void RadioButtonGroup::setSelectedButton(int index) {
    choose(getRadioButtonByIndex(index), true);
}
void RadioButtonGroup::setSelectedButton(RadioButton* button) {
    choose(button, true);
}
void RadioButtonGroup::setSelectedButtonWithoutEvent(int index) {
    choose(getRadioButtonByIndex(index), false);
}
void RadioButtonGroup::setSelectedButtonWithoutEvent(RadioButton* button) {
    choose(button, false);
}

void RadioButtonGroup::choose(RadioButton* button, bool report) {
    if (button && !buttons_.contains(button)) return;
    if (!button && !allowNone_) return;
    RefPtr<RadioButtonGroup> keep(this);
    // Compared before selected_ is overwritten. Choosing the same button again, or clearing the
    // choice, reports nothing.
    const bool changed = button != selected_;
    if (selected_ && selected_ != button) selected_->setSelected(false);
    selected_ = button;
    if (button) button->setSelected(true);
    if (changed && report && callback_ && button) {
        Callback cb = callback_;
        cb(button, getSelectedButtonIndex(), EventType::SelectChanged);
    }
}

}  // namespace eng
