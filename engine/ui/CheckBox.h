#pragma once
// A two-state switch: a background picture with a check mark shown while
// selected. A tap flips it and reports Selected (0) or Unselected (1);
// setSelected changes it quietly.
#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace eng {

class Sprite;

class CheckBox : public Widget {
public:
    enum class EventType { Selected = 0, Unselected = 1 };
    using Callback = std::function<void(Ref*, EventType)>;

    // Null, with one error line naming the picture, when one cannot be loaded.
    static CheckBox* create(const std::string& background, const std::string& cross);
    // Optional looks: background while pressed, and both disabled pictures.
    static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled);

    void setSelected(bool on);
    bool isSelected() const { return selected_; }
    void addEventListener(Callback cb) { callback_ = std::move(cb); }

    Sprite* getRendererBackground() const { return background_; }
    Sprite* getRendererFrontCross() const { return cross_; }

protected:
    CheckBox();
    bool initWithPictures(const std::string& background, const std::string& backgroundSelected,
                          const std::string& cross, const std::string& backgroundDisabled,
                          const std::string& crossDisabled);
    void releaseUpEvent() override;
    void onPressStateChanged() override { updateLook(); }
    void onEnabledChanged() override { updateLook(); }
    void updateLook();
    void dispatchSelect(bool on);

    bool selected_ = false;
    Callback callback_;
    Sprite* background_ = nullptr;  // children
    Sprite* backgroundSelected_ = nullptr;
    Sprite* cross_ = nullptr;
    Sprite* backgroundDisabled_ = nullptr;
    Sprite* crossDisabled_ = nullptr;
};

}  // namespace eng
