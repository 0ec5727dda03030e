#pragma once
// A plain screen of text rows that needs no art: the notice shown when the
// game's data is damaged. It names itself, may carry a detail text, and
// offers its ways out (tap a row, Enter takes the first, Back the back
// action).
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace game {

class StandInScreen : public eng::Layer {
public:
    struct Way {
        std::string label;
        std::function<void()> go;
    };
    static eng::Scene* createScene(const std::string& title, std::vector<Way> ways,
                                   std::function<void()> back = {});
    static StandInScreen* create(const std::string& title, std::vector<Way> ways,
                                 std::function<void()> back = {});

    const std::string& getTitle() const { return title_; }
    const std::vector<Way>& getWays() const { return ways_; }
    // A text under the title (replacing an earlier one).
    void setDetail(const std::string& text);
    // Takes way i as a tap would; false if there is none.
    bool take(size_t i);

private:
    bool setUp();
    std::string title_;
    std::vector<Way> ways_;
    std::function<void()> back_;
    std::vector<eng::Rect> rows_;
    eng::Node* note_ = nullptr;
};

// The TrueType face used for interface text.
inline constexpr const char* kInterfaceFont = "fonts/arial.ttf";

}  // namespace game
