#pragma once
// A push button: normal, pressed and disabled pictures (the last two
// optional: the normal one stands in). Touch events go to the touch-event
// callback; a tap ends with Ended (then the click callback). Without
// pictures it is an invisible touch area of its content size.
#include <string>

#include "engine/ui/Widget.h"

namespace eng {

class Sprite;

class Button : public Widget {
public:
    static Button* create();
    // Null, with one error line naming the picture, when one cannot be loaded.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");

    bool loadTextureNormal(const std::string& name);
    bool loadTexturePressed(const std::string& name);
    bool loadTextureDisabled(const std::string& name);
    // The pictures (null when not set), e.g. to tint the pressed one.
    Sprite* getRendererNormal() const { return normal_; }
    Sprite* getRendererClicked() const { return pressed_; }
    Sprite* getRendererDisabled() const { return disabled_; }

private:
    Button();
    bool loadInto(Sprite*& slot, const std::string& name, bool sizes);
    void onPressStateChanged() override { updateLook(); }
    void onEnabledChanged() override { updateLook(); }
    void updateLook();

    Sprite* normal_ = nullptr;  // children
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
};

}  // namespace eng
