/*
 * Runs the seven-day reward from offer to receipt. initDailyRewardBoard decides from the network
 * day whether there is something to offer, and showBoard builds the tiles and the claim button. A
 * claim reveals today's mark, starts the fireworks on the confirm layer and, after a short delay,
 * lets grant() make the purchase and put up the receipt. Dismissing the receipt, or a grant that
 * does not come back Done, ends in buttonConfirmDailyRewardHandle. A non-null board_ is the sign
 * that a board is up, and both button handlers do nothing without it.
 */
#include "game/menus/boards/DailyRewardBoard.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/render/Particles.h"
#include "engine/render/Texture.h"
#include "engine/sched/Actions.h"
#include "engine/ui/Button.h"
#include "game/data/AudioManager.h"
#include "game/data/JSonQuestManager.h"
#include "game/data/Purchases.h"
#include "game/data/RefManager.h"
#include "game/hud/KeyTarget.h"
#include "game/menus/boards/BoardHost.h"
#include "game/menus/boards/BoardKit.h"

namespace game {

namespace {
constexpr const char* kWho = "daily reward";
constexpr const char* kFireworks = "fireworks";
}  // namespace

// Reads the fireworks and fetches the pictures when the board object is made, so showBoard() and
// fire() work from what is already loaded.
DailyRewardBoard::DailyRewardBoard(BoardHost& host, eng::Node* overlay, eng::Node* confirm)
    : host_(host), overlay_(overlay), confirm_(confirm) {
    struct File {
        const char* plist;
        float seconds;
    };
    for (File f : {File{"Effect/firework_paper.plist", 0.2f}, File{"Effect/firework_star.plist", 0.1f}})
        if (eng::Particles* p = eng::Particles::create(f.plist)) {  // the loader names a bad file
            Burst b;
            b.config = p->getConfig();
            b.texture = p->getTexture();
            b.seconds = f.seconds;
            // The emitter itself is not kept, so the burst holds its own reference to the texture;
            // the destructor gives it back.
            if (b.texture) b.texture->retain();
            bursts_.push_back(b);
        }
    eng::TextureCache& cache = eng::TextureCache::instance();
    const std::string dir = kDir;
    for (const char* p : {"daily_reward_bg.png", "titles.png", "recevived.png", "recevive_on.png",
                          "btn_recevive.png", "popup_confirm.png"})
        cache.get(dir + p);
    // Picture names count days from 1 while day indices count from 0, so index 0 uses day_1.png.
    for (int d = 1; d <= kDays; ++d) cache.get(dir + "day_" + BoardKit::number(d) + ".png");
}

// One release for each retain of the constructor; copying is deleted in the class, so the two stay
// balanced.
DailyRewardBoard::~DailyRewardBoard() {
    for (Burst& b : bursts_)
        if (b.texture) b.texture->release();
}

// Gives one key at most. claimKey_ stays set after the claim, so the receipt has to be tested
// first or the keys would stay on the spent claim button.
std::vector<eng::MenuItem*> DailyRewardBoard::keyItems() const {
    std::vector<eng::MenuItem*> keys;
    if (!board_) return keys;
    if (receiptKey_)
        keys.push_back(receiptKey_);
    else if (claimKey_)
        keys.push_back(claimKey_);
    return keys;
}

eng::Node* DailyRewardBoard::getTile(int day) const {
    return day >= 0 && static_cast<size_t>(day) < tiles_.size() ? tiles_[static_cast<size_t>(day)] : nullptr;
}

bool DailyRewardBoard::initDailyRewardBoard(int64_t networkDay) {
    RefManager* p = RefManager::getInstance();
    if (networkDay <= 0 || board_) return false;
    if (p->getDailyRewardCounter() >= kDays) return false;  // the series is over for good
    // Strictly later days only: the same day asked again, or an earlier date, leaves the flag and
    // the stored day alone.
    if (p->getLastDailyRewardTime() < networkDay) {
        // The flag and the date belong together: with the date stored but the flag not raised, the
        // next call would no longer see a new day and nothing would be offered.
        p->transaction([&] {
            p->updateDailyRewardAvailable(true);
            p->resetFreeCoin();
            p->updateTimeFromGoogle(networkDay);
        });
        host_.onNewRewardDay();
    }
    if (!p->getDailyRewardAvailable()) return false;
    // Taken as soon as it shows: leaving before the claim forfeits the day.
    p->updateDailyRewardAvailable(false);
    // The counter doubles as today's index: at 2, tiles 0 and 1 are marked received and tile 2 is
    // the one to claim.
    showBoard(p->getDailyRewardCounter());
    return true;
}

// Expects a counter from 0 to 6. With any other value no tile would be today's, claimMark_ would
// stay null and the claim handler would return at once.
void DailyRewardBoard::showBoard(int counter) {
    host_.showBlurScreen();
    const eng::Size vs = overlay_->getContentSize();
    const float W = vs.width, H = vs.height;
    const std::string dir = kDir;
    board_ = BoardKit::frame(dir + "daily_reward_bg.png", {1152, 504}, kWho);
    BoardKit::fitInside(board_, 0.9f * W, 0.7f * H);
    board_->setAnchorPoint({0.5f, 0.5f});
    board_->setPosition(W / 2, H / 2);
    overlay_->addChild(board_, 1);
    const eng::Size bs = board_->getContentSize();
    if (eng::Sprite* title = BoardKit::sprite(dir + "titles.png", kWho)) {
        BoardKit::fitHeight(title, 0.2f * bs.height);
        title->setPosition(bs.width / 2, 0.92f * bs.height);
        board_->addChild(title);
    }

    // Four tiles above, three below with the claim button in the fourth place.
    JSonQuestManager* table = JSonQuestManager::getInstance();
    tiles_.clear();
    const float tileH = 0.34f * bs.height, step = 0.22f * bs.width, x0 = 0.17f * bs.width;
    // Slots 0 to 3 have their centres at 0.17, 0.39, 0.61 and 0.83 of the board's width; 4 to 7
    // repeat them in the lower row. Slot 7, at 0.17 + 0.22 * 3 = 0.83, is the claim button's.
    auto place = [&](int slot) -> eng::Vec2 {
        return slot < 4 ? eng::Vec2{x0 + step * slot, 0.6f * bs.height}
                        : eng::Vec2{x0 + step * (slot - 4), 0.22f * bs.height};
    };
    for (int d = 0; d < kDays; ++d) {
        // Moves the shared table to day d; getDailyRewardNumber() below reads from there, so this
        // has to come first.
        table->readDailyReward(d);
        eng::Node* tile = BoardKit::frame(dir + "day_" + BoardKit::number(d + 1) + ".png", {200, 220}, kWho);
        BoardKit::fitHeight(tile, tileH);
        tile->setPosition(place(d));
        board_->addChild(tile);
        tiles_.push_back(tile);
        const eng::Size ts = tile->getContentSize();
        if (auto* n = BoardKit::figure("+" + BoardKit::number(table->getDailyRewardNumber()),
                                       BoardKit::kDiamondFont, 0.17f * ts.height)) {
            n->setPosition(ts.width / 2, 0.3f * ts.height);
            BoardKit::fitWidth(n, 0.9f * ts.width);
            tile->addChild(n, 1);
        }
        if (auto* day = BoardKit::figure(BoardKit::number(d + 1), BoardKit::kLifeFont, 0.16f * ts.height)) {
            day->setPosition(ts.width / 2, 0.86f * ts.height);
            tile->addChild(day, 1);
        }
        auto mark = [&](const char* picture) -> eng::Node* {
            eng::Sprite* m = BoardKit::sprite(dir + picture, kWho);
            if (!m) return nullptr;
            m->setPosition(ts.width / 2, ts.height / 2);
            tile->addChild(m, 2);
            return m;
        };
        if (d < counter) {
            if (eng::Node* m = mark("recevived.png")) BoardKit::fitHeight(m, 0.6f * ts.width);
        } else if (d == counter) {
            if ((blinking_ = mark("recevive_on.png"))) {
                BoardKit::fitInside(blinking_, ts.width * 1.1f, ts.height * 1.1f);
                blinking_->runAction(eng::RepeatForever::create(eng::Blink::create(1.0f, 5)));
            }
            if ((claimMark_ = mark("recevived.png"))) {
                // The scale that makes the mark 0.6 of the tile's width high: for a tile 200 wide
                // and a mark 240 high, 120 / 240 = 0.5. It is kept because the claim animation has
                // to end on it.
                const float h = claimMark_->getContentSize().height;
                markScale_ = h > 0 ? 0.6f * ts.width / h : 1;
                // Hidden also means not claimed yet: buttonDailyRewardHandle reads the visibility
                // as its flag.
                claimMark_->setVisible(false);
            }
        }
    }
    claim_ = BoardKit::button(
        dir + "btn_recevive.png", "", {240, 86}, [this] { buttonDailyRewardHandle(); }, kWho);
    BoardKit::fitHeight(claim_, 0.17f * bs.height);
    claim_->setPosition(place(7));
    board_->addChild(claim_, 3);
    BoardKit::pulse(claim_, 0.9f);
    claimKey_ = KeyTarget::create(claim_, "claim", [this] { buttonDailyRewardHandle(); });
    receiptKey_ = nullptr;

    // The fitted scale has to be read before it is set to 0, as the opening animation grows back
    // to it.
    const float full = board_->getScaleX();
    board_->setScale(0);
    board_->runAction(eng::ScaleTo::create(0.2f, full));
    host_.boardKeysChanged();
}

void DailyRewardBoard::buttonDailyRewardHandle() {
    // One claim: the mark it reveals says it was made.
    if (!board_ || !claimMark_ || claimMark_->isVisible()) return;
    AudioManager::playSound(BoardKit::kClick);
    claimMark_->setVisible(true);
    // Stamps the mark down: with markScale_ at 0.5 it starts at 1.25 and shrinks to 0.5.
    claimMark_->setScale(2.5f * markScale_);
    claimMark_->runAction(eng::ScaleTo::create(0.3f, markScale_));
    if (claim_) claim_->setTouchEnabled(false);
    if (confirm_) {
        confirm_->removeAllChildrenWithCleanup(true);
        confirm_->setVisible(true);
        // The first burst goes off directly, and the timer repeats it every kFireworkEvery seconds
        // until the receipt is dismissed.
        fire();
        confirm_->schedule([this](float) { fire(); }, kFireworkEvery, kFireworks);
        // Nothing is claimed before this delay ends. At 0.8 s it outlasts the 0.3 s stamp, so the
        // receipt comes after the mark has settled.
        confirm_->runAction(eng::Sequence::create(eng::DelayTime::create(kGrantDelay),
                                                  eng::CallFunc::create([this] { grant(); })));
    } else {
        grant();
    }
}

void DailyRewardBoard::fire() {
    if (!confirm_) return;
    const eng::Size vs = confirm_->getContentSize();
    eng::Random& rnd = eng::Random::instance();
    // One random point for the whole shot, so the bursts of both kinds open together.
    const eng::Vec2 at(rnd.uniform() * vs.width, rnd.uniform() * vs.height);
    for (const Burst& b : bursts_)
        if (eng::Particles* p = eng::Particles::createWithConfig(b.config, b.texture)) {
            p->setDuration(b.seconds);
            p->setScale(0.5f);
            p->setPosition(at);
            // A fresh emitter is made for each burst on every shot; without this the finished ones
            // would pile up on the layer.
            p->setAutoRemoveOnFinish(true);
            confirm_->addChild(p, 5);
        }
}

void DailyRewardBoard::grant() {
    int number = 0;
    std::string type;
    // Makes the actual claim and fills in the amount and the type. On any other result the board
    // closes without a receipt.
    if (Purchases().claimDailyReward(&number, &type) != PurchaseResult::Done) {
        buttonConfirmDailyRewardHandle();
        return;
    }
    host_.refreshBars();
    if (!confirm_) {
        buttonConfirmDailyRewardHandle();
        return;
    }
    const eng::Size vs = confirm_->getContentSize();
    const float W = vs.width, H = vs.height;
    eng::Node* popup = BoardKit::frame(std::string(kDir) + "popup_confirm.png", {600, 400}, kWho);
    BoardKit::fitHeight(popup, 0.35f * H);
    popup->setAnchorPoint({0.5f, 0.5f});
    popup->setPosition(W / 2, H / 2);
    confirm_->addChild(popup, 1);
    const eng::Size ps = popup->getContentSize();
    // Any type not named here gets the diamond icon.
    const char* icon = type == "gold"        ? "UI/UI_main_menu/ItemBoard/icon_money_small.png"
                       : type == "play_turn" ? "UI/UI_main_menu/TopMenu/icon_life.png"
                       : type == "item_bird" ? "UI/UI_main_menu/ItemBoard/item2_bird.png"
                                             : "UI/UI_main_menu/ShopBoard/icon_diamond.png";
    if (eng::Sprite* i = BoardKit::sprite(icon, kWho)) {
        BoardKit::fitHeight(i, 0.3f * ps.height);
        i->setPosition(0.38f * ps.width, 0.58f * ps.height);
        popup->addChild(i);
    }
    if (auto* n =
            BoardKit::figure(" x " + BoardKit::number(number), BoardKit::kNormalFont, 0.2f * ps.height)) {
        n->setAnchorPoint({0, 0.5f});
        n->setPosition(0.48f * ps.width, 0.58f * ps.height);
        popup->addChild(n);
    }
    if (auto* t = BoardKit::text("Tap to continue", "fonts/arial.ttf", 32, {144, 32, 12, 255})) {
        // Shrinks the text but never enlarges it: on a popup 400 high the limit is 48, and a text
        // 38 high stays at 38.
        BoardKit::fitHeight(t, std::min(0.12f * ps.height, t->getContentSize().height));
        t->setPosition(ps.width / 2, 0.2f * ps.height);
        popup->addChild(t);
    }
    receipt_ = BoardKit::button(
        std::string(kDir) + "recevive_on.png", "", {W, H}, [this] { buttonConfirmDailyRewardHandle(); },
        kWho);
    const eng::Size rs = receipt_->getContentSize();
    // Stretches the button over the whole layer, each axis by its own factor: a picture 160 wide
    // on a layer 1280 wide gets 8. An empty size would divide by zero.
    if (rs.width > 0 && rs.height > 0) receipt_->setScale(W / rs.width, H / rs.height);
    receipt_->setOpacity(0);
    if (eng::Sprite* s = receipt_->getRendererNormal()) s->setOpacity(0);
    if (eng::Sprite* s = receipt_->getRendererClicked()) s->setOpacity(0);
    receipt_->setPosition(W / 2, H / 2);
    // Above the popup at 1 and the fireworks at 5, so that a tap anywhere reaches it.
    confirm_->addChild(receipt_, 10);
    receiptKey_ = KeyTarget::create(receipt_, "receipt", [this] { buttonConfirmDailyRewardHandle(); });
    host_.boardKeysChanged();
}

// Closes the board, from the receipt or straight from grant(). The pointers are cleared before
// onDone_ runs, so the callback already sees isShown() false, and a second tap or key press stops
// at the first line.
void DailyRewardBoard::buttonConfirmDailyRewardHandle() {
    if (!board_) return;
    board_ = nullptr;
    tiles_.clear();
    blinking_ = claimMark_ = nullptr;
    claim_ = nullptr;
    // The button stays in the tree until the layer is emptied below, so it must stop answering
    // now.
    if (receipt_) receipt_->setTouchEnabled(false);
    receipt_ = nullptr;
    claimKey_ = receiptKey_ = nullptr;
    host_.refreshBars();
    if (onDone_) onDone_();
    host_.hideBlurScreen();
    host_.boardKeysChanged();
    if (confirm_) {
        confirm_->unschedule(kFireworks);
        confirm_->setVisible(false);
        // The action captures the layer, not this object, so it needs none of the board's state
        // when it runs.
        eng::Node* c = confirm_;
        // Emptied once the tap that got here is over.
        c->runAction(eng::Sequence::create(eng::DelayTime::create(0), eng::CallFunc::create([c] {
                                               c->removeAllChildrenWithCleanup(true);
                                           })));
    }
}

}  // namespace game
