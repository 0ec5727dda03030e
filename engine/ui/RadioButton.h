#pragma once
// A check box that belongs to a RadioButtonGroup: tapping it selects it and
// unselects the group's other button; tapping a selected one does nothing.
#include <string>

#include "engine/ui/CheckBox.h"

namespace eng {

class RadioButtonGroup;

class RadioButton : public CheckBox {
public:
    static RadioButton* create(const std::string& background, const std::string& cross);
    RadioButtonGroup* getGroup() const { return group_; }

protected:
    RadioButton() = default;
    void releaseUpEvent() override;

private:
    friend class RadioButtonGroup;
    RadioButtonGroup* group_ = nullptr;  // the group retains the button
};

}  // namespace eng
