/*
 * Keeps three lists of nodes to call: per-frame updates, animation advances and keyed timers, each
 * run by its own phase. Removal during a pass just marks an entry dead, and the pass sweeps the
 * list when it ends, so indexes and pointers in use stay valid. The two sets mirror the live
 * entries of their lists and reject duplicates. Nodes are held as raw pointers, so a node must be
 * unscheduled before it is destroyed.
 */
#include "engine/sched/Scheduler.h"

#include <algorithm>

#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {
// Ticks are 1/60 s sums; the tolerance keeps 6 x (1/60) equal to 0.1.
constexpr double kEps = 1e-6;
// Caps catch-up for tiny intervals. nextFire stays behind elapsed when the cap is hit, so the
// remaining fires come in later ticks.
constexpr int kMaxFiresPerTick = 10000;
}  // namespace

void Scheduler::compact(std::vector<Entry>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](const Entry& e) { return e.dead; }), v.end());
}

void Scheduler::scheduleUpdate(Node* target) {
    // A second registration is ignored and the node keeps its place in the order.
    if (!updateSet_.insert(target).second) return;
    updates_.push_back({target});
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (!updateSet_.erase(target)) return;
    for (auto& e : updates_)
        if (e.target == target) e.dead = true;
    // Erasing during runUpdates() would shift entries under its index and leave its saved count
    // too large.
    if (!inUpdates_) compact(updates_);
}

void Scheduler::setAnimationAdvance(Node* target, bool on) {
    if (on) {
        if (animatedSet_.insert(target).second) animated_.push_back({target});
        return;
    }
    if (!animatedSet_.erase(target)) return;
    for (auto& e : animated_)
        if (e.target == target) e.dead = true;
    if (!inAnimation_) compact(animated_);
}

Scheduler::Timer* Scheduler::findTimer(const Node* target, const std::string& key) const {
    // Dead timers are skipped, so a key dropped inside a callback can be scheduled again at once
    // as a new timer.
    for (auto& t : timers_)
        if (!t->dead && t->target == target && t->key == key) return t.get();
    return nullptr;
}

void Scheduler::schedule(Node* target, std::function<void(float)> fn, float interval, unsigned repeat,
                         float delay, const std::string& key) {
    if (interval < 0) interval = 0;
    // An existing key keeps its elapsed time, and the delay argument has no effect.
    if (Timer* t = findTimer(target, key)) {
        t->fn = std::move(fn);
        t->repeat = repeat;
        // Keep the phase: the next fire moves to last fire + new interval.
        double lastFire = t->nextFire - t->interval;
        t->interval = interval;
        // With the last fire at 2, elapsed 2.3 and a new interval of 0.5, the next is at 2.5; with
        // 0.2 it would be 2.2, so it is raised to 2.3.
        t->nextFire = std::max(lastFire + interval, t->elapsed);
        return;
    }
    auto t = std::make_unique<Timer>();
    t->target = target;
    t->key = key;
    t->fn = std::move(fn);
    t->interval = interval;
    t->delay = delay;
    t->repeat = repeat;
    // A positive delay replaces the first interval: delay 2 and interval 0.5 fire at 2, 2.5, 3.
    t->nextFire = delay > 0 ? delay : interval;
    t->addedTick = tick_;
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (Timer* t = findTimer(target, key)) t->dead = true;
    // runTimers() still reads its Timer after the callback returns, so freeing it must wait for
    // the end of the pass.
    if (!inTimers_)
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](auto& t) { return t->dead; }),
                      timers_.end());
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return findTimer(target, key) != nullptr;
}

void Scheduler::unscheduleAllTimers(Node* target) {
    for (auto& t : timers_)
        if (t->target == target) t->dead = true;
    if (!inTimers_)
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](auto& t) { return t->dead; }),
                      timers_.end());
}

void Scheduler::unscheduleAll(Node* target) {
    unscheduleAllTimers(target);
    unscheduleUpdate(target);
    setAnimationAdvance(target, false);
}

size_t Scheduler::timerCount() const {
    return static_cast<size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](auto& t) { return !t->dead; }));
}

void Scheduler::runUpdates(float dt) {
    inUpdates_ = true;
    // Entries added during the pass run from the next tick.
    size_t n = updates_.size();
    for (size_t i = 0; i < n; ++i) {
        Node* target = updates_[i].target;
        // Test dead first: the node of a dead entry may already be gone.
        if (updates_[i].dead || !target->isActive()) continue;
        // Holds the node through its own update(), which may drop the last other reference.
        RefPtr<Node> keep(target);
        target->update(dt);
    }
    inUpdates_ = false;
    compact(updates_);
}

void Scheduler::runAnimation(float dt) {
    inAnimation_ = true;
    size_t n = animated_.size();
    for (size_t i = 0; i < n; ++i) {
        Node* target = animated_[i].target;
        if (animated_[i].dead || !target->isActive()) continue;
        RefPtr<Node> keep(target);
        target->advanceAnimation(dt);
    }
    inAnimation_ = false;
    compact(animated_);
}

void Scheduler::runTimers(float dt) {
    inTimers_ = true;
    size_t n = timers_.size();
    for (size_t i = 0; i < n; ++i) {
        // Stays valid if a callback adds timers, as a growing vector moves the unique_ptrs and not
        // the Timers.
        Timer* t = timers_[i].get();
        // An inactive node's timers gather no time, so they resume where they left off without a
        // burst of fires.
        if (t->dead || t->addedTick == tick_ || !t->target->isActive()) continue;
        RefPtr<Node> keep(t->target);
        t->elapsed += dt;
        int fires = 0;
        // With interval 0.1 and dt 0.25, a new timer fires for 0.1 and 0.2, then waits for 0.3.
        while (!t->dead && t->elapsed + kEps >= t->nextFire && fires < kMaxFiresPerTick) {
            ++fires;
            // Counted before the callback, so repeat = 2 gives three fires, and on the last one
            // the key is already free to schedule anew.
            if (t->repeat == 0)
                t->dead = true;
            else if (t->repeat != kRepeatForever)
                --t->repeat;
            bool everyTick = t->interval <= 0;
            // A zero interval fires once per tick with the frame time.
            t->nextFire = everyTick ? t->elapsed + dt * 0.5 : t->nextFire + t->interval;
            auto fn = t->fn;  // the callback may re-schedule or drop its own key
            fn(everyTick ? dt : static_cast<float>(t->interval));
            if (everyTick) break;
        }
    }
    inTimers_ = false;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](auto& t) { return t->dead; }),
                  timers_.end());
}

}  // namespace eng
