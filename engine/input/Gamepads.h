#pragma once
// Game controllers through SDL's game-controller API. Each button, d-pad
// direction, stick direction and trigger a mapping names becomes a key
// press and release on the input router, so a pad drives everything the
// keyboard drives (menus, the run, recording and replay) with no code of
// its own. Pads come and go while the game runs.
#include <array>
#include <map>
#include <vector>

#include "engine/input/Input.h"

union SDL_Event;
struct _SDL_GameController;

namespace eng {

class InputRouter;

enum class PadInput {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    StickUp,  // the left stick
    StickDown,
    StickLeft,
    StickRight,
    LeftTrigger,
    RightTrigger,
    Count
};

class Gamepads {
public:
    using Mapping = std::map<PadInput, KeyCode>;
    // A stick or trigger counts as pressed past kPressAxis and released
    // again below kReleaseAxis, so a value resting near the edge does not
    // chatter.
    static constexpr int kPressAxis = 16000;
    static constexpr int kReleaseAxis = 8000;

    ~Gamepads();
    void setMapping(Mapping mapping) { mapping_ = std::move(mapping); }
    const Mapping& mapping() const { return mapping_; }
    // Takes controller events (added, removed, buttons, axes); false for any
    // other event. Presses go to `router`.
    bool handle(const SDL_Event& e, InputRouter& router);
    size_t count() const { return pads_.size(); }
    // Closes every pad, releasing what they held.
    void closeAll(InputRouter* router);

private:
    struct Pad {
        int instance = -1;
        _SDL_GameController* controller = nullptr;
        std::array<bool, static_cast<size_t>(PadInput::Count)> held{};
    };
    Pad* find(int instance);
    void set(Pad& pad, PadInput input, bool down, InputRouter* router);
    void axis(Pad& pad, PadInput negative, PadInput positive, int value, InputRouter& router);
    void close(Pad& pad, InputRouter* router);

    Mapping mapping_;
    std::vector<Pad> pads_;
};

}  // namespace eng
