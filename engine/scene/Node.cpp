#include "engine/scene/Node.h"

#include <algorithm>
#include <cassert>

#include "engine/input/InputRouter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sched/Action.h"
#include "engine/sched/ActionManager.h"
#include "engine/sched/Scheduler.h"

namespace eng {

namespace {
uint64_t g_arrival = 0;
Scheduler* sched() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actions() {
    return Director::getInstance()->getActionManager();
}
}  // namespace

Node* Node::create() {
    return createNode<Node>();
}

Node::Node() : arrival_(++g_arrival) {}

Node::~Node() {
    for (Node* c : children_) {
        if (!c) continue;
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    // Reach the managers only if the director still exists.
    if (Director* d = Director::existing()) {
        if (d->getScheduler()) d->getScheduler()->unscheduleAll(this);
        if (d->getActionManager()) d->getActionManager()->forgetTarget(this);
        if (d->getInputRouter()) d->getInputRouter()->removeListenersFor(this);
    }
}

// ----- hierarchy -------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, child ? child->localZ_ : 0);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child) return;
    child->tag_ = tag;
    addChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
    if (!child) return;
    child->name_ = name;
    addChild(child, z);
}

void Node::addChild(Node* child, int z) {
    assert(child && child != this);
    if (!child || child->parent_) return;
    insertChild(child, z);
    if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int z) {
    child->retain();
    child->parent_ = this;
    child->localZ_ = z;
    child->arrival_ = ++g_arrival;
    children_.push_back(child);
    childrenDirty_ = true;
}

std::vector<Node*> Node::getChildren() const {
    if (holes_ == 0) return children_;
    std::vector<Node*> out;
    out.reserve(children_.size() - holes_);
    for (Node* c : children_)
        if (c) out.push_back(c);
    return out;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c && c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c && c->name_ == name) return c;
    return nullptr;
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanupChild) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Keep the child alive through its exit handlers.
    RefPtr<Node> keep(child);
    if (running_) child->onExit();
    if (cleanupChild) child->cleanup();
    it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        if (walking_ > 0) {
            // A walk over this list is under way: leave a hole it skips.
            *it = nullptr;
            ++holes_;
        } else {
            children_.erase(it);
        }
    }
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanupChildren) {
    std::vector<Node*> old = getChildren();
    for (Node* c : old) c->retain();
    for (Node* c : old) removeChild(c, cleanupChildren);
    for (Node* c : old) c->release();
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        localZ_ = z;
    }
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->localZ_ = z;
    child->arrival_ = ++g_arrival;
    childrenDirty_ = true;
}

void Node::closeHoles() {
    if (walking_ > 0 || holes_ == 0) return;
    children_.erase(std::remove(children_.begin(), children_.end(), nullptr), children_.end());
    holes_ = 0;
}

const std::vector<Node*>& Node::sortedChildren() {
    closeHoles();
    if (childrenDirty_ && walking_ == 0) {
        std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
            if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
            return a->arrival_ < b->arrival_;
        });
        childrenDirty_ = false;
    }
    return children_;
}

// ----- transform -----------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    position_ = p;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
}
void Node::setScale(float s) {
    scaleX_ = s;
    scaleY_ = s;
}
void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}
void Node::setScaleX(float sx) {
    scaleX_ = sx;
}
void Node::setScaleY(float sy) {
    scaleY_ = sy;
}
void Node::setAnchorPoint(const Vec2& a) {
    anchor_ = a;
}
void Node::setContentSize(const Size& s) {
    contentSize_ = s;
}

AffineTransform Node::getNodeToParentTransform() const {
    // p -> position + R(clockwise) * S * (p - anchor)
    float c = 1, s = 0;
    if (rotation_ != 0) {
        float r = degToRad(rotation_);
        c = std::cos(r);
        s = std::sin(r);
    }
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    Vec2 ap = getAnchorPointInPoints();
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->getNodeToParentTransform());
    return t;
}

