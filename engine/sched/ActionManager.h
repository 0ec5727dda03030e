#pragma once
// Steps the actions of every node: nodes in the order they first ran an
// action, a node's actions in the order added. Actions added while the
// actions step (or later in the tick) start on the next tick.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ~ActionManager();
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    // For a node being destroyed: drops its actions and its entry at once,
    // even in the middle of update(), which must not look at it again.
    void forgetTarget(Node* target);
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t targetCount() const { return index_.size(); }
    void update(float dt);

private:
    struct Running {
        Action* action;  // retained; null once removed
        uint64_t addedPass;
    };
    struct Target {
        Node* node;
        std::vector<Running> actions;
        bool dead = false;
    };
    void compact();

    std::vector<Target*> targets_;
    std::unordered_map<const Node*, Target*> index_;
    uint64_t pass_ = 0;
    bool updating_ = false;
};

}  // namespace eng
