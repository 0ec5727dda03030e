/*
 * Takes touches and keys, passes them through one gate, and calls the listeners whose nodes are in
 * the running scene. The public calls go through accept, which drops input during a replay or
 * tells the observer, and then dispatch. A touch that begins is offered from the front-most node
 * back, and listeners that claim it receive its later phases through touchFollowUp. Keys are
 * offered afresh each time, with no claims. Queued input and replayed input both enter through
 * deliverTickInput and end up in the same public calls.
 */
#include "engine/input/InputRouter.h"

#include <algorithm>

#include "engine/input/InputReplay.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

// The map owns its Touch objects; touches still in progress are freed without a cancel being sent.
InputRouter::~InputRouter() {
    for (auto& [id, t] : touches_) delete t;
}

// A listener belongs to one node at a time: adding it again does nothing until it has been
// removed. order_ keeps rising, so listeners of one node hear in the order they were added.
void InputRouter::addListener(EventListener* listener, Node* node) {
    if (!listener || !node || listener->registered_) return;
    listener->node_ = node;
    listener->registered_ = true;
    listener->suspended_ = false;
    listener->order_ = nextOrder_++;
    listeners_.pushBack(listener);
}

void InputRouter::removeListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    // Clearing the flag also tells a dispatch already under way to skip this listener, and it is
    // done before the list lets go of it.
    listener->registered_ = false;
    listener->node_ = nullptr;
    listeners_.eraseObject(listener);
}

void InputRouter::removeListenersFor(Node* node) {
    // Collected first, because removeListener changes the list being walked.
    std::vector<EventListener*> gone;
    for (EventListener* l : listeners_)
        if (l->node_ == node) gone.push_back(l);
    for (EventListener* l : gone) removeListener(l);
}

void InputRouter::suspendListenersFor(Node* node, bool suspended) {
    for (EventListener* l : listeners_)
        if (l->node_ == node) l->suspended_ = suspended;
}

bool InputRouter::active(const EventListener* l) const {
    return l->registered_ && l->enabled_ && !l->suspended_ && l->node_ && l->node_->isRunning();
}

// If A is drawn before B, and A has listeners a1 and a2 and B has b1, the result is b1, a1, a2.
// Nodes the draw walk doesn't visit are left out, even if their listeners are active.
std::vector<EventListener*> InputRouter::ordered(bool touch) {
    std::vector<EventListener*> out;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return out;
    std::unordered_map<Node*, std::vector<EventListener*>> byNode;
    for (EventListener* l : listeners_) {
        bool isTouch = dynamic_cast<EventListenerTouchOneByOne*>(l) != nullptr;
        if (isTouch == touch && active(l)) byNode[l->node_].push_back(l);
    }
    if (byNode.empty()) return out;
    // Draw order, then reversed: the front-most node hears first.
    std::vector<Node*> drawOrder;
    scene->walkDrawOrder([&](Node* n) {
        if (byNode.count(n)) drawOrder.push_back(n);
    });
    for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it) {
        auto& ls = byNode[*it];
        std::sort(ls.begin(), ls.end(), [](auto* a, auto* b) { return a->order_ < b->order_; });
        out.insert(out.end(), ls.begin(), ls.end());
    }
    return out;
}

// feeding_ tells the replay's own input from everything else. Dropped input returns before the
// observer, so it isn't recorded.
bool InputRouter::accept(const InputEvent& e) {
    if (replay_ && !feeding_) return false;
    if (observer_) observer_(Director::getInstance()->getInputTick(), e);
    return true;
}

void InputRouter::touchBegan(int id, Vec2 location) {
    if (accept(InputEvent::touch(InputKind::TouchBegan, id, location))) dispatchTouchBegan(id, location);
}

void InputRouter::dispatchTouchBegan(int id, Vec2 location) {
    if (Director::getInstance()->isInTransition()) return;
    // The finger id is being reused without an end, so the old touch is cancelled first; its
    // claimers are released and its Touch is freed before the map entry is replaced.
    if (touches_.count(id)) touchFollowUp(id, location, Phase::Cancelled);
    Touch* touch = new Touch(id, location);
    touches_[id] = touch;
    auto list = ordered(true);
    // Keeps the listeners alive through the loop, as a callback may remove them from the router.
    RefVector<EventListener> hold;
    for (auto* l : list) hold.pushBack(l);
    Event ev;
    for (auto* l : list) {
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l);
        // Checked again here because an earlier callback may have paused or removed this listener
        // since the list was made.
        if (!active(tl) || !tl->onTouchBegan) continue;
        if (tl->onTouchBegan(touch, &ev)) {
            // A true return claims the touch. Without swallow_ the offer goes on, so several
            // listeners can claim one touch, numbered in the order they did.
            tl->claimed_[id] = nextClaim_++;
            if (tl->swallow_) break;
        }
        if (ev.isStopped()) break;
    }
}

