/*
 * Returns the controller layout as one plain table, built anew for each call, with no state behind
 * it.
 */
#include "game/app/PadControls.h"

namespace game {

eng::Gamepads::Mapping padMapping() {
    using eng::KeyCode;
    using eng::PadInput;
    // Inputs may share a key: B and Start both give BACK, and d-pad and stick give the same
    // arrows. Each input is listed once, so it has one key.
    return {
        {PadInput::A, KeyCode::ENTER},
        {PadInput::B, KeyCode::BACK},
        {PadInput::Start, KeyCode::BACK},
        {PadInput::X, KeyCode::X},
        {PadInput::Y, KeyCode::E},
        {PadInput::LeftShoulder, KeyCode::KEY_1},
        {PadInput::RightShoulder, KeyCode::KEY_2},
        {PadInput::RightTrigger, KeyCode::KEY_3},
        {PadInput::DpadUp, KeyCode::UP},
        {PadInput::DpadDown, KeyCode::DOWN},
        {PadInput::DpadLeft, KeyCode::LEFT},
        {PadInput::DpadRight, KeyCode::RIGHT},
        {PadInput::StickUp, KeyCode::UP},
        {PadInput::StickDown, KeyCode::DOWN},
        {PadInput::StickLeft, KeyCode::LEFT},
        {PadInput::StickRight, KeyCode::RIGHT},
    };
}

}  // namespace game
