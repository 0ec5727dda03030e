#pragma once
#include <unordered_map>
#include <vector>

#include "engine/core/RefVector.h"
#include "engine/input/Input.h"

namespace eng {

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
    // Drops all touches in progress (a scene change cancels them).
    void cancelAllTouches();

private:
    std::vector<EventListener*> ordered(bool touch);
    bool active(const EventListener* l) const;
    enum class Phase { Moved, Ended, Cancelled };
    void touchFollowUp(int id, Vec2 location, Phase phase);

    RefVector<EventListener> listeners_;
    uint64_t nextOrder_ = 0;
    uint64_t nextClaim_ = 0;
    std::unordered_map<int, Touch*> touches_;
};

}  // namespace eng
