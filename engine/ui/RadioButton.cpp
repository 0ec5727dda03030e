/*
 * Handles a tap in a fixed order: Widget's release first, then the button's own check and select
 * event, and last the group, which unselects the previous button and reports.
 */
#include "engine/ui/RadioButton.h"

#include "engine/ui/RadioButtonGroup.h"

namespace eng {

RadioButton* RadioButton::create(const std::string& background, const std::string& cross) {
    auto* r = new RadioButton();
    if (!r->initWithPictures(background, "", cross, "", "")) {
        delete r;
        return nullptr;
    }
    r->autorelease();
    return r;
}

void RadioButton::releaseUpEvent() {
    RefPtr<RadioButton> keep(this);
    Widget::releaseUpEvent();
    if (selected_) return;
    setSelected(true);
    dispatchSelect(true);
    if (group_) group_->onButtonChosen(this);
}

}  // namespace eng
