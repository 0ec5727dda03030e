#include "engine/sched/ActionManager.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/sched/Action.h"

namespace eng {

ActionManager::~ActionManager() {
    for (Target* t : targets_) {
        for (auto& r : t->actions)
            if (r.action) r.action->release();
        delete t;
    }
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    auto it = index_.find(target);
    Target* t;
    if (it == index_.end()) {
        t = new Target{target, {}};
        targets_.push_back(t);
        index_[target] = t;
    } else {
        t = it->second;
    }
    action->retain();
    t->actions.push_back({action, pass_});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getTarget()) return;
    auto it = index_.find(action->getTarget());
    if (it == index_.end()) return;
    for (auto& r : it->second->actions) {
        if (r.action == action) {
            r.action = nullptr;
            action->stop();
            action->release();
            break;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = index_.find(target);
    if (it == index_.end()) return;
    Target* t = it->second;
    // Release after detaching: releasing may run destructors that touch us.
    std::vector<Action*> gone;
    for (auto& r : t->actions)
        if (r.action) {
            gone.push_back(r.action);
            r.action = nullptr;
        }
    if (!updating_) compact();
    for (Action* a : gone) {
        a->stop();
        a->release();
    }
}

void ActionManager::forgetTarget(Node* target) {
    auto it = index_.find(target);
    if (it == index_.end()) return;
    Target* t = it->second;
    index_.erase(it);
    // A node made later at the same address gets an entry of its own.
    t->node = nullptr;
    t->dead = true;
    std::vector<Action*> gone;
    for (auto& r : t->actions)
        if (r.action) {
            gone.push_back(r.action);
            r.action = nullptr;
        }
    if (!updating_) compact();
    for (Action* a : gone) {
        a->stop();
        a->release();
    }
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = index_.find(target);
    if (it == index_.end()) return 0;
    return static_cast<size_t>(std::count_if(it->second->actions.begin(), it->second->actions.end(),
                                             [](const Running& r) { return r.action != nullptr; }));
}

void ActionManager::compact() {
    for (Target* t : targets_) {
        auto& v = t->actions;
        v.erase(std::remove_if(v.begin(), v.end(), [](const Running& r) { return r.action == nullptr; }),
                v.end());
        if (v.empty()) t->dead = true;
    }
    auto dead = std::stable_partition(targets_.begin(), targets_.end(), [](Target* t) { return !t->dead; });
    for (auto it = dead; it != targets_.end(); ++it) {
        if ((*it)->node) index_.erase((*it)->node);
        delete *it;
    }
    targets_.erase(dead, targets_.end());
}

void ActionManager::update(float dt) {
    uint64_t pass = ++pass_;
    updating_ = true;
    size_t nTargets = targets_.size();
    for (size_t ti = 0; ti < nTargets; ++ti) {
        Target* t = targets_[ti];
        if (t->dead || !t->node->isActive()) continue;
        RefPtr<Node> keep(t->node);
        size_t n = t->actions.size();
        for (size_t i = 0; i < n; ++i) {
            Action* a = t->actions[i].action;
            if (!a || t->actions[i].addedPass >= pass) continue;
            if (!t->node->isActive()) break;  // paused by an earlier action
            RefPtr<Action> hold(a);
            a->step(dt);
            // The step may have removed it (stopAllActions in a callback).
            if (t->actions[i].action == a && a->isDone()) {
                t->actions[i].action = nullptr;
                a->stop();
                a->release();
            }
        }
    }
    updating_ = false;
    compact();
}

}  // namespace eng
