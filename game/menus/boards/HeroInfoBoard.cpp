/*
 * Draws one hero's texts and figures from top to bottom on a board that is thrown away and made
 * anew by each build. A single cursor, y, starts near the top edge: each text lowers it by its
 * drawn height, and the two figure blocks share what is left. The hero has to be selected in both
 * the profile and the hero catalogue before anything is read, since their getters take no hero
 * index. The level texts and figures are also kept as strings, so the panel's getters answer
 * without touching the nodes.
 */
#include "game/menus/boards/HeroInfoBoard.h"

#include <algorithm>

#include "engine/render/BitmapText.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/Node.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/JSonMenuManager.h"
#include "game/data/RefManager.h"
#include "game/menus/boards/HeroPanelArt.h"

namespace game {

namespace {

const std::string kDir = "UI/UI_main_menu/InfoBoard/";
const eng::Color3B kBlack = {0, 0, 0};
const eng::Color3B kInnate = {148, 0, 0};
constexpr int kTextLevel = 0, kTextHealth = 1, kTextScore = 2, kTextGold = 3;

}  // namespace

void HeroInfoBoard::build(int hero, int language) {
    // The stored texts are reset first, because a hero at the last level fills no next-level
    // strings and would otherwise keep those of the hero shown before.
    current_.clear();
    next_.clear();
    for (auto& side : figures_)
        for (auto& f : side) f.clear();
    max_ = false;
    if (!layer_) return;

    using Art = HeroPanelArt;
    eng::Node* board = Art::sideBoard(layer_, kDir + "board_information.png");
    const float w = board->getContentSize().width, h = board->getContentSize().height;

    RefManager* profile = RefManager::getInstance();
    profile->pointToCurrentHero(hero);
    JSonHeroManager* heroes = JSonHeroManager::getInstance();
    heroes->readFile(language, hero);
    JSonMenuManager* menu = JSonMenuManager::getInstance();

    const float margin = 0.08f * w, room = w - 2 * margin;
    float y = 0.95f * h;
    // A label that cannot be made leaves y where it is, so the texts below move up. The height is
    // read after fitWidth, because shrinking a long name also makes it lower.
    if (eng::TextLabel* name = Art::text(heroes->getName(), Art::kTitleFont, 0.075f * h, kBlack)) {
        name->setAnchorPoint({0.5f, 1});
        name->setPosition(w / 2, y);
        Art::fitWidth(name, room);
        board->addChild(name);
        y -= Art::shownHeight(name) + 0.01f * h;
    }
    // Hangs a text from y by its top left corner. The wrap width must be set before the height is
    // read, so that the extra lines push the next text down.
    auto paragraph = [&](const std::string& s, eng::Color3B colour, float wrap) {
        eng::TextLabel* t = Art::text(s, Art::kTextFont, 0.042f * h, colour);
        if (!t) return;
        t->setMaxLineWidth(wrap);
        t->setAnchorPoint({0, 1});
        t->setPosition(margin, y);
        board->addChild(t);
        y -= Art::shownHeight(t) + 0.008f * h;
    };
    paragraph(heroes->getInfor(), kBlack, room);
    paragraph(heroes->getIntrinsic(), kInnate, 0.75f * w);
    if (eng::Sprite* line = Art::sprite(Art::kLine)) {
        Art::fitInside(line, room, 0.02f * h);
        line->setPosition(w / 2, y - 0.01f * h);
        board->addChild(line);
    }
    // Taken off even when the line picture is missing, so the blocks keep their distance from the
    // story.
    y -= 0.03f * h;

    const int level = profile->getCurrentLevel();
    const int maxLevel = heroes->getMaxLevel();
    const int health = profile->getCurrentHealth();
    const int score = profile->getBonusScore();
    const int gold = profile->getBonusGold();

    // Two blocks side by side: now, and after the next level.
    const float rowH = std::min(0.075f * h, y / 4.6f);
    // Draws one column of four rows: the heading, then three figures centred 1.5, 2.5 and 3.5 rows
    // below y. It reads y but does not move it, so both columns start level. With h at 1000 and y
    // at 230, rowH is min(75, 50) = 50 and the column ends at 30, still above the board's lower
    // edge.
    auto block = [&](bool next, const std::string& header, int lv, int hp, int sc, int gd) {
        const float x0 = next ? 0.53f * w : 0.06f * w, colW = 0.42f * w;
        float yy = y - rowH / 2;
        eng::Node* head = Art::sprite(kDir + header);
        float hx = x0;
        if (head) {
            Art::fitInside(head, 0.45f * colW, 0.8f * rowH);
            head->setAnchorPoint({0, 0.5f});
            head->setPosition(hx, yy);
            board->addChild(head);
            hx += Art::shownWidth(head) + 0.02f * w;
        }
        // The catalogue's words, then the number: a "%" in a translation
        // stays a plain character.
        std::string& levelText = next ? next_ : current_;
        // Written through the reference into current_ or next_, so the text is kept even when its
        // label cannot be made.
        levelText = menu->readMenuText(language, kTextLevel) + Art::number(lv);
        if (eng::TextLabel* t = Art::text(levelText, Art::kTextFont, 0.6f * rowH, kBlack)) {
            t->setPosition(hx, yy);
            Art::fitWidth(t, x0 + colW - hx);
            board->addChild(t);
        }
        struct Row {
            const char* icon;
            int text;
            std::string value;
            const char* font;
        };
        const Row rows[3] = {
            {"icon_hp.png", kTextHealth, Art::number(hp), Art::kLifeFont},
            {"icon_score.png", kTextScore, Art::number(sc) + "%", Art::kDiamondFont},
            {"icon_coin.png", kTextGold, Art::number(gd) + "%", Art::kCoinFont},
        };
        for (int r = 0; r < 3; ++r) {
            yy -= rowH;
            figures_[next ? 1 : 0][r] = rows[r].value;
            float x = x0;
            if (eng::Sprite* icon = Art::sprite(kDir + rows[r].icon)) {
                Art::fitInside(icon, 0.8f * rowH, 0.8f * rowH);
                icon->setAnchorPoint({0, 0.5f});
                icon->setPosition(x, yy);
                board->addChild(icon);
            }
            x += rowH;
            // Made before the label, which gets only the width left over by the icon's square, the
            // value and a small gap.
            eng::BitmapText* value = Art::figure(rows[r].value, rows[r].font, 0.62f * rowH);
            const float valueW = value ? Art::shownWidth(value) : 0;
            if (eng::TextLabel* label = Art::text(menu->readMenuText(language, rows[r].text), Art::kTextFont,
                                                  0.52f * rowH, kBlack)) {
                label->setPosition(x, yy);
                Art::fitWidth(label, colW - rowH - valueW - 0.02f * w);
                board->addChild(label);
            }
            if (value) {
                value->setAnchorPoint({1, 0.5f});
                value->setPosition(x0 + colW, yy);
                board->addChild(value);
            }
        }
    };
    block(false, "text_current.png", level, health, score, gold);
    if (level < maxLevel) {
        // The rule of a level up: health at every tenth level, both bonuses always.
        const int nextHealth = (level + 1) % 10 == 0 ? health + 1 : health;
        // From level 9 the next level is 10, so health 4 becomes 5, while from level 8 it stays 4.
        // A score bonus of 5% becomes 6% in both cases.
        block(true, "text_next.png", level + 1, nextHealth, score + 1, gold + 1);
    } else if (eng::Sprite* mark = Art::sprite(Art::kMaxIcon)) {
        max_ = true;
        Art::fitInside(mark, 0.3f * w, 2 * rowH);
        // The middle of the empty right column, 0.53 + 0.42 / 2 = 0.74 of the width, level with
        // the second of the three figure rows.
        mark->setPosition(0.74f * w, y - 2.5f * rowH);
        board->addChild(mark);
    } else {
        // The flag follows the level, not the picture, so it is set without the mark too.
        max_ = true;
    }
}

}  // namespace game
