#pragma once
// The result of a won map: coins and score of the run with the hero's bonus
// percentages, paid into the profile; fireworks, a screen capture and a share
// button. DialogOverGame reuses it for a lost run.
#include "game/hud/DialogPauseGame.h"

namespace eng {
class BitmapText;
}

namespace game {

class DialogStageClear : public DialogPauseGame {
public:
    static constexpr const char* kCoinFont = "fonts/font_coin-export.fnt";
    static constexpr const char* kDiamondFont = "fonts/font_diamond-export.fnt";
    static constexpr const char* kCaptureFile = "screen.png";
    static constexpr const char* kInterstitialKey = "keyPreStageStatus";

    static DialogStageClear* create(int score, int coins);
    // The star glow's skeleton, loaded once and kept, so the dialog reads no file.
    static constexpr const char* kStarSkeleton = "Effect/star_backbroad";
    static bool preloadStar();
    void onExit() override;

    virtual eng::BitmapText* getBonusGoldLabel() const { return bonusGoldLabel; }
    virtual void setBonusGoldLabel(eng::BitmapText* l) { bonusGoldLabel = l; }

    // The slide-in, then fireworks above the paper until the dialog goes.
    void effect() override;
    void shareFB();

    // Stars lit over the title: a lost run earns none, and so does a clear
    // that scored nothing; any other clear earns all three.
    static int starsOf(int score, bool won);
    int getLitStars() const { return litStars; }
    eng::Node* getStar(int i) const { return (i >= 0 && i < 3) ? stars[i] : nullptr; }

    // trunc(percent / 100 × amount), in floating point.
    static int bonusOf(int percent, int amount);

    // The figures as shown: coins, score, bonus gold, bonus score.
    eng::BitmapText* getFigure(int i) const { return (i >= 0 && i < 4) ? figures[i] : nullptr; }
    eng::Node* getPaper() const { return paper; }
    eng::Node* getStarGlow() const { return starGlow; }
    // How many fireworks have gone off.
    int getFireworks() const { return fireworks; }

protected:
    DialogStageClear() = default;
    // won: the stage-clear look (next and share); otherwise the game-over one.
    bool initWithResult(int score, int coins, bool won);
    void fire();

    eng::BitmapText* bonusGoldLabel = nullptr;

private:
    eng::BitmapText* figures[4] = {nullptr, nullptr, nullptr, nullptr};
    eng::Node* paper = nullptr;
    eng::Node* starGlow = nullptr;
    eng::Node* stars[3] = {nullptr, nullptr, nullptr};
    int litStars = 0;
    int fireworks = 0;
};

}  // namespace game
