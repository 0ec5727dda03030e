#pragma once
// The pause dialog: music and sound switches, home and resume. It opens
// without the ad banner.
#include "game/hud/DialogPauseGame.h"

namespace eng {
class CheckBox;
}

namespace game {

class DialogPause : public DialogPauseGame {
public:
    static constexpr const char* kSwitchOff = "UI/UI_main_menu/SettingBoard/btn_off.png";
    static constexpr const char* kSwitchOn = "UI/UI_main_menu/SettingBoard/btn_on.png";

    static DialogPause* create();
    // Plain engine set-up and the layout: no banner here.
    bool init() override;

    // Switch handlers: event 0 switched on, 1 switched off, others ignored.
    void selectedEventMusic(eng::Ref* sender, int event);
    void selectedEventSound(eng::Ref* sender, int event);

    eng::CheckBox* getMusicSwitch() const { return musicSwitch; }
    eng::CheckBox* getSoundSwitch() const { return soundSwitch; }

protected:
    DialogPause() = default;

private:
    eng::CheckBox* musicSwitch = nullptr;
    eng::CheckBox* soundSwitch = nullptr;
};

}  // namespace game