Vec2 Node::convertToWorldSpace(const Vec2& p) const {
    return getNodeToWorldTransform().apply(p);
}
Vec2 Node::convertToNodeSpace(const Vec2& p) const {
    return getWorldToNodeTransform().apply(p);
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& p) const {
    return convertToWorldSpace(p + getAnchorPointInPoints());
}
Vec2 Node::convertToNodeSpaceAR(const Vec2& p) const {
    return convertToNodeSpace(p) - getAnchorPointInPoints();
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ----- lifecycle -------------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    updateActivity();
    for (Node* c : getChildren())
        if (!c->running_) c->onEnter();
}

void Node::onExit() {
    for (Node* c : getChildren())
        if (c->running_) c->onExit();
    running_ = false;
    updateActivity();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (auto* in = Director::getInstance()->getInputRouter()) in->removeListenersFor(this);
    for (Node* c : getChildren()) c->cleanup();
}

void Node::pause() {
    paused_ = true;
    if (auto* in = Director::getInstance()->getInputRouter()) in->suspendListenersFor(this, true);
    updateActivity();
}

void Node::resume() {
    paused_ = false;
    if (auto* in = Director::getInstance()->getInputRouter()) in->suspendListenersFor(this, false);
    updateActivity();
}

// Managers ask isActive() each tick; nothing to move here yet, but the hook
// keeps one place for it.
void Node::updateActivity() {}

// ----- actions and timers -------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    actions()->addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    actions()->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    actions()->removeAction(action);
}
size_t Node::getNumberOfRunningActions() const {
    return actions()->getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() {
    sched()->scheduleUpdate(this);
}
void Node::unscheduleUpdate() {
    sched()->unscheduleUpdate(this);
}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    sched()->schedule(this, std::move(fn), interval, Scheduler::kRepeatForever, 0, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    sched()->schedule(this, std::move(fn), interval, repeat, delay, key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    sched()->schedule(this, std::move(fn), 0, 0, delay > 0 ? delay : 1e-9f, key);
}

void Node::unschedule(const std::string& key) {
    sched()->unschedule(this, key);
}
bool Node::isScheduled(const std::string& key) const {
    return sched()->isScheduled(this, key);
}
void Node::unscheduleAllCallbacks() {
    sched()->unscheduleAll(this);
}

void Node::setAnimationAdvance(bool on) {
    animationAdvance_ = on;
    sched()->setAnimationAdvance(this, on);
}

// ----- drawing ------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    AffineTransform world = getNodeToParentTransform().then(parentToWorld);
    sortedChildren();
    // Children added during the walk go at the end and wait for the next
    // frame; removed ones leave holes until the walk is over.
    ++walking_;
    const size_t n = children_.size();
    size_t i = 0;
    for (; i < n; ++i) {
        Node* c = children_[i];
        if (!c) continue;
        if (c->localZ_ >= 0) break;
        RefPtr<Node> hold(c);
        c->visit(renderer, world);
    }
    draw(renderer, world);
    for (; i < n; ++i) {
        if (Node* c = children_[i]) {
            RefPtr<Node> hold(c);
            c->visit(renderer, world);
        }
    }
    --walking_;
    closeHoles();
}

void Node::walkDrawOrder(const std::function<void(Node*)>& fn) {
    sortedChildren();
    ++walking_;
    const size_t n = children_.size();
    size_t i = 0;
    for (; i < n; ++i) {
        Node* c = children_[i];
        if (!c) continue;
        if (c->localZ_ >= 0) break;
        RefPtr<Node> hold(c);
        c->walkDrawOrder(fn);
    }
    fn(this);
    for (; i < n; ++i) {
        if (Node* c = children_[i]) {
            RefPtr<Node> hold(c);
            c->walkDrawOrder(fn);
        }
    }
    --walking_;
    closeHoles();
}

}  // namespace eng
