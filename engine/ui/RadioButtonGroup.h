#pragma once
// At most one selected radio button among its members. A node so it can sit
// in the tree, but the buttons are placed wherever their parents are.
#include <functional>

#include "engine/core/RefVector.h"
#include "engine/scene/Node.h"

namespace eng {

class RadioButton;

class RadioButtonGroup : public Node {
public:
    enum class EventType { SelectChanged };
    using Callback = std::function<void(RadioButton*, int index, EventType)>;

    static RadioButtonGroup* create();
    ~RadioButtonGroup() override;

    // The first button added is selected unless no selection is allowed.
    void addRadioButton(RadioButton* button);
    void removeRadioButton(RadioButton* button);
    void removeAllRadioButtons();
    int getNumberOfRadioButtons() const { return static_cast<int>(buttons_.size()); }
    RadioButton* getRadioButtonByIndex(int index) const;
    // -1 when none is selected.
    int getSelectedButtonIndex() const;

    // Programmatic choice; these report SelectChanged when the choice changes.
    void setSelectedButton(int index);
    void setSelectedButton(RadioButton* button);
    // The same without the report (e.g. to show the stored choice).
    void setSelectedButtonWithoutEvent(int index);
    void setSelectedButtonWithoutEvent(RadioButton* button);

    void setAllowedNoSelection(bool on) { allowNone_ = on; }
    bool isAllowedNoSelection() const { return allowNone_; }
    void addEventListener(Callback cb) { callback_ = std::move(cb); }

private:
    friend class RadioButton;
    RadioButtonGroup() = default;
    void choose(RadioButton* button, bool report);
    void onButtonChosen(RadioButton* button) { choose(button, true); }

    RefVector<RadioButton> buttons_;
    RadioButton* selected_ = nullptr;
    bool allowNone_ = false;
    Callback callback_;
};

}  // namespace eng
