#pragma once
// Per-frame updates, the animation phase, and keyed timers with catch-up.
// Entries belong to a node and run only while that node is active.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace eng {

class Node;

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(Node* target) const { return updateSet_.count(target) != 0; }

    void setAnimationAdvance(Node* target, bool on);

    // First fire after `delay` if positive, else after one interval; then once
    // per interval. repeat = extra fires after the first (kRepeatForever).
    // Re-scheduling a key keeps its phase and takes the new interval.
    void schedule(Node* target, std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(const Node* target, const std::string& key) const;
    // Timers only (the per-frame update and animation registration stay).
    void unscheduleAllTimers(Node* target);
    // Everything of the node: timers, per-frame update, animation phase.
    void unscheduleAll(Node* target);

    // The three phases of a tick.
    void runUpdates(float dt);
    void runAnimation(float dt);
    void runTimers(float dt);

    // Timers added during tick N start counting in tick N + 1.
    void beginTick() { ++tick_; }
    size_t timerCount() const;

private:
    struct Timer {
        Node* target;
        std::string key;
        std::function<void(float)> fn;
        double interval;
        double delay;
        unsigned repeat;  // fires left after the next one; kRepeatForever
        double elapsed = 0;
        double nextFire = 0;
        uint64_t addedTick = 0;
        bool dead = false;
    };
    struct Entry {
        Node* target;
        bool dead = false;
    };
    Timer* findTimer(const Node* target, const std::string& key) const;
    static void compact(std::vector<Entry>& v);

    std::vector<Entry> updates_;
    std::unordered_set<Node*> updateSet_;
    std::vector<Entry> animated_;
    std::unordered_set<Node*> animatedSet_;
    std::vector<std::unique_ptr<Timer>> timers_;
    uint64_t tick_ = 0;
    bool inUpdates_ = false, inAnimation_ = false, inTimers_ = false;
};

}  // namespace eng
