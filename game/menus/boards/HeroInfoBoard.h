#pragma once
// The hero board's left panel: the shown hero's name, story and innate
// power, then its level and figures now and after the next level (or the
// max mark at the last level). Rebuilt from the profile and the catalogue.
#include <string>

namespace eng {
class Node;
}

namespace game {

class HeroInfoBoard {
public:
    explicit HeroInfoBoard(eng::Node* layer) : layer_(layer) {}

    // initHeroInfoBoard: empties the layer and draws hero `hero`.
    void build(int hero, int language);

    // What it shows, for the tests and the keys: "Level 3", "" when none.
    const std::string& getCurrentLevelText() const { return current_; }
    const std::string& getNextLevelText() const { return next_; }
    // The health, score and gold figures of the current and the next level
    // ("4", "5%", "5%"; the next ones empty at the last level).
    const std::string& getFigure(bool next, int row) const { return figures_[next ? 1 : 0][row]; }
    bool showsMax() const { return max_; }

private:
    eng::Node* layer_;
    std::string current_, next_;
    std::string figures_[2][3];
    bool max_ = false;
};

}  // namespace game
