/*
 * Opens and closes controllers as SDL reports them, and turns their buttons and axes into key
 * presses and releases on the router. handle looks up the pad by instance id and passes the change
 * to set, directly for a button and by way of axis for a stick or trigger. The held flags that set
 * keeps for each pad filter out repeats, and they tell close which inputs still need a release.
 */
#include "engine/input/Gamepads.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/InputRouter.h"

namespace eng {

namespace {

// Returns false and leaves *out unwritten for a button that has no PadInput, so the result must be
// checked before *out is read.
bool buttonInput(Uint8 button, PadInput* out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            *out = PadInput::A;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            *out = PadInput::B;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            *out = PadInput::X;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            *out = PadInput::Y;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            *out = PadInput::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            *out = PadInput::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            *out = PadInput::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            *out = PadInput::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            *out = PadInput::DpadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            *out = PadInput::DpadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            *out = PadInput::DpadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            *out = PadInput::DpadRight;
            return true;
        default:
            return false;
    }
}

}  // namespace

Gamepads::~Gamepads() {
    // With no router the pads are closed and their flags cleared, but no key releases are sent. An
    // owner that needs those calls closeAll with a router beforehand.
    closeAll(nullptr);
}

// The pointer leads into pads_ and is good only until a pad is added or removed.
Gamepads::Pad* Gamepads::find(int instance) {
    for (Pad& p : pads_)
        if (p.instance == instance) return &p;
    return nullptr;
}

void Gamepads::set(Pad& pad, PadInput input, bool down, InputRouter* router) {
    bool& held = pad.held[static_cast<size_t>(input)];
    // Only a change goes further, so a repeated event cannot press or release a key twice.
    if (held == down) return;
    // Recorded before the mapping is consulted, so inputs without a key are tracked as well.
    held = down;
    auto it = mapping_.find(input);
    if (it == mapping_.end() || !router) return;
    if (down)
        router->keyPressed(it->second);
    else
        router->keyReleased(it->second);
}

void Gamepads::axis(Pad& pad, PadInput negative, PadInput positive, int value, InputRouter& router) {
    auto update = [&](PadInput input, int v) {
        // Between the two thresholds nothing changes: 17000 presses, a fall to 12000 keeps the
        // input held, and 7000 releases it.
        const bool held = pad.held[static_cast<size_t>(input)];
        if (!held && v > kPressAxis) set(pad, input, true, &router);
        if (held && v < kReleaseAxis) set(pad, input, false, &router);
    };
    update(positive, value);
    // A trigger passes the same input twice and must skip this step: at 20000 the first update
    // presses it, and the second would see -20000 and release it at once. For a stick thrown
    // straight across from negative to positive, the new side is pressed before the old one is
    // released. value is an int, so even -32768 negates without overflow.
    if (negative != positive) update(negative, -value);
}

void Gamepads::close(Pad& pad, InputRouter* router) {
    // Nothing stays pressed after the pad is gone.
    for (size_t i = 0; i < pad.held.size(); ++i)
        if (pad.held[i]) set(pad, static_cast<PadInput>(i), false, router);
    if (pad.controller) SDL_GameControllerClose(pad.controller);
    // Cleared so that closing the same Pad again does not close the controller twice. The entry
    // itself stays in pads_ for the caller to remove.
    pad.controller = nullptr;
}

void Gamepads::closeAll(InputRouter* router) {
    for (Pad& p : pads_) close(p, router);
    pads_.clear();
}

bool Gamepads::handle(const SDL_Event& e, InputRouter& router) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is the device index here, the instance id everywhere else.
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            // A failed open is only logged. The event still counts as handled, and with no entry
            // in pads_ later events from that device do nothing.
            if (!c) {
                logError(std::string("cannot open the game controller: ") + SDL_GetError());
                return true;
            }
            const int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (find(instance)) {
                SDL_GameControllerClose(c);  // already open: SDL opens ref-counted
                return true;
            }
            Pad pad;
            pad.instance = instance;
            pad.controller = c;
            pads_.push_back(pad);
            // SDL may return null for the name, which must not reach the string concatenation.
            const char* name = SDL_GameControllerName(c);
            logInfo(std::string("game controller connected: ") + (name ? name : "unnamed"));
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = std::find_if(pads_.begin(), pads_.end(),
                                   [&](const Pad& p) { return p.instance == e.cdevice.which; });
            if (it != pads_.end()) {
                // Must come before the erase, since the held flags and the controller handle live
                // in the entry.
                close(*it, &router);
                pads_.erase(it);
                logInfo("game controller disconnected");
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* pad = find(e.cbutton.which);
            // Left unset until buttonInput succeeds; the && below keeps it from being read
            // otherwise.
            PadInput input;
            if (pad && buttonInput(e.cbutton.button, &input))
                set(*pad, input, e.type == SDL_CONTROLLERBUTTONDOWN, &router);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = find(e.caxis.which);
            if (!pad) return true;
            const int v = e.caxis.value;
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    axis(*pad, PadInput::StickLeft, PadInput::StickRight, v, router);
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:  // down is positive
                    axis(*pad, PadInput::StickUp, PadInput::StickDown, v, router);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    axis(*pad, PadInput::LeftTrigger, PadInput::LeftTrigger, v, router);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    axis(*pad, PadInput::RightTrigger, PadInput::RightTrigger, v, router);
                    break;
                // Other axes, such as the right stick, are taken but drive nothing.
                default:
                    break;
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace eng
