/*
 * Builds a scrolling list of items and sells them one at a time. Each row is made with both its
 * faces, the price with the buy button and the max mark with the count, and showOwned picks the
 * visible one from the profile's count. Taps and keys meet in buyItemHandle, pass the host's check
 * and reach buttonBuyItemHandle, which leaves the payment to Purchases. A purchase updates its own
 * row in place, without a rebuild, so the list keeps its scroll position.
 */
#include "game/menus/boards/ItemBoard.h"

#include <algorithm>

#include "engine/render/BitmapText.h"
#include "engine/ui/Button.h"
#include "game/data/AudioManager.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/JSonMenuManager.h"
#include "game/data/Purchases.h"
#include "game/data/RefManager.h"
#include "game/hud/KeyTarget.h"
#include "game/menus/boards/BoardHost.h"
#include "game/menus/boards/BoardKit.h"
#include "game/services/GAHelper.h"

namespace game {

namespace {
constexpr const char* kWho = "item board";
}  // namespace

ItemBoard::ItemBoard(BoardHost& host, eng::Node* layer) : host_(host), layer_(layer) {}

// Maps the row index to the profile's separate counters. The order of the cases has to match the
// catalogue's item order and kAnalyticsNames, because the same index is used for all of them.
int ItemBoard::owned(int item) {
    const RefManager* p = RefManager::getInstance();
    switch (item) {
        case 0:
            return p->getNumberItemHealth();
        case 1:
            return p->getNumberItemBird();
        case 2:
            return p->getNumberItemMagnet();
        case 3:
            return p->getNumberItemDoubleGold();
        case 4:
            return p->getNumberItemCoolDown();
        default:
            return 0;
    }
}

void ItemBoard::initItemBoard() {
    if (!layer_) return;
    layer_->removeAllChildrenWithCleanup(true);
    // The nodes behind these pointers have just been removed from the layer, so they are dropped
    // before anything can reach them. The buttons and listeners made below capture this, so the
    // board object has to live as long as they do.
    scroll_ = nullptr;
    rows_ = {};
    keys_.clear();
    // The layer is half the menu wide, so W is the full menu width, and 0.25 W below is the middle
    // of the layer.
    const float W = layer_->getContentSize().width / 0.5f, H = layer_->getContentSize().height;
    const std::string dir = kDir;
    eng::Node* board = BoardKit::frame(dir + "board_item.png", {640, 468}, kWho);
    const eng::Size bs = board->getContentSize();
    // Between the top bar and the bottom bar, inside half the width.
    const float top = 0.89f * H, bottom = 0.27f * H;
    // The space between the bars is the tighter limit in height: with H at 1000 it is 890 - 270 =
    // 620, against 650. The board is scaled as a whole, so whatever is placed on it is measured in
    // the picture's own unscaled size, bs.
    BoardKit::fitInside(board, std::min(0.5f * W, 0.46f * W), std::min(0.65f * H, top - bottom));
    board->setAnchorPoint({0.5f, 0.5f});
    board->setPosition(0.25f * W, (top + bottom) / 2);
    layer_->addChild(board);

    // Three of the five rows show at a time.
    const eng::Size view{0.8f * bs.width, 0.7f * bs.height};
    scroll_ = eng::ScrollView::create();
    scroll_->setDirection(eng::ScrollView::Direction::Vertical);
    scroll_->setContentSize(view);
    scroll_->setInnerContainerSize({view.width, view.height * 5.0f / 3.0f});
    scroll_->setBounceEnabled(true);
    scroll_->setScrollBarEnabled(false);
    scroll_->setPosition(0.1f * bs.width, 0.13f * bs.height);
    scroll_->addEventListener([this](eng::Ref* s, eng::ScrollView::EventType t) { scrollSlideHandle(s, t); });
    board->addChild(scroll_);

    const int language = host_.boardLanguage();
    JSonMenuManager* catalogue = JSonMenuManager::getInstance();
    const float rh = view.height / 3.0f, vw = view.width;
    const eng::Color4B black{0, 0, 0, 255};
    for (int i = 0; i < kItems; ++i) {
        // Loads item i into the catalogue; the name, description, icon and price getters below
        // take no index and answer for the item read last.
        catalogue->readItem(language, i);
        Row& r = rows_[static_cast<size_t>(i)];
        eng::Node* rowNode = eng::Node::create();
        rowNode->setContentSize({vw, rh});
        // Positions count from the bottom, so item 0 gets the highest one. With a view 300 high,
        // rows are 100 and the inner container 500: item 0 stands at 400 and item 4 at 0.
        rowNode->setPosition(0, (kItems - 1 - i) * rh);
        scroll_->addChild(rowNode);

        const float iconX = 0.11f * vw;
        if (eng::Sprite* icon = BoardKit::sprite(catalogue->getItemIconFilePath(), kWho)) {
            BoardKit::fitHeight(icon, 0.9f * 0.8f * rh);
            icon->setPosition(iconX, 0.5f * rh);
            rowNode->addChild(icon);
        }
        r.badge = BoardKit::frame(dir + "red_circle.png", {48, 48}, kWho);
        BoardKit::fitHeight(r.badge, 0.32f * rh);
        r.badge->setPosition(iconX + 0.3f * rh, 0.76f * rh);
        rowNode->addChild(r.badge, 2);
        const eng::Size cs = r.badge->getContentSize();
        if ((r.count = BoardKit::figure(BoardKit::number(owned(i)), BoardKit::kLifeFont, 0.6f * cs.height))) {
            r.count->setPosition(cs.width / 2, cs.height / 2);
            r.badge->addChild(r.count);
        }

        const float textX = 0.24f * vw, textW = 0.5f * vw;
        if (auto* name = BoardKit::text(catalogue->getItemName(), BoardKit::kNameFont, 0.24f * rh, black)) {
            name->setAnchorPoint({0, 0.5f});
            name->setPosition(textX, 0.72f * rh);
            BoardKit::fitWidth(name, textW);
            rowNode->addChild(name);
        }
        if (auto* about =
                BoardKit::text(catalogue->getItemDescription(), BoardKit::kTextFont, 0.17f * rh, black)) {
            about->setMaxLineWidth(textW);
            // A longer translation wraps to more lines: it shrinks to stay
            // above the row's divider.
            const float room = 0.5f * rh, tall = about->getContentSize().height;
            // With rh at 100 the room is 50: a text 80 tall gets scale 0.625 and, hung from 55,
            // ends at 5.
            if (tall > room) about->setScale(room / tall);
            about->setAnchorPoint({0, 1});
            about->setPosition(textX, 0.55f * rh);
            rowNode->addChild(about);
        }

        // The price over the buy button, or the max mark once one is owned.
        const float sideX = 0.87f * vw;
        r.price = eng::Node::create();
        r.price->setPosition(sideX, 0.76f * rh);
        rowNode->addChild(r.price);
        eng::BitmapText* cost =
            BoardKit::figure(BoardKit::number(catalogue->getItemPrice()), BoardKit::kCoinFont, 0.26f * rh);
        float costW = 0;
        if (cost) {
            costW = cost->getContentSize().width * cost->getScaleX();
            cost->setAnchorPoint({0, 0.5f});
            r.price->addChild(cost);
        }
        if (eng::Sprite* coin = BoardKit::sprite(dir + "icon_money_small.png", kWho)) {
            BoardKit::fitHeight(coin, 0.22f * rh);
            const float cw = coin->getContentSize().width * coin->getScaleX();
            // Centres coin and figure as one group on the price node. With a figure 60 wide and a
            // coin 20 wide the group starts at -40, the coin's middle is at -30 and the figure
            // begins at -20 plus a small gap.
            coin->setPosition(-(costW + cw) / 2 + cw / 2, 0);
            if (cost) cost->setPosition(-(costW + cw) / 2 + cw + 0.02f * rh, 0);
            r.price->addChild(coin);
        }
        // No callback is given here: the touch listener below does the buying, since it needs the
        // touch type.
        r.buy = BoardKit::button(dir + "btn_buy_1.png", dir + "btn_buy_2.png", {180, 76}, nullptr, kWho);
        BoardKit::fitHeight(r.buy, 0.36f * rh);
        r.buy->setPosition(sideX, 0.36f * rh);
        r.buy->setSwallowTouches(true);
        r.buy->addTouchEventListener(
            [this, i](eng::Ref* s, eng::Widget::TouchEventType t) { buyItemHandle(s, t, i); });
        BoardKit::pulse(r.buy, 1.1f);
        rowNode->addChild(r.buy, 1);
        // The key takes the same path as a finger by sending a finished touch, so the host's
        // purchase check applies to it too.
        if (KeyTarget* key = KeyTarget::create(r.buy, "buy " + BoardKit::number(i), [this, i] {
                buyItemHandle(nullptr, eng::Widget::TouchEventType::Ended, i);
            }))
            keys_.push_back(key);
        r.maxMark = BoardKit::frame(dir + "icon_max.png", {120, 60}, kWho);
        BoardKit::fitHeight(r.maxMark, 0.3f * rh);
        r.maxMark->setPosition(sideX, 0.5f * rh);
        rowNode->addChild(r.maxMark);
        showOwned(i, owned(i));

        if (i > 0)
            if (eng::Sprite* line = BoardKit::sprite("UI/UI_main_menu/line.png", kWho)) {
                // Stretched in width only, to span the row. The lower bound of 1 keeps a picture
                // without width from causing a division by zero.
                line->setScale(vw / std::max(1.0f, line->getContentSize().width), 1);
                line->setPosition(vw / 2, rh);
                rowNode->addChild(line);
            }
    }
    scroll_->jumpToTop();
    // The new buttons know nothing of an earlier setTouchEnabled(false), so the remembered state
    // is applied again; otherwise a rebuild under an overlay would make them live.
    setTouchEnabled(touchOn_);
    // Told last, when keys_ holds the new targets and no longer the removed ones.
    host_.boardKeysChanged();
}

// Each pointer is tested because a figure may not have been made, and before the first build the
// whole row is null.
void ItemBoard::showOwned(int item, int count) {
    Row& r = rows_[static_cast<size_t>(item)];
    const bool has = count > 0;
    if (r.count) r.count->setString(BoardKit::number(count));
    if (r.badge) r.badge->setVisible(has);
    if (r.maxMark) r.maxMark->setVisible(has);
    if (r.buy) r.buy->setVisible(!has);
    if (r.price) r.price->setVisible(!has);
}

void ItemBoard::buyItemHandle(eng::Ref*, eng::Widget::TouchEventType type, int item) {
    if (type != eng::Widget::TouchEventType::Ended) return;
    if (host_.acceptPurchaseTap("item " + BoardKit::number(item))) buttonBuyItemHandle(item);
}

void ItemBoard::buttonBuyItemHandle(int item) {
    // Keeps the index within rows_ and kAnalyticsNames, which are both read with it further down.
    if (item < 0 || item >= kItems) return;
    AudioManager::playSound(BoardKit::kClick);
    switch (Purchases().buyItem(item)) {
        case PurchaseResult::Done:
            break;
        case PurchaseResult::NotEnoughGold:
            host_.showBoardToast(
                JSonHeroManager::getInstance()->getNotifyAtX(kNotEnoughGoldNotice, host_.boardLanguage()),
                kToastSeconds);
            return;
        default:
            // Already owned (a second tap), or no such item: nothing is charged.
            showOwned(item, owned(item));
            return;
    }
    // The count is read back from the profile, not worked out here, so the row shows what was
    // really stored.
    showOwned(item, owned(item));
    host_.refreshBars();
    // Reached only after a completed purchase; the other results have returned above.
    GAHelper::getInstance()->logEvent("Item", "buy", kAnalyticsNames[item], 1);
}

void ItemBoard::scrollSlideHandle(eng::Ref*, eng::ScrollView::EventType type) {
    if (type == eng::ScrollView::EventType::Scrolling) BoardKit::countSlide();
}

void ItemBoard::setTouchEnabled(bool on) {
    // Remembered even when nothing is built yet, for initItemBoard to apply.
    touchOn_ = on;
    if (scroll_) scroll_->setTouchEnabled(on);
    for (Row& r : rows_)
        if (r.buy) r.buy->setTouchEnabled(on);
}

}  // namespace game