void InputRouter::touchFollowUp(int id, Vec2 location, Phase phase) {
    auto it = touches_.find(id);
    // A touch whose beginning was ignored during a transition has no entry, so its moves and end
    // stop here.
    if (it == touches_.end()) return;
    Touch* touch = it->second;
    touch->moveTo(location);
    // Claimers hear the end of their touch even when paused meanwhile, so
    // nothing stays pressed; moves only reach active ones.
    std::vector<EventListenerTouchOneByOne*> claimers;
    RefVector<EventListener> hold;
    for (EventListener* l : listeners_) {
        auto* tl = dynamic_cast<EventListenerTouchOneByOne*>(l);
        if (!tl || !tl->claimed_.count(id)) continue;
        // A paused claimer misses the move but keeps its claim, so it still hears the end.
        if (phase == Phase::Moved && !active(tl)) continue;
        claimers.push_back(tl);
        hold.pushBack(tl);
    }
    // Claim order repeats the order in which the listeners took the touch, whatever the draw order
    // is now.
    std::sort(claimers.begin(), claimers.end(),
              [id](auto* a, auto* b) { return a->claimed_[id] < b->claimed_[id]; });
    Event ev;
    for (auto* tl : claimers) {
        // An earlier claimer's callback may have removed this one.
        if (!tl->registered_) continue;
        switch (phase) {
            case Phase::Moved:
                if (tl->onTouchMoved) tl->onTouchMoved(touch, &ev);
                break;
            case Phase::Ended:
                // The claim is dropped before the callback and even when no callback is set, so a
                // later touch with the same id isn't taken for this one.
                tl->claimed_.erase(id);
                if (tl->onTouchEnded) tl->onTouchEnded(touch, &ev);
                break;
            case Phase::Cancelled:
                tl->claimed_.erase(id);
                if (tl->onTouchCancelled) tl->onTouchCancelled(touch, &ev);
                break;
        }
    }
    // Runs for unclaimed touches too. The Touch is gone after this, so listeners mustn't keep the
    // pointer past their ended or cancelled callback.
    if (phase != Phase::Moved) {
        touches_.erase(id);
        delete touch;
    }
}

void InputRouter::touchMoved(int id, Vec2 location) {
    if (accept(InputEvent::touch(InputKind::TouchMoved, id, location)))
        touchFollowUp(id, location, Phase::Moved);
}
void InputRouter::touchEnded(int id, Vec2 location) {
    if (accept(InputEvent::touch(InputKind::TouchEnded, id, location)))
        touchFollowUp(id, location, Phase::Ended);
}
void InputRouter::touchCancelled(int id, Vec2 location) {
    if (accept(InputEvent::touch(InputKind::TouchCancelled, id, location)))
        touchFollowUp(id, location, Phase::Cancelled);
}

// Works from a copy of the ids, since each cancel erases from touches_. It calls touchFollowUp
// directly, so a replay doesn't block it.
void InputRouter::cancelAllTouches() {
    std::vector<std::pair<int, Vec2>> ids;
    for (auto& [id, t] : touches_) ids.emplace_back(id, t->getLocation());
    for (auto& [id, loc] : ids) touchFollowUp(id, loc, Phase::Cancelled);
}

void InputRouter::keyPressed(KeyCode code) {
    if (accept(InputEvent::keyEvent(InputKind::KeyPressed, code))) dispatchKey(code, true);
}

void InputRouter::keyReleased(KeyCode code) {
    if (accept(InputEvent::keyEvent(InputKind::KeyReleased, code))) dispatchKey(code, false);
}

void InputRouter::dispatchKey(KeyCode code, bool pressed) {
    if (Director::getInstance()->isInTransition()) return;
    auto list = ordered(false);
    RefVector<EventListener> hold;
    for (auto* l : list) hold.pushBack(l);
    Event ev;
    for (auto* l : list) {
        auto* kl = static_cast<EventListenerKeyboard*>(l);
        auto& call = pressed ? kl->onKeyPressed : kl->onKeyReleased;
        // A listener that was paused or removed by an earlier one is passed over, and a stopped
        // event ends the round.
        if (active(kl) && call) call(code, &ev);
        if (ev.isStopped()) break;
    }
}

// Goes through the public calls rather than the dispatchers, so queued and replayed input also
// passes accept and reaches the observer.
void InputRouter::deliver(const InputEvent& e) {
    switch (e.kind) {
        case InputKind::TouchBegan:
            touchBegan(e.finger, e.position);
            break;
        case InputKind::TouchMoved:
            touchMoved(e.finger, e.position);
            break;
        case InputKind::TouchEnded:
            touchEnded(e.finger, e.position);
            break;
        case InputKind::TouchCancelled:
            touchCancelled(e.finger, e.position);
            break;
        case InputKind::KeyPressed:
            keyPressed(e.key);
            break;
        case InputKind::KeyReleased:
            keyReleased(e.key);
            break;
    }
}

void InputRouter::queueTouchBegan(int id, Vec2 location) {
    queue(InputEvent::touch(InputKind::TouchBegan, id, location));
}
void InputRouter::queueTouchMoved(int id, Vec2 location) {
    queue(InputEvent::touch(InputKind::TouchMoved, id, location));
}
void InputRouter::queueTouchEnded(int id, Vec2 location) {
    queue(InputEvent::touch(InputKind::TouchEnded, id, location));
}
void InputRouter::queueTouchCancelled(int id, Vec2 location) {
    queue(InputEvent::touch(InputKind::TouchCancelled, id, location));
}
void InputRouter::queueKeyPressed(KeyCode code) {
    queue(InputEvent::keyEvent(InputKind::KeyPressed, code));
}
void InputRouter::queueKeyReleased(KeyCode code) {
    queue(InputEvent::keyEvent(InputKind::KeyReleased, code));
}
void InputRouter::queue(const InputEvent& e) {
    queue_.push_back(e);
}

void InputRouter::deliverTickInput() {
    // Taken out first: whatever a listener queues now waits for the next tick.
    std::vector<InputEvent> queued;
    // The swap empties the queue during a replay as well, so input queued meanwhile doesn't pile
    // up and burst out later.
    queued.swap(queue_);
    if (replay_) {
        // The recorded run's queued input is in the file already.
        feeding_ = true;
        // feeding_ must be true for exactly this call: without it accept would refuse the replay's
        // own entries, and left on it would let outside input in.
        replay_->feed(*this, Director::getInstance()->getInputTick());
        feeding_ = false;
        return;
    }
    for (const InputEvent& e : queued) deliver(e);
}

}  // namespace eng
