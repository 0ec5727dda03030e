#pragma once
// Small building blocks the menu's boards share: pictures that may be
// missing, labels, push buttons with the grey pressed look, fitting and
// the endless pulse of a button that wants a tap.
#include <functional>
#include <string>

#include "engine/render/BitmapText.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/ui/Button.h"

namespace game {

class BoardKit {
public:
    static constexpr const char* kClick = "sound/btclick.mp3";
    static constexpr const char* kScrollSound = "sound/scrollslide.mp3";
    static constexpr const char* kNameFont = "fontsKRX/UTM_DK_Drop_Dead.ttf";
    static constexpr const char* kTextFont = "fontsKRX/UTM_BRUSHSCI.ttf";
    static constexpr const char* kLifeFont = "fontsKRX/font_life-export.fnt";
    static constexpr const char* kCoinFont = "fontsKRX/font_coin-export.fnt";
    static constexpr const char* kDiamondFont = "fontsKRX/font_diamond-export.fnt";
    static constexpr const char* kNormalFont = "fontsKRX/font_normal-export.fnt";
    static constexpr const char* kWhiteFont = "fontsKRX/font_normal_white-export.fnt";

    // The picture, or null with one log line naming it (`who` says which board).
    static eng::Sprite* sprite(const std::string& picture, const std::string& who);
    // The picture, or an empty node of `size` so what rides on it keeps a place.
    static eng::Node* frame(const std::string& picture, eng::Size size, const std::string& who);
    // A push button whose pressed look is the picture tinted grey (or
    // `pressed` when given). Without its picture an invisible touch area of
    // `size` stands in. `onTap` runs when a touch ends on it.
    static eng::Button* button(const std::string& picture, const std::string& pressed, eng::Size size,
                               std::function<void()> onTap, const std::string& who);
    static eng::TextLabel* text(const std::string& s, const char* font, float size, eng::Color4B color);
    static eng::BitmapText* figure(const std::string& s, const char* font, float size);
    // "%d" of a number.
    static std::string number(long long n);

    // Scales to `height` points high / to fit inside w x h.
    static void fitHeight(eng::Node* n, float height);
    static void fitInside(eng::Node* n, float w, float h);
    // Shrinks a node wider than `width` (a longer language) to it.
    static void fitWidth(eng::Node* n, float width);
    // Scale by `by` over 0.5 s and back, for ever.
    static void pulse(eng::Node* n, float by);
    // On every twentieth scroll event the slide sound plays. The item and
    // quest boards share one count, the shop keeps another, for the whole run.
    static bool countSlide();
    static bool countShopScroll();
};

}  // namespace game
