/*
 * Fills the side board with three rows for one hero's skills, showing level, uses or duration,
 * cooldown and the price of the next level. The build first points the profile and the hero data
 * at the requested hero, then reads each skill into a Skill and lays out its row from the top
 * down. Nothing is bought here: taps and keys are passed to touch_ with the skill's index and
 * price. The shown texts, buttons and keys are kept in rows_ and keys_ until the next build.
 */
#include "game/menus/boards/SkillUpgradeBoard.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/BitmapText.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/sched/Actions.h"
#include "engine/ui/Button.h"
#include "game/data/Economy.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/JSonMenuManager.h"
#include "game/data/RefManager.h"
#include "game/hud/KeyTarget.h"
#include "game/menus/boards/HeroPanelArt.h"

namespace game {

namespace {

const std::string kDir = "UI/UI_main_menu/UpgradeBoard/";
const eng::Color3B kBlack = {0, 0, 0};
const eng::Color3B kGrey = {128, 128, 128};
// Indices passed to readMenuText for the row labels.
constexpr int kTextSkillLevel = 4, kTextDuration = 5, kTextUses = 6, kTextCooldown = 7;

// readSkill fills this by position, so the order of the fields must match its braced lists:
// picture, name, level, uses, duration, cooldown.
struct Skill {
    std::string picture, name;
    int level = 1, uses = 1;
    float duration = 0, cooldown = 0;
};

// Answers for the hero that both objects were last pointed at, so build must select the hero
// first. Any k other than 0 or 1 gives the third skill.
Skill readSkill(const RefManager& p, const JSonHeroManager& c, int k) {
    switch (k) {
        case 0:
            return {c.getPathMainImageSkill1(), c.getNameOfSkill_1(),   p.getLevelSkill_1(),
                    p.getNumberUseSkill_1(),    p.getDurationSkill_1(), p.getCoolDownSkill_1()};
        case 1:
            return {c.getPathMainImageSkill2(), c.getNameOfSkill_2(),   p.getLevelSkill_2(),
                    p.getNumberUseSkill_2(),    p.getDurationSkill_2(), p.getCoolDownSkill_2()};
        default:
            return {c.getPathMainImageSkill3(), c.getNameOfSkill_3(),   p.getLevelSkill_3(),
                    p.getNumberUseSkill_3(),    p.getDurationSkill_3(), p.getCoolDownSkill_3()};
    }
}

// Whole seconds as shown: truncated, and never below zero however far the
// cooldown was brought down.
std::string seconds(float s) {
    // Written as a negated test so that a NaN also shows as 0. The cap at 1e9 keeps the cast
    // within int; 7.9 shows as 7 and 0.5 as 0.
    if (!(s > 0)) return "0";
    return HeroPanelArt::number(static_cast<int>(std::min(s, 1.0e9f)));
}

}  // namespace

SkillUpgradeBoard::SkillUpgradeBoard(eng::Node* layer, Touch touch)
    : layer_(layer), touch_(std::move(touch)) {}

// A locked hero's buttons stay disabled even when the board is switched on. Rows at the highest
// level have no button and are skipped.
void SkillUpgradeBoard::setEnabled(bool on) {
    for (Row& r : rows_)
        if (r.button) r.button->setEnabled(on && !locked_);
}

void SkillUpgradeBoard::build(int hero, int language) {
    // Dropped before the layer check, so a build that stops there leaves no pointers from an
    // earlier one.
    for (Row& r : rows_) r = Row{};
    keys_.clear();
    if (!layer_) return;

    using Art = HeroPanelArt;
    eng::Node* board = Art::sideBoard(layer_, kDir + "board_skill_upgrade.png");
    const float w = board->getContentSize().width, h = board->getContentSize().height;

    RefManager* profile = RefManager::getInstance();
    // The skill getters and the lock state below depend on this selection.
    profile->pointToCurrentHero(hero);
    JSonHeroManager* heroes = JSonHeroManager::getInstance();
    heroes->readFile(language, hero);
    JSonMenuManager* menu = JSonMenuManager::getInstance();
    locked_ = profile->getIsLockedHero();

    // Three rows, skill 1 at the top, under the board's title.
    const float rowsTop = 0.86f * h, rowsBottom = 0.04f * h;
    // With h = 600 the rows share 516 down to 24, so each is 164 high and they start at 516, 352
    // and 188.
    const float rowH = (rowsTop - rowsBottom) / 3;
    // The four text lines are centred 0.6, 1.6, 2.6 and 3.6 line heights below the row's top,
    // which leaves 0.6 under the last one.
    const float lineH = rowH / 4.2f;
    for (int k = 0; k < 3; ++k) {
        Row& row = rows_[k];
        const Skill s = readSkill(*profile, *heroes, k);
        const float y0 = rowsTop - rowH * static_cast<float>(k);  // the row's top
        if (k > 0)
            if (eng::Sprite* line = Art::sprite(Art::kLine)) {
                Art::fitInside(line, 0.9f * w, 0.02f * h);
                line->setPosition(w / 2, y0);
                board->addChild(line);
            }
        const float midY = y0 - rowH / 2;
        float x = 0.05f * w;
        if (eng::Sprite* pic = Art::sprite(s.picture)) {
            Art::fitInside(pic, 0.72f * rowH, 0.72f * rowH);
            pic->setPosition(x + 0.36f * rowH, midY);
            board->addChild(pic);
        }
        x += 0.8f * rowH;
        // Lines beside the button must end at 0.7 w, because the button is centred at 0.84 w and
        // may be 0.24 w wide, so it can start at 0.72 w.
        const float textRoom = 0.7f * w - x;

        float y = y0 - 0.6f * lineH;
        if (eng::TextLabel* name = Art::text(s.name, Art::kTitleFont, 0.85f * lineH, kBlack)) {
            name->setPosition(x, y);
            Art::fitWidth(name, 0.93f * w - x);
            board->addChild(name);
        }
        // Skill level: the label and the bar of points.
        y -= lineH;
        float bx = x;
        if (eng::TextLabel* t = Art::text(menu->readMenuText(language, kTextSkillLevel), Art::kTextFont,
                                          0.7f * lineH, kBlack)) {
            t->setPosition(x, y);
            Art::fitWidth(t, 0.45f * textRoom);
            board->addChild(t);
            bx += Art::shownWidth(t) + 0.02f * w;
        }
        if (eng::Sprite* bar = Art::sprite(kDir + "level_skill_bar.png")) {
            Art::fitInside(bar, 0.7f * w - bx, 0.8f * lineH);
            bar->setAnchorPoint({0, 0.5f});
            bar->setPosition(bx, y);
            board->addChild(bar);
            const eng::Size bs = bar->getContentSize();
            // A stored level outside the range would otherwise draw points beyond the bar.
            const int points = std::clamp(s.level, 0, Economy::kMaxSkillLevel);
            row.points = points;
            // Ten equal slots across the bar.
            const float slot = 0.92f * bs.width / Economy::kMaxSkillLevel;
            // The slots leave a margin of 0.04 of the bar at both ends. On a bar 250 wide a slot
            // is 23, so the first point is centred at 10 + 11.5 = 21.5 and the tenth at 228.5.
            for (int i = 0; i < points; ++i)
                if (eng::Sprite* p = Art::sprite(kDir + "level_skill_point.png")) {
                    Art::fitInside(p, 0.85f * slot, 0.7f * bs.height);
                    p->setPosition(0.04f * bs.width + slot * (static_cast<float>(i) + 0.5f), bs.height / 2);
                    bar->addChild(p);
                }
        }
        // Uses for a skill of several, otherwise its duration; then the cooldown.
        y -= lineH;
        const bool byUses = s.uses > 1;
        row.stepLabel = menu->readMenuText(language, byUses ? kTextUses : kTextDuration);
        row.stepValue = byUses ? Art::number(s.uses) : seconds(s.duration);
        row.cooldown = seconds(s.cooldown);
        // Draws a label with its value right after it. It takes y by reference, so y has to be
        // moved down between two calls or they land on the same line.
        auto pair = [&](const std::string& label, const std::string& value, const char* font, float at,
                        float room) {
            float px = at;
            if (eng::TextLabel* t = Art::text(label, Art::kTextFont, 0.7f * lineH, kBlack)) {
                t->setPosition(px, y);
                Art::fitWidth(t, 0.7f * room);
                board->addChild(t);
                px += Art::shownWidth(t) + 0.015f * w;
            }
            if (eng::BitmapText* v = Art::figure(value, font, 0.75f * lineH)) {
                v->setPosition(px, y);
                board->addChild(v);
            }
        };
        pair(row.stepLabel, row.stepValue, Art::kCoinFont, x, textRoom / 2);
        y -= lineH;
        pair(menu->readMenuText(language, kTextCooldown), row.cooldown, Art::kDiamondFont, x, textRoom / 2);

        // The buy button, or the max mark at the highest level.
        const float bxCentre = 0.84f * w, byCentre = midY - 0.12f * rowH;
        // At the highest level there is no next price to ask for, so the row ends here without a
        // button, key or price tag.
        if (s.level > Economy::kMaxSkillLevel - 1) {
            row.max = true;
            if (eng::Sprite* mark = Art::sprite(Art::kMaxIcon)) {
                Art::fitInside(mark, 0.26f * w, 0.5f * rowH);
                mark->setScale(mark->getScaleX() * 0.9f);
                mark->setPosition(bxCentre, byCentre);
                board->addChild(mark);
            }
            continue;
        }
        // The price is copied into the tap and key actions, so they report what was shown at build
        // time; a changed level needs a new build.
        const int price = Economy::skillLevelPrice(s.level);
        row.price = Art::number(price);
        eng::Button* button = eng::Button::create(kDir + "btn_upgrade_1.png", kDir + "btn_upgrade_2.png");
        if (!button) {
            // Without its picture the row still has its place to tap.
            button = eng::Button::create();
            button->setContentSize({0.2f * w, 0.3f * rowH});
        }
        button->setName("skill" + std::to_string(k));
        Art::fitInside(button, 0.24f * w, 0.36f * rowH);
        button->setPosition(bxCentre, byCentre);
        button->setSwallowTouches(true);
        // Touch events are forwarded whatever their type, so the receiver must tell a press from a
        // release. The key below reports a finished tap.
        button->addTouchEventListener([this, k, price](eng::Ref* sender, eng::Widget::TouchEventType type) {
            if (touch_) touch_(sender, type, k, price);
        });
        board->addChild(button, 1);
        row.button = button;
        if (KeyTarget* key =
                KeyTarget::create(button, "skill " + std::to_string(k), [this, button, k, price] {
                    if (touch_) touch_(button, eng::Widget::TouchEventType::Ended, k, price);
                }))
            keys_.push_back(key);
        if (locked_) {
            button->setEnabled(false);
            if (eng::Sprite* look = button->getRendererNormal()) look->setColor(kGrey);
        } else {
            // ScaleTo takes absolute scales, so the pulse is worked out from the fitted scale: a
            // button fitted at 0.5 swings between 0.5 and 0.55.
            const float sc = button->getScaleX();
            button->runAction(eng::RepeatForever::create(eng::Sequence::create(
                eng::ScaleTo::create(0.5f, 1.1f * sc), eng::ScaleTo::create(0.5f, sc))));
        }
        // Added to the board rather than the button, so it does not pulse along with it.
        eng::Node* tag = Art::priceTag(price, false, 0.55f * lineH * 1.3f);
        tag->setPosition(bxCentre, byCentre + Art::shownHeight(button) / 2 + 0.45f * lineH);
        board->addChild(tag, 2);
    }
}

}  // namespace game
