/*
 * Lists the quests with their progress and lets finished ones be claimed for gold. Each build
 * reads the quest catalogue and the profile together and puts every row in one of three states:
 * completed, in progress or claimable. It also sets the host's quest badge and chooses where the
 * list opens. A claim is paid through Purchases and followed by a full rebuild, since the next
 * target and reward depend on how often the quest has been claimed. That rebuild waits as an
 * action on the layer, so the pressed button is not destroyed while its own callback runs.
 */
#include "game/menus/boards/QuestBoard.h"

#include <algorithm>

#include "engine/render/LoadingBar.h"
#include "engine/sched/Actions.h"
#include "engine/ui/Button.h"
#include "game/data/AudioManager.h"
#include "game/data/Economy.h"
#include "game/data/JSonQuestManager.h"
#include "game/data/Purchases.h"
#include "game/data/RefManager.h"
#include "game/hud/KeyTarget.h"
#include "game/menus/boards/BoardHost.h"
#include "game/menus/boards/BoardKit.h"

namespace game {

namespace {
constexpr const char* kWho = "quest board";
}  // namespace

QuestBoard::QuestBoard(BoardHost& host, eng::Node* layer) : host_(host), layer_(layer) {}

void QuestBoard::initQuestBoard(int scrollTo) {
    if (!layer_) return;
    // Also drops a rebuild that a claim has queued on the layer, so the list is not built a second
    // time right after this one.
    layer_->stopAllActions();
    layer_->removeAllChildrenWithCleanup(true);
    scroll_ = nullptr;
    rows_.clear();
    keys_.clear();
    // Off until a claimable row below turns it on again, so the badge goes out once the last
    // reward has been taken.
    host_.setQuestBadgeVisible(false);
    const eng::Size ls = layer_->getContentSize();
    const float H = ls.height;
    const std::string dir = kDir;

    eng::Node* board = BoardKit::frame(dir + "board_quest.png", {896, 720}, kWho);
    const eng::Size bs = board->getContentSize();
    // Under the top bar, inside the layer's width.
    BoardKit::fitInside(board, 0.94f * ls.width, 0.8f * H);
    board->setAnchorPoint({0.5f, 0.5f});
    board->setPosition(ls.width / 2, 0.47f * H);
    layer_->addChild(board);

    const eng::Size view{0.84f * bs.width, 0.76f * bs.height};
    JSonQuestManager* quests = JSonQuestManager::getInstance();
    const int n = std::max(0, quests->getNumberQuest());
    const float rh = view.height / kRowsShown, vw = view.width;
    scroll_ = eng::ScrollView::create();
    scroll_->setDirection(eng::ScrollView::Direction::Vertical);
    scroll_->setContentSize(view);
    // Never lower than the view: with few quests the rows still hang from the top, as their
    // positions are counted down from innerH. With rows of 100 and innerH at 400, quest 0 stands
    // at 300 and quest 1 at 200.
    scroll_->setInnerContainerSize({vw, std::max(view.height, rh * static_cast<float>(n))});
    scroll_->setBounceEnabled(true);
    scroll_->setScrollBarEnabled(false);
    scroll_->setPosition(0.08f * bs.width, 0.1f * bs.height);
    scroll_->addEventListener([this](eng::Ref* s, eng::ScrollView::EventType t) { scrollSlideHandle(s, t); });
    board->addChild(scroll_);
    const float innerH = scroll_->getInnerContainerSize().height;

    RefManager* profile = RefManager::getInstance();
    const int language = host_.boardLanguage();
    const eng::Color4B ink{50, 24, 8, 255};
    // Only the starting choice: each claimable row overwrites it, so with quests 2 and 5 claimable
    // the list opens at quest 5, whatever scrollTo was.
    scrollTarget_ = static_cast<float>(Economy::questScrollPercent(scrollTo, n));
    for (int q = 0; q < n; ++q) {
        // Both reads select quest q; the getters used for the rest of the row take no index, so
        // nothing in between may read another quest.
        quests->readQuest(language, q);
        profile->readDataQuest(q);
        const int claims = profile->getRewardedQuestTimes(), progress = profile->getNumberQuest();
        Row row;
        eng::Node* rowNode = eng::Node::create();
        rowNode->setContentSize({vw, rh});
        rowNode->setPosition(0, innerH - (q + 1) * rh);
        scroll_->addChild(rowNode);

        const float textW = 0.56f * vw;
        if (auto* name = BoardKit::text(quests->getQuestName(), BoardKit::kNameFont, 0.24f * rh, ink)) {
            name->setAnchorPoint({0, 0.5f});
            name->setPosition(0.03f * vw, 0.74f * rh);
            BoardKit::fitWidth(name, textW);
            rowNode->addChild(name);
        }
        if (auto* about =
                BoardKit::text(quests->getQuestDescription(), BoardKit::kTextFont, 0.17f * rh, ink)) {
            about->setMaxLineWidth(textW);
            // A longer translation wraps to more lines: it shrinks to stay
            // above the row's divider.
            const float room = 0.5f * rh, tall = about->getContentSize().height;
            if (tall > room) about->setScale(room / tall);
            about->setAnchorPoint({0, 1});
            about->setPosition(0.03f * vw, 0.55f * rh);
            rowNode->addChild(about);
        }

        const float sideX = 0.8f * vw;
        // Once the claims reach the limit there is no further target, so target, reward and
        // progress are not worked out.
        if (claims >= quests->getLimitRequest()) {
            row.state = RowState::Completed;
            if ((row.completed = BoardKit::sprite(dir + "icon_completed.png", kWho))) {
                BoardKit::fitHeight(row.completed, 0.8f * rh);
                row.completed->setPosition(sideX, 0.5f * rh);
                rowNode->addChild(row.completed);
            }
        } else {
            // Target and reward are computed from the same claim count, so the gold shown belongs
            // to the target shown.
            const int target =
                Economy::questTarget(quests->getCompleteRequest(), quests->getStepRequest(), claims);
            row.reward = Economy::questReward(quests->getGoldReward(), quests->getStepRequest(), claims);
            row.target = target;
            // Capped at the target: progress 12 against a target of 10 is kept as 10.
            row.shown = std::min(progress, target);
            eng::Node* reward = eng::Node::create();
            reward->setPosition(sideX, 0.76f * rh);
            rowNode->addChild(reward);
            float rewardW = 0;
            // The figure ends at the node's origin and the coin starts there; the trailing space
            // in the text is the gap between them.
            if (auto* g =
                    BoardKit::figure(BoardKit::number(row.reward) + " ", BoardKit::kCoinFont, 0.24f * rh)) {
                rewardW = g->getContentSize().width * g->getScaleX();
                g->setAnchorPoint({1, 0.5f});
                reward->addChild(g);
            }
            if (eng::Sprite* coin =
                    BoardKit::sprite("UI/UI_main_menu/ItemBoard/icon_money_small.png", kWho)) {
                BoardKit::fitHeight(coin, 0.22f * rh);
                coin->setAnchorPoint({0, 0.5f});
                reward->addChild(coin);
                // Moves the origin so that the pair is centred on sideX. With a figure 60 wide and
                // a coin 20 wide it shifts right by 20, and the pair reaches from 40 left of sideX
                // to 40 right of it.
                reward->setPositionX(sideX +
                                     (rewardW - coin->getContentSize().width * coin->getScaleX()) / 2);
            }
            const float fill = Economy::questFill(progress, target);
            // The fill alone decides between the bar and the claim button. A fill of 0.4 is drawn
            // as 40 percent, while 1 or more makes the row claimable.
            if (fill < 1) {
                row.state = RowState::Progress;
                eng::Node* bar = BoardKit::frame(dir + "quest_progress_bar.png", {300, 36}, kWho);
                BoardKit::fitInside(bar, 0.34f * vw, 0.2f * rh);
                bar->setPosition(sideX, 0.34f * rh);
                rowNode->addChild(bar);
                // The bar has been scaled, so its children are laid out in its own unscaled size.
                const eng::Size bars = bar->getContentSize();
                if (eng::LoadingBar* point =
                        eng::LoadingBar::create(dir + "quest_progress_point.png", 100 * fill)) {
                    point->setAnchorPoint({0.5f, 0.5f});
                    point->setPosition(bars.width / 2, bars.height / 2);
                    bar->addChild(point);
                }
                if (auto* label =
                        BoardKit::figure(BoardKit::number(row.shown) + " / " + BoardKit::number(target),
                                         BoardKit::kWhiteFont, 0.8f * bars.height)) {
                    label->setPosition(bars.width / 2, bars.height / 2);
                    // Long numbers shrink to stay within the bar.
                    BoardKit::fitWidth(label, 0.95f * bars.width);
                    bar->addChild(label, 1);
                    row.progressLabel = label;
                }
            } else {
                row.state = RowState::Claimable;
                // The rebuilt row may be claimable again at once: the second
                // tap of a double tap must not claim it.
                auto claim = [this, q] {
                    if (host_.acceptPurchaseTap("quest " + BoardKit::number(q))) buttonRewardQuest(q);
                };
                row.claim = BoardKit::button(dir + "btn_claim_1.png", dir + "btn_claim_2.png", {180, 76},
                                             claim, kWho);
                // The key runs the same function as the button, so it goes through the host's
                // purchase check as well.
                if (KeyTarget* key = KeyTarget::create(row.claim, "claim " + BoardKit::number(q), claim))
                    keys_.push_back(key);
                BoardKit::fitHeight(row.claim, 0.34f * rh);
                row.claim->setPosition(sideX, 0.34f * rh);
                BoardKit::pulse(row.claim, 0.9f);
                rowNode->addChild(row.claim);
                host_.setQuestBadgeVisible(true);
                scrollTarget_ = static_cast<float>(Economy::questScrollPercent(q, n));
            }
        }
        if (q > 0)
            if (eng::Sprite* line = BoardKit::sprite("UI/UI_main_menu/line.png", kWho)) {
                line->setScale(vw / std::max(1.0f, line->getContentSize().width), 1);
                line->setPosition(vw / 2, rh);
                rowNode->addChild(line);
            }
        // One row is added for each quest, whatever its state, so a row's index is its quest
        // number; buttonRewardQuest relies on this.
        rows_.push_back(row);
    }
    // Done after the loop, since a later row may still have changed the target.
    scroll_->jumpToPercentVertical(scrollTarget_);
    // Applies the remembered state to the new scroll view and claim buttons, so a rebuild while
    // the board is switched off does not turn them on.
    setTouchEnabled(touchOn_);
    host_.boardKeysChanged();
}

void QuestBoard::buttonRewardQuest(int quest) {
    // Also covers a call before the first build, when rows_ is empty.
    if (quest < 0 || static_cast<size_t>(quest) >= rows_.size()) return;
    Row& row = rows_[static_cast<size_t>(quest)];
    // Rows in progress or completed have no claim button. The touch flag doubles as a lock: a
    // second call before the rebuild finds it off and pays nothing, and so does a key press while
    // the board is switched off.
    if (!row.claim || !row.claim->isTouchEnabled()) return;
    // Off before paying: the board is rebuilt only after this tap is over.
    row.claim->setTouchEnabled(false);
    AudioManager::playSound(BoardKit::kClick);
    // Any other result leaves the bars and the list as they are, without a rebuild.
    if (Purchases().claimQuest(quest) != PurchaseResult::Done) return;
    host_.refreshBars();
    // The zero delay lets this callback return before the rows are destroyed. The quest number is
    // captured by value, because the row reference does not outlive the rebuild, and is passed on
    // so that the list opens near the same quest unless another is claimable.
    layer_->runAction(eng::Sequence::create(eng::DelayTime::create(0),
                                            eng::CallFunc::create([this, quest] { initQuestBoard(quest); })));
}

void QuestBoard::scrollSlideHandle(eng::Ref*, eng::ScrollView::EventType type) {
    // Other scroll events, such as reaching an end, are not counted.
    if (type == eng::ScrollView::EventType::Scrolling) BoardKit::countSlide();
}

void QuestBoard::setTouchEnabled(bool on) {
    // Kept for the next build, which makes new widgets.
    touchOn_ = on;
    if (scroll_) scroll_->setTouchEnabled(on);
    for (Row& r : rows_)
        if (r.claim && on != r.claim->isTouchEnabled()) r.claim->setTouchEnabled(on);
}

}  // namespace game
