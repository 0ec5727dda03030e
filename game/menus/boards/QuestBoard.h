#pragma once
// The quest board: every quest's progress against its growing target, a
// claim button when the target is reached (gold only), the completed mark
// after the last claim. The counters are never reset; each claim raises the
// next target by the quest's step factor.
#include <vector>

#include "engine/ui/ScrollView.h"

namespace eng {
class Button;
class MenuItem;
class Node;
}  // namespace eng

namespace game {

class BoardHost;

class QuestBoard {
public:
    static constexpr int kRowsShown = 4;
    static constexpr const char* kDir = "UI/UI_main_menu/QuestBoard/";

    // `layer` is the menu's quest-board layer (0.7 W x H).
    QuestBoard(BoardHost& host, eng::Node* layer);

    // Builds (or rebuilds) the board, scrolled to row `scrollTo` unless a
    // claimable row asks for itself.
    void initQuestBoard(int scrollTo);
    void buttonRewardQuest(int quest);
    void scrollSlideHandle(eng::Ref* sender, eng::ScrollView::EventType type);
    void setTouchEnabled(bool on);

    // What row `quest` shows.
    enum class RowState { Progress, Claimable, Completed };
    struct Row {
        RowState state = RowState::Progress;
        int reward = 0, shown = 0, target = 0;  // shown = min(progress, target)
        eng::Node* progressLabel = nullptr;
        eng::Button* claim = nullptr;
        eng::Node* completed = nullptr;
    };
    const std::vector<Row>& rows() const { return rows_; }
    // What the keys reach: the claim buttons, top row first.
    std::vector<eng::MenuItem*> keyItems() const { return keys_; }
    eng::ScrollView* getScroll() const { return scroll_; }
    // The percentage the list was sent to by the last build.
    float getScrollTarget() const { return scrollTarget_; }

private:
    BoardHost& host_;
    eng::Node* layer_;
    eng::ScrollView* scroll_ = nullptr;
    std::vector<Row> rows_;
    std::vector<eng::MenuItem*> keys_;
    float scrollTarget_ = 0;
    bool touchOn_ = true;
};

}  // namespace game
