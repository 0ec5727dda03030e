#pragma once
// A plain screen for a place in the scene flow whose real screen is not
// built yet: it names itself and offers the ways out that screen will have
// (tap a row, Enter takes the first, Back the back action).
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
    // Replaces the "still being built" note with a text of its own.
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
