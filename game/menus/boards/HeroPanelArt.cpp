/*
 * Builds and scales the nodes the hero panels are made of, so that missing art does not stop a
 * panel from being drawn. The sprite, text and figure helpers can return null, which callers have
 * to test, while a frame falls back to a blank node. Fitting changes a node's scale and leaves its
 * content size alone, which is why layout code reads drawn sizes through shownWidth and
 * shownHeight. Nothing is kept between calls.
 */
#include "game/menus/boards/HeroPanelArt.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/render/BitmapText.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/Node.h"

namespace game {

eng::Sprite* HeroPanelArt::sprite(const std::string& picture) {
    // An empty name means no picture is wanted: null comes back without a log line.
    if (picture.empty()) return nullptr;
    eng::Sprite* s = eng::Sprite::create(picture);
    if (!s) eng::logError("hero board: picture " + picture + " is missing; it is left out");
    return s;
}

eng::Node* HeroPanelArt::frame(const std::string& picture, eng::Size size) {
    if (eng::Sprite* s = sprite(picture)) return s;
    eng::Node* n = eng::Node::create();
    n->setContentSize(size);
    return n;
}

eng::Node* HeroPanelArt::sideBoard(eng::Node* layer, const std::string& picture) {
    layer->removeAllChildrenWithCleanup(true);
    const eng::Size panel = layer->getContentSize();
    // The board stands between the top bar and the hero bar.
    const float bottom = 0.255f * panel.height, top = 0.895f * panel.height;
    const float left = 0.02f * panel.width, w = 0.96f * panel.width, h = top - bottom;
    eng::Node* f = frame(picture, {w, h});
    const eng::Size fs = f->getContentSize();
    f->setAnchorPoint({0, 0});
    f->setPosition(left, bottom);
    // The two directions are scaled apart, so the content goes on a separate unscaled node above
    // the frame, where texts are not distorted. A blank frame already measures w x h and gets
    // scale 1.
    if (fs.width > 0 && fs.height > 0) {
        f->setScaleX(w / fs.width);
        f->setScaleY(h / fs.height);
    }
    layer->addChild(f);
    eng::Node* board = eng::Node::create();
    board->setContentSize({w, h});
    board->setPosition(left, bottom);
    layer->addChild(board, 1);
    return board;
}

void HeroPanelArt::fitInside(eng::Node* n, float w, float h) {
    const eng::Size s = n->getContentSize();
    // An empty node keeps its scale, since its size cannot be divided by.
    if (s.width <= 0 || s.height <= 0) return;
    // The smaller ratio wins: 200 x 100 into 100 x 100 gives min(0.5, 1) = 0.5. A picture smaller
    // than the box is enlarged.
    n->setScale(std::min(w / s.width, h / s.height));
}

void HeroPanelArt::fitWidth(eng::Node* n, float width) {
    const float w = shownWidth(n);
    // Works from the scale the node already has: drawn 300 wide with room for 200, it is
    // multiplied by 2/3.
    if (w > width && w > 0) n->setScale(n->getScaleX() * width / w);
}

float HeroPanelArt::shownWidth(const eng::Node* n) {
    return n->getContentSize().width * n->getScaleX();
}

float HeroPanelArt::shownHeight(const eng::Node* n) {
    return n->getContentSize().height * n->getScaleY();
}

eng::TextLabel* HeroPanelArt::text(const std::string& s, const char* font, float size, eng::Color3B colour) {
    eng::TextLabel* l = eng::TextLabel::create(s, font, size);
    if (!l) return nullptr;
    l->setAnchorPoint({0, 0.5f});
    l->setTextColor({colour.r, colour.g, colour.b, 255});
    return l;
}

eng::BitmapText* HeroPanelArt::figure(const std::string& s, const char* font, float size) {
    eng::BitmapText* b = eng::BitmapText::create(font, s);
    if (!b) return nullptr;
    b->setFontSize(size);
    b->setAnchorPoint({0, 0.5f});
    return b;
}

std::string HeroPanelArt::number(int value) {
    // Holds the longest 32-bit value, 11 characters with its sign, and the closing zero.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    return buf;
}

eng::Node* HeroPanelArt::priceTag(int price, bool diamonds, float height) {
    eng::Node* tag = eng::Node::create();
    tag->setAnchorPoint({0.5f, 0.5f});
    // The right edge of what has been placed so far. At height 40 a square icon takes 40 and the
    // gap 4, so the figure starts at 44, and a figure 50 wide makes the tag 94 wide. Without the
    // icon the figure starts at 0.
    float x = 0;
    if (eng::Sprite* icon = sprite(diamonds ? kDiamondIcon : kGoldIcon)) {
        fitInside(icon, height, height);
        icon->setAnchorPoint({0, 0.5f});
        icon->setPosition(0, height / 2);
        tag->addChild(icon);
        x = shownWidth(icon) + 0.1f * height;
    }
    if (eng::BitmapText* f = figure(number(price), diamonds ? kDiamondFont : kCoinFont, 0.8f * height)) {
        f->setName("price");
        f->setPosition(x, height / 2);
        tag->addChild(f);
        x += shownWidth(f);
    }
    tag->setContentSize({x, height});
    return tag;
}

}  // namespace game
