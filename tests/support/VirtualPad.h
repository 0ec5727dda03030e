#pragma once
// A game controller that exists only in SDL (its virtual joystick with a
// standard controller mapping), so pad tests need no device.
#include <SDL.h>

#include <string>

namespace eng {
class Gamepads;
class InputRouter;
}  // namespace eng

namespace testkit {

class VirtualPad {
public:
    // Attaches the pad; ok() says whether SDL could. Its events go to `pads`
    // and their keys to `router`, which must outlive it.
    VirtualPad(eng::Gamepads& pads, eng::InputRouter& router);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;
    bool ok() const { return index_ >= 0; }
    const std::string& error() const { return error_; }

    void button(SDL_GameControllerButton b, bool down);
    // Down, pump, up, pump.
    void tapButton(SDL_GameControllerButton b);
    void axis(SDL_GameControllerAxis a, int value);
    // Unplugs it (the destructor does too).
    void detach();
    // Lets SDL turn the pad's state into events and hands them to the pads;
    // returns how many controller events there were.
    int pump();

private:
    eng::Gamepads& pads_;
    eng::InputRouter& router_;
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
    std::string error_;
    bool inited_ = false;
};

}  // namespace testkit
