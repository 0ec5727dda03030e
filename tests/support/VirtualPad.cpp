/*
 * Drives Gamepads through a virtual SDL joystick. button() and axis() set state on the joystick,
 * and nothing reaches the game until pump() has SDL turn that state into events and passes them
 * on. If setup fails, error() holds the reason and joystick_ stays null, which makes button() and
 * axis() do nothing.
 */
#include "tests/support/VirtualPad.h"

#include "engine/input/Gamepads.h"
#include "engine/input/InputRouter.h"

namespace testkit {

VirtualPad::VirtualPad(eng::Gamepads& pads, eng::InputRouter& router) : pads_(pads), router_(router) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error_ = std::string("no game-controller system: ") + SDL_GetError();
        return;
    }
    inited_ = true;
    // The button count is the last D-pad index plus one, 15, matching b0 to b14 in the mapping;
    // the six axes match a0 to a5.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1, 0);
    if (index < 0) {
        error_ = std::string("no virtual joystick: ") + SDL_GetError();
        return;
    }
    // Buttons and axes in SDL's own controller order.
    char guid[64];
    // A mapping is tied to a device GUID, so the joystick must be attached before the text can be
    // built.
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    const std::string mapping = std::string(guid) +
                                ",Test Pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,"
                                "rightstick:b8,leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,"
                                "dpleft:b13,dpright:b14,leftx:a0,lefty:a1,rightx:a2,righty:a3,"
                                "lefttrigger:a4,righttrigger:a5,";
    if (SDL_GameControllerAddMapping(mapping.c_str()) < 0) {
        error_ = std::string("mapping refused: ") + SDL_GetError();
        SDL_JoystickDetachVirtual(index);
        return;
    }
    // Held open here so its state can be set; the game opens its own handle.
    joystick_ = SDL_JoystickOpen(index);
    if (!joystick_) {
        error_ = std::string("cannot open the virtual joystick: ") + SDL_GetError();
        SDL_JoystickDetachVirtual(index);
        return;
    }
    // Set last, so ok() turns true only after every step has worked.
    index_ = index;
}

VirtualPad::~VirtualPad() {
    detach();
    // The pads let go of it before the controller system closes.
    pump();
    pads_.closeAll(&router_);
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
    if (inited_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void VirtualPad::detach() {
    if (joystick_) {
        // The instance id is read before the handle closes. It is then used to search for the
        // device, because device indexes can shift when joysticks come and go.
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    index_ = -1;
}

void VirtualPad::button(SDL_GameControllerButton b, bool down) {
    if (joystick_) SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
}

void VirtualPad::tapButton(SDL_GameControllerButton b) {
    button(b, true);
    pump();
    button(b, false);
    pump();
}

void VirtualPad::axis(SDL_GameControllerAxis a, int value) {
    // SDL axes run from -32768 to 32767; a value beyond that wraps in the cast, as 40000 becomes
    // -25536.
    if (joystick_) SDL_JoystickSetVirtualAxis(joystick_, a, static_cast<Sint16>(value));
}

int VirtualPad::pump() {
    SDL_JoystickUpdate();
    SDL_PumpEvents();
    int n = 0;
    SDL_Event e;
    // The type range takes joystick and controller events alone and leaves the others queued. The
    // count covers those that handle() accepts.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE) > 0)
        n += pads_.handle(e, router_) ? 1 : 0;
    return n;
}

}  // namespace testkit
