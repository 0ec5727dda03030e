/*
 * Builds the shop's board, tabs and entries from the pack catalogue and carries a chosen entry
 * through to its purchase. A tap on an entry comes in through selectedItemEvent, a key press goes
 * straight to chooseEntry; askToConfirm then shows the dialog, buttonConfirmHandle closes it, and
 * on a yes the current tab's buy handler pays and hands the result to answerPackPurchase. Whether
 * the shop is open is read from the shade's visibility, and confirmOpen_ blocks choosing while the
 * dialog is up. An entry's position in the list is its pack index, and a pack must be read from
 * the catalogue before its getters are asked.
 */
#include "game/menus/boards/ShopBoard.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/sched/Actions.h"
#include "engine/tmx/TiledMap.h"
#include "engine/tmx/TmxParser.h"
#include "engine/ui/Button.h"
#include "game/data/AudioManager.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/JSonMenuManager.h"
#include "game/data/Purchases.h"
#include "game/data/RefManager.h"
#include "game/hud/KeyTarget.h"
#include "game/hud/Twinkle.h"
#include "game/menus/boards/BoardHost.h"
#include "game/menus/boards/BoardKit.h"
#include "game/services/GAHelper.h"

namespace game {

namespace {
constexpr const char* kWho = "shop";
constexpr float kPressScale = 0.9f, kPressSeconds = 0.05f;
}  // namespace

ShopBoard::ShopBoard(BoardHost& host, eng::Node* shade, eng::Node* layer, eng::Node* confirm)
    : host_(host), shade_(shade), layer_(layer), confirm_(confirm) {
    // The packs' maps and their pictures are read now, not at the tap that
    // opens the shop.
    JSonMenuManager* catalogue = JSonMenuManager::getInstance();
    // A negative count would turn into a huge size in the casts below, so it is held at zero.
    const int packs = std::max(0, catalogue->getNumberGoldPack());
    goldMaps_.resize(static_cast<size_t>(packs));
    // Shares its index with goldMaps_. A pack with no file, or whose file fails to load, keeps
    // false here, and buildGoldEntries then makes its entry without a picture.
    goldMapRead_.assign(static_cast<size_t>(packs), false);
    for (int i = 0; i < packs; ++i) {
        catalogue->readGoldPack(i);
        const std::string file = catalogue->getIconGoldPackPath();
        if (file.empty()) continue;
        std::string error;
        if (!eng::TmxParser::loadFile(file, goldMaps_[static_cast<size_t>(i)], error)) {
            eng::logError("shop: gold pack " + BoardKit::number(i + 1) + ": " + error);
            continue;
        }
        goldMapRead_[static_cast<size_t>(i)] = true;
        // The first map built loads its tileset pictures into the cache.
        eng::TiledMap::createWithData(goldMaps_[static_cast<size_t>(i)]);
    }
}

bool ShopBoard::isOpen() const {
    return shade_ && shade_->isVisible();
}

// The tab and close pointers are null once a closed shop has been emptied, so a caller must expect
// null for known names too. OK and cancel are also gated by confirmOpen_.
eng::Button* ShopBoard::findButton(const char* name) const {
    const std::string n = name;
    if (n == "gold") return goldTab_;
    if (n == "energy") return energyTab_;
    if (n == "close") return close_;
    if (n == "ok") return confirmOpen_ ? ok_ : nullptr;
    if (n == "cancel") return confirmOpen_ ? cancel_ : nullptr;
    return nullptr;
}

// keys_ is cleared by the next build, not by closing, so the open check is what withdraws the keys
// as soon as the shade is hidden.
std::vector<eng::MenuItem*> ShopBoard::keyItems() const {
    return isOpen() ? keys_ : std::vector<eng::MenuItem*>{};
}

std::vector<eng::MenuItem*> ShopBoard::confirmKeyItems() const {
    return confirmOpen_ ? confirmKeys_ : std::vector<eng::MenuItem*>{};
}

// The index counts within the current tab, so the same number means another pack after a tab
// switch. Reading the price also moves the catalogue to that pack.
int ShopBoard::priceOf(int index) const {
    JSonMenuManager* catalogue = JSonMenuManager::getInstance();
    if (shopTab_ == kEnergyTab) {
        catalogue->readEnergyPack(index);
        return catalogue->getEnergyPackDiamondPrice();
    }
    catalogue->readGoldPack(index);
    return catalogue->getCoinPackDiamondPrice();
}

void ShopBoard::initShopBoard(int tab) {
    if (!layer_ || !shade_) return;
    // Must be taken before the shade is shown below, since isOpen reads the shade. It separates a
    // first opening, which disables what lies under the board and grows the layer, from a tab
    // switch, which does neither.
    const bool opening = !isOpen();
    if (opening) host_.setUnderBoardEnabled(false);
    // Any value but kEnergyTab opens the gold tab: 1, for instance, becomes kGoldTab.
    shopTab_ = tab == kEnergyTab ? kEnergyTab : kGoldTab;
    // Outdates the number held by an earlier close, so its callback will not empty the board built
    // here.
    ++openings_;
    layer_->stopAllActions();
    layer_->removeAllChildrenWithCleanup(true);
    // The nodes behind these pointers have just been removed from the layer. They are nulled at
    // once because setShopTouch and the handlers test them before use.
    list_ = nullptr;
    goldTab_ = energyTab_ = close_ = nullptr;
    keys_.clear();
    shade_->setVisible(true);

    const eng::Size vs = layer_->getContentSize();
    const float W = vs.width, H = vs.height;
    const std::string dir = kDir;
    eng::Node* board = BoardKit::frame(dir + "board_shop.png", {1152, 576}, kWho);
    const eng::Size bs = board->getContentSize();
    // Width and height are scaled separately to fill 0.9 W by 0.8 H. On a 1280 by 720 layer that
    // is 1152 by 576, so a picture of that size keeps scale 1. An empty size is skipped to avoid
    // dividing by zero.
    if (bs.width > 0 && bs.height > 0) board->setScale(0.9f * W / bs.width, 0.8f * H / bs.height);
    board->setAnchorPoint({0.5f, 0});
    board->setPosition(0.5f * W, 0.05f * H);
    layer_->addChild(board);

    list_ = eng::ListView::create();
    list_->setDirection(eng::ScrollView::Direction::Horizontal);
    list_->setContentSize({0.8f * W, 0.6f * H});
    list_->setPosition(0.1f * W, 0.11f * H);
    list_->setBounceEnabled(true);
    list_->setScrollBarEnabled(false);
    list_->setSwallowTouches(true);
    list_->setItemsMargin(0.015f * W);
    list_->addEventListener([this](eng::Ref* s, eng::ScrollView::EventType t) { scrollShopHandle(s, t); });
    list_->addItemEventListener([this](eng::Ref* s, eng::ListView::EventType t) { selectedItemEvent(s, t); });
    layer_->addChild(list_, 1);

    // The two tabs over the board's top edge, the close button at its corner.
    const float tabH = 0.1f * H, boardTop = 0.85f * H;
    // Makes one tab. The button and its key share the same choose action, so both rebuild the shop
    // on that tab. The comparison lights the tab whose kind matches shopTab_.
    auto tabButton = [&](bool energy, float x) {
        const char* stem = energy ? "tab_energy_" : "tab_gold_";
        const bool on = (shopTab_ == kEnergyTab) == energy;
        const int target = energy ? kEnergyTab : kGoldTab;
        auto choose = [this, target] {
            AudioManager::playSound(BoardKit::kClick);
            initShopBoard(target);
        };
        eng::Button* b = BoardKit::button(dir + stem + (on ? "on.png" : "off.png"), dir + stem + "on.png",
                                          {260, 90}, choose, kWho);
        BoardKit::fitHeight(b, tabH);
        b->setPosition(x, boardTop - 0.2f * tabH);
        layer_->addChild(b, 2);
        if (KeyTarget* key = KeyTarget::create(b, energy ? "tab energy" : "tab gold", choose))
            keys_.push_back(key);
        return b;
    };
    energyTab_ = tabButton(true, 0.2f * W);
    goldTab_ = tabButton(false, 0.2f * W + 3.0f * tabH);
    close_ = BoardKit::button(
        dir + "btn_close_shop.png", "", {90, 90}, [this] { buttonCloseShopHandle(); }, kWho);
    BoardKit::fitHeight(close_, 0.11f * H);
    close_->setPosition(0.94f * W, boardTop - 0.01f * H);
    layer_->addChild(close_, 2);
    if (KeyTarget* key = KeyTarget::create(close_, "close", [this] { buttonCloseShopHandle(); }))
        keys_.push_back(key);

    if (shopTab_ == kEnergyTab)
        buildEnergyEntries();
    else
        buildGoldEntries();
    // The entries answer Enter as a tap, while the list takes taps.
    const std::vector<eng::Node*>& entries = list_->getItems();
    // The index is copied into the key's action and stands for the pack, so entries must be added
    // in catalogue order. The last argument is tested against the live list and dialog state, not
    // the state at build time.
    for (size_t i = 0; i < entries.size(); ++i) {
        const int index = static_cast<int>(i);
        if (KeyTarget* key = KeyTarget::create(
                entries[i], "entry " + BoardKit::number(index), [this, index] { chooseEntry(index); },
                [this] { return list_ && list_->isTouchEnabled() && !confirmOpen_; }))
            keys_.push_back(key);
    }

    if (opening) {
        layer_->setScale(0);
        layer_->runAction(eng::ScaleTo::create(kGrowSeconds, 1));
    } else {
        // A tab switch during the opening growth has stopped that action partway, so full size is
        // set directly.
        layer_->setScale(1);
    }
    // If the board is rebuilt while the dialog is up, the new list and buttons start untouchable,
    // like the ones they replace.
    setShopTouch(!confirmOpen_);
    host_.boardKeysChanged();
}

// Lays out one entry from bottom to top: price plate, amount, picture. The picture may be null, in
// which case the entry keeps its size and shows the amount and price alone. All measures are
// fractions of the entry, which must stay lower than the list's 0.6 H.
eng::Node* ShopBoard::priceEntry(eng::Node* picture, const std::string& amount, const char* amountFont,
                                 int price) {
    const float W = layer_->getContentSize().width, H = layer_->getContentSize().height;
    const std::string dir = kDir;
    // Four entries fill the list's width.
    const float ew = std::min(0.185f * W, 0.5f * H), eh = 0.56f * H;
    eng::Node* entry = eng::Node::create();
    entry->setContentSize({ew, eh});
    entry->setAnchorPoint({0.5f, 0.5f});
    if (picture) {
        BoardKit::fitInside(picture, 0.95f * ew, 0.66f * eh);
        picture->setAnchorPoint({0.5f, 0.5f});
        picture->setPosition(ew / 2, 0.62f * eh);
        entry->addChild(picture);
    }
    if (eng::BitmapText* a = BoardKit::figure(amount, amountFont, 0.1f * eh)) {
        a->setPosition(ew / 2, 0.27f * eh);
        BoardKit::fitWidth(a, 0.9f * ew);
        entry->addChild(a, 1);
    }
    eng::Node* plate = BoardKit::frame(dir + "btn_price.png", {220, 70}, kWho);
    BoardKit::fitInside(plate, 0.9f * ew, 0.15f * eh);
    plate->setPosition(ew / 2, 0.09f * eh);
    entry->addChild(plate);
    // The gem and the price are placed in the plate's own content size and added as its children,
    // so they follow whatever scale the plate was given.
    const eng::Size ps = plate->getContentSize();
    if (eng::Sprite* gem = BoardKit::sprite(dir + "icon_diamond.png", kWho)) {
        BoardKit::fitHeight(gem, 0.7f * ps.height);
        gem->setPosition(0.25f * ps.width, ps.height / 2);
        plate->addChild(gem);
    }
    if (eng::BitmapText* p =
            BoardKit::figure(BoardKit::number(price), BoardKit::kLifeFont, 0.55f * ps.height)) {
        p->setPosition(0.6f * ps.width, ps.height / 2);
        BoardKit::fitWidth(p, 0.5f * ps.width);
        plate->addChild(p);
    }
    return entry;
}

// Adds one entry per gold pack, drawing the picture from the map kept by the constructor. The size
// check covers a pack count larger than the one seen then.
void ShopBoard::buildGoldEntries() {
    JSonMenuManager* catalogue = JSonMenuManager::getInstance();
    for (int i = 0; i < catalogue->getNumberGoldPack(); ++i) {
        catalogue->readGoldPack(i);
        const int gold = catalogue->getCoinPackNumberGold(), price = catalogue->getCoinPackDiamondPrice();
        eng::Node* picture = nullptr;
        if (static_cast<size_t>(i) < goldMaps_.size() && goldMapRead_[static_cast<size_t>(i)]) {
            if (eng::TiledMap* map = eng::TiledMap::createWithData(goldMaps_[static_cast<size_t>(i)])) {
                picture = map;
                // Sparkles at the map's marked points (loadTwinkle).
                const eng::Size ms = map->getContentSize();
                if (const eng::TiledObjectGroup* g = map->getObjectGroup("Twinkle"))
                    for (const eng::Props& o : g->getObjects())
                        if (Twinkle* t = Twinkle::create()) {
                            const float th = t->getContentSize().height;
                            const float r = eng::Random::instance().range(0.15f, 0.25f);
                            // Sizes the sparkle relative to the map, at 15 to 25 percent of its
                            // height. With a map 200 high, a sparkle 50 high and r = 0.2 the scale
                            // is 200 / 50 * 0.2 = 0.8, which shows it 40 high.
                            if (th > 0) t->setScale(ms.height / th * r);
                            t->setPosition(o.getFloat("x"), o.getFloat("y"));
                            map->addChild(t, 5);
                        }
            }
        }
        list_->pushBackCustomItem(priceEntry(picture, BoardKit::number(gold), BoardKit::kCoinFont, price));
    }
}

// Works like buildGoldEntries, but with a plain sprite for the picture and the amount written as a
// multiplier, such as x5 for five lives.
void ShopBoard::buildEnergyEntries() {
    JSonMenuManager* catalogue = JSonMenuManager::getInstance();
    for (int i = 0; i < catalogue->getNumberEnergyPack(); ++i) {
        catalogue->readEnergyPack(i);
        const int lives = catalogue->getEnergyPackNumberEnergy(),
                  price = catalogue->getEnergyPackDiamondPrice();
        eng::Node* picture = BoardKit::sprite(catalogue->getIconEnergyPackPath(), kWho);
        list_->pushBackCustomItem(
            priceEntry(picture, "x" + BoardKit::number(lives), BoardKit::kLifeFont, price));
    }
}

void ShopBoard::selectedItemEvent(eng::Ref*, eng::ListView::EventType type) {
    if (!list_ || confirmOpen_) return;
    const long index = list_->getCurSelectedIndex();
    // The index is negative when nothing is selected. It is raised to 0 just for the lookup,
    // because a negative number cast to size_t would be huge; the next line then rejects it.
    eng::Node* entry = list_->getItem(static_cast<size_t>(std::max(0L, index)));
    if (index < 0 || !entry) return;
    if (type == eng::ListView::EventType::OnSelectedItemStart) {
        entry->runAction(eng::ScaleTo::create(kPressSeconds, kPressScale));
        return;
    }
    // An event other than the start counts as the release: the entry returns to full size and is
    // chosen.
    entry->runAction(eng::ScaleTo::create(kPressSeconds, 1));
    chooseEntry(static_cast<int>(index));
}

// Both taps and keys end here, so the guards are repeated for the key path. Holding exactly the
// price is enough: with 50 diamonds a pack of 50 goes on to the dialog, one of 51 shows the toast.
void ShopBoard::chooseEntry(int i) {
    if (!list_ || confirmOpen_ || i < 0) return;
    // The second tap of a double tap on OK lands here once the dialog is
    // gone: it must not ask again.
    if (host_.isPurchaseSettling()) return;
    if (RefManager::getInstance()->getDiamond() < priceOf(i)) {
        host_.showBoardToast(
            JSonHeroManager::getInstance()->getNotifyAtX(kNotEnoughDiamondsNotice, host_.boardLanguage()),
            kToastSeconds);
        return;
    }
    askToConfirm(i);
}

void ShopBoard::askToConfirm(int index) {
    if (!confirm_) return;
    // Set before the dialog is built, so that the emptying planned by an earlier dialog finds it
    // true and leaves the new content alone.
    confirmOpen_ = true;
    setShopTouch(false);
    // A dialog closed just before may still have its nodes here, because their removal is put off
    // by buttonConfirmHandle.
    confirm_->removeAllChildrenWithCleanup(true);
    confirm_->setVisible(true);
    const float W = layer_->getContentSize().width, H = layer_->getContentSize().height;
    const std::string dir = kDir;
    eng::Node* dialog = BoardKit::frame(dir + "confirm_dialog.png", {640, 400}, kWho);
    BoardKit::fitHeight(dialog, 0.6f * H);
    // Applied after the height so that a narrow layer can still limit the width.
    BoardKit::fitWidth(dialog, 0.9f * W);
    dialog->setAnchorPoint({0.5f, 0.5f});
    dialog->setPosition(W / 2, H / 2);
    confirm_->addChild(dialog);
    const eng::Size ds = dialog->getContentSize();

    const std::string question =
        JSonHeroManager::getInstance()->getNotifyAtX(kConfirmNotice, host_.boardLanguage());
    if (auto* q = BoardKit::text(question, BoardKit::kTextFont, 0.1f * ds.height, {60, 30, 10, 255})) {
        q->setMaxLineWidth(0.8f * ds.width);
        q->setHorizontalAlignment(eng::TextHAlign::Center);
        q->setPosition(ds.width / 2, 0.64f * ds.height);
        dialog->addChild(q);
    }
    // An empty node that centres the price line: the gem sits left of its origin and the number,
    // anchored at its left edge, grows to the right.
    eng::Node* cost = eng::Node::create();
    cost->setPosition(ds.width / 2, 0.42f * ds.height);
    dialog->addChild(cost);
    if (eng::Sprite* gem = BoardKit::sprite(dir + "icon_diamond.png", kWho)) {
        BoardKit::fitHeight(gem, 0.13f * ds.height);
        gem->setPosition(-0.08f * ds.width, 0);
        cost->addChild(gem);
    }
    if (auto* p =
            BoardKit::figure(BoardKit::number(priceOf(index)), BoardKit::kDiamondFont, 0.13f * ds.height)) {
        p->setAnchorPoint({0, 0.5f});
        p->setPosition(-0.02f * ds.width, 0);
        cost->addChild(p);
    }
    // The host may refuse the tap, and then the dialog stays open with nothing paid. The index is
    // copied, so OK pays for the entry the dialog was opened for.
    auto pay = [this, index] {
        if (host_.acceptPurchaseTap("shop")) buttonConfirmHandle(true, index);
    };
    auto dismiss = [this, index] { buttonConfirmHandle(false, index); };
    ok_ = BoardKit::button(dir + "btn_ok.png", "", {200, 80}, pay, kWho);
    BoardKit::fitHeight(ok_, 0.2f * ds.height);
    ok_->setPosition(ds.width / 2, 0.18f * ds.height);
    dialog->addChild(ok_);
    cancel_ = BoardKit::button(dir + "btn_close_shop.png", "", {90, 90}, dismiss, kWho);
    BoardKit::fitHeight(cancel_, 0.2f * ds.height);
    cancel_->setPosition(0.95f * ds.width, 0.93f * ds.height);
    dialog->addChild(cancel_);
    confirmKeys_.clear();
    if (KeyTarget* key = KeyTarget::create(ok_, "ok", pay)) confirmKeys_.push_back(key);
    if (KeyTarget* key = KeyTarget::create(cancel_, "cancel", dismiss)) confirmKeys_.push_back(key);
    host_.boardKeysChanged();
}

void ShopBoard::buttonConfirmHandle(bool confirmed, int index) {
    // The dialog goes before anything is paid: a second tap on OK finds
    // nothing to press.
    if (!confirmOpen_) return;
    confirmOpen_ = false;
    if (ok_) ok_->setTouchEnabled(false);
    if (cancel_) cancel_->setTouchEnabled(false);
    ok_ = cancel_ = nullptr;
    confirmKeys_.clear();
    if (confirm_) confirm_->setVisible(false);
    AudioManager::playSound(BoardKit::kClick);
    // The index alone does not say which kind of pack it is; shopTab_ decides.
    if (confirmed) {
        if (shopTab_ == kEnergyTab)
            buttonBuyLifeHandle(index);
        else
            buttonBuyCoinHandle(index);
    }
    if (confirm_) {
        eng::Node* c = confirm_;
        // Emptied after the tap that closed it has finished with its button.
        c->runAction(eng::Sequence::create(eng::DelayTime::create(0), eng::CallFunc::create([this, c] {
                                               // The flag is tested again when the action runs,
                                               // since another dialog may have been opened in the
                                               // meantime.
                                               if (!confirmOpen_) c->removeAllChildrenWithCleanup(true);
                                           })));
    }
    setShopTouch(true);
    host_.boardKeysChanged();
}

void ShopBoard::buttonBuyCoinHandle(int index) {
    AudioManager::playSound(BoardKit::kClick);
    answerPackPurchase(Purchases().buyGoldPack(index), "Coin", index);
}

void ShopBoard::buttonBuyLifeHandle(int index) {
    AudioManager::playSound(BoardKit::kClick);
    answerPackPurchase(Purchases().buyEnergyPack(index), "Life", index);
}

// Logs and refreshes the bars on success, with packs counted from 1, so index 0 is logged as "Pack
// 1". A shortage shows the same toast as chooseEntry; other results change nothing on screen.
void ShopBoard::answerPackPurchase(PurchaseResult result, const char* event, int index) {
    if (result == PurchaseResult::Done) {
        GAHelper::getInstance()->logEvent(event, "Buy", "Pack " + BoardKit::number(index + 1), 1);
        host_.refreshBars();
    } else if (result == PurchaseResult::NotEnoughDiamonds) {
        host_.showBoardToast(
            JSonHeroManager::getInstance()->getNotifyAtX(kNotEnoughDiamondsNotice, host_.boardLanguage()),
            kToastSeconds);
    }
}

// Scrolling means the touch became a drag, so the entry shrunk at its start is brought back to
// full size without being chosen.
void ShopBoard::scrollShopHandle(eng::Ref*, eng::ScrollView::EventType type) {
    if (type != eng::ScrollView::EventType::Scrolling || !list_) return;
    const long index = list_->getCurSelectedIndex();
    if (index >= 0)
        if (eng::Node* entry = list_->getItem(static_cast<size_t>(index)))
            entry->runAction(eng::ScaleTo::create(kPressSeconds, 1));
    BoardKit::countShopScroll();
}

void ShopBoard::setShopTouch(bool on) {
    if (list_) list_->setTouchEnabled(on);
    for (eng::Button* b : {goldTab_, energyTab_, close_})
        if (b) b->setTouchEnabled(on);
}

void ShopBoard::buttonCloseShopHandle() {
    if (!isOpen()) return;
    // Dismisses an open dialog first. The 0 is a filler, as the index is not used without a
    // confirmation. This call turns shop touch back on, so it has to come before the line that
    // turns it off.
    if (confirmOpen_) buttonConfirmHandle(false, 0);
    setShopTouch(false);
    AudioManager::playSound(BoardKit::kClick);
    // From here isOpen is false although the layer is still shrinking, so a second close returns
    // early and an opening counts as a new one.
    shade_->setVisible(false);
    host_.setUnderBoardEnabled(true);
    host_.boardKeysChanged();
    // Closing takes a number as well. If opening made it 1, this close holds 2; a reopening during
    // the shrink makes it 3, and the callback sees the difference and leaves the new board in
    // place.
    const uint64_t closing = ++openings_;
    eng::Node* layer = layer_;
    layer->stopAllActions();
    layer->runAction(eng::Sequence::create(eng::ScaleTo::create(kGrowSeconds, 0),
                                           eng::CallFunc::create([this, layer, closing] {
                                               // A shop opened again meanwhile stays.
                                               if (openings_ != closing) return;
                                               list_ = nullptr;
                                               goldTab_ = energyTab_ = close_ = nullptr;
                                               layer->removeAllChildrenWithCleanup(true);
                                           })));
}

}  // namespace game
