#pragma once
// Hands touches and keys to the listeners of the running scene. Input comes
// through the same calls from the OS (the app's event pump), from the queue
// below (a program pressing for a player) and from a replay of a recorded run.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/RefVector.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"

namespace eng {

class InputReplay;
class Node;
class Scene;

class InputRouter {
public:
    ~InputRouter();
    // A listener works while its node is in the running scene and the
    // listener is not suspended by a pause of that node.
    void addListener(EventListener* listener, Node* node);
    void removeListener(EventListener* listener);
    void removeListenersFor(Node* node);
    // pause() suspends the node's current listeners; resume() restores them.
    void suspendListenersFor(Node* node, bool suspended);
    size_t listenerCount() const { return listeners_.size(); }

    // Delivered into the running scene; ignored during a scene transition.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    void keyPressed(KeyCode code);
    void keyReleased(KeyCode code);
    // The same as one of the six calls above.
    void deliver(const InputEvent& e);
    // Drops all touches in progress (a scene change cancels them).
    void cancelAllTouches();

    // --- the queue ---------------------------------------------------------------
    // Input queued during tick N (or before it starts) is delivered at the
    // start of tick N+1 (tick 1 when queued before the first), in step 1 of
    // Director::tick right after the OS events, in the order queued, through
    // the calls above: exactly where and how a real player's input arrives.
    // Input queued while the queue is being delivered waits for the next tick.
    void queueTouchBegan(int id, Vec2 location);
    void queueTouchMoved(int id, Vec2 location);
    void queueTouchEnded(int id, Vec2 location);
    void queueTouchCancelled(int id, Vec2 location);
    void queueKeyPressed(KeyCode code);
    void queueKeyReleased(KeyCode code);
    void queue(const InputEvent& e);
    size_t queuedCount() const { return queue_.size(); }
    // Step 1 of the tick, after the OS events: what was queued, or, while a
    // replay is set, the replay's input for this tick instead.
    void deliverTickInput();

    // --- recording and replay -------------------------------------------------------
    // Hears every input given to the six calls above (from the OS, the queue,
    // a replay, a test), with the tick it belongs to (Director::getInputTick),
    // before it is dispatched, including input then ignored during a fade,
    // so that making the same calls at the same ticks gives the same run.
    // The router's own follow-ups (the cancels of a scene change or of a
    // reused finger id) are not heard: they follow again by themselves.
    using Observer = std::function<void(uint64_t tick, const InputEvent&)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }
    // While a replay is set (not owned) it is the only source of input: its
    // entries are delivered at their ticks, and whatever else arrives (the
    // OS, the queue) is dropped unheard, so a stray click cannot change it.
    void setReplay(InputReplay* replay) { replay_ = replay; }
    InputReplay* getReplay() const { return replay_; }

private:
    std::vector<EventListener*> ordered(bool touch);
    bool active(const EventListener* l) const;
    enum class Phase { Moved, Ended, Cancelled };
    void touchFollowUp(int id, Vec2 location, Phase phase);
    // Tells the observer; false when the input is to be dropped.
    bool accept(const InputEvent& e);
    void dispatchTouchBegan(int id, Vec2 location);
    void dispatchKey(KeyCode code, bool pressed);

    RefVector<EventListener> listeners_;
    uint64_t nextOrder_ = 0;
    uint64_t nextClaim_ = 0;
    std::unordered_map<int, Touch*> touches_;
    std::vector<InputEvent> queue_;
    Observer observer_;
    InputReplay* replay_ = nullptr;
    bool feeding_ = false;  // the replay is delivering
};

}  // namespace eng
