#pragma once
// Small drawing helpers shared by the hero board's three panels: pictures
// that may be missing, fitting, labels and price tags.
#include <string>

#include "engine/core/Math.h"
#include "game/menus/boards/BoardKit.h"

namespace eng {
class BitmapText;
class Node;
class Sprite;
class TextLabel;
}  // namespace eng

namespace game {

class HeroPanelArt {
public:
    static constexpr const char* kCoinFont = BoardKit::kCoinFont;
    static constexpr const char* kDiamondFont = BoardKit::kDiamondFont;
    static constexpr const char* kLifeFont = BoardKit::kLifeFont;
    static constexpr const char* kTitleFont = BoardKit::kNameFont;
    static constexpr const char* kTextFont = BoardKit::kTextFont;
    static constexpr const char* kGoldIcon = "UI/UI_main_menu/ItemBoard/icon_money_small.png";
    static constexpr const char* kDiamondIcon = "UI/UI_main_menu/ShopBoard/icon_diamond.png";
    static constexpr const char* kMaxIcon = "UI/UI_main_menu/ItemBoard/icon_max.png";
    static constexpr const char* kLine = "UI/UI_main_menu/line.png";

    // A picture, or null with one log line naming it.
    static eng::Sprite* sprite(const std::string& picture);
    // A panel's frame: the picture, or a blank node of `size` so what rides
    // on it keeps its place.
    static eng::Node* frame(const std::string& picture, eng::Size size);
    // A side panel's board in `layer` (emptied first): `picture` stretched
    // between the top bar and the hero bar, and returned, the node that
    // rides on it, sized to it in unscaled points.
    static eng::Node* sideBoard(eng::Node* layer, const std::string& picture);
    // Scales `n` uniformly to fit inside w x h.
    static void fitInside(eng::Node* n, float w, float h);
    // Scales `n` down (never up) to at most `width` wide.
    static void fitWidth(eng::Node* n, float width);
    // Width and height as drawn in the parent.
    static float shownWidth(const eng::Node* n);
    static float shownHeight(const eng::Node* n);
    // A TrueType label, anchored left-middle; null when the font is missing.
    static eng::TextLabel* text(const std::string& s, const char* font, float size, eng::Color3B colour);
    // A bitmap-font figure, anchored left-middle.
    static eng::BitmapText* figure(const std::string& s, const char* font, float size);
    // The number as text ("%d"), never a catalogue text used as a format.
    static std::string number(int value);
    // A gold or diamond price: the small icon then the figure, side by side,
    // `height` high, centred on its own origin. Its size is its content size.
    static eng::Node* priceTag(int price, bool diamonds, float height);
};

}  // namespace game
