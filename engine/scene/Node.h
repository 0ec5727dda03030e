#pragma once
// The scene-graph node: hierarchy, transform, drawing order, lifecycle,
// per-node pause, actions and timers.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/RefVector.h"

namespace eng {

class Action;
class Renderer;
class Scene;

class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;

    // Set-up run by create(); returning false makes create() return null.
    virtual bool init() { return true; }

    // --- hierarchy ---------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getParent() const { return parent_; }
    // A copy, so callers may remove children while walking it.
    std::vector<Node*> getChildren() const;
    size_t getChildrenCount() const { return children_.size() - holes_; }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Removal with cleanup stops the actions and timers of the node and of
    // all its descendants.
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    Scene* getScene() const;

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    // Negative z draws behind the parent; equal z in order of arrival.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void reorderChild(Node* child, int localZOrder);

    // --- transform ---------------------------------------------------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // A plain stored number; it does not affect drawing.
    void setPositionZ(float z) { positionZ_ = z; }
    float getPositionZ() const { return positionZ_; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setScale(float s);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    // The X scale; meaningful when X and Y are equal.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Normalised to the content size.
    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return contentSize_; }

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    // The content rectangle under the local transform, in the parent's space.
    virtual Rect getBoundingBox() const;

    // --- look ----------------------------------------------------------------
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // Opacity and colour apply to this node only (no cascade to children).
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }

    // --- lifecycle -----------------------------------------------------------
    // Overrides must call the base first in onExit (children exit inside it).
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and timers of this node and its descendants, drops its listeners.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Per-node and not recursive. An explicit pause survives entering a scene.
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return paused_; }
    // True when actions, timers and animation of this node advance.
    bool isActive() const { return running_ && !paused_; }

    // --- actions ---------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    size_t getNumberOfRunningActions() const;

    // --- timers ------------------------------------------------------------------
    // Calls update(dt) every tick while active.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) {}
    static constexpr unsigned kRepeatForever = 0xffffffffu;
    // Fires every interval (first one interval from now) while active; one
    // fire per elapsed interval. A key already scheduled is updated in place.
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // Registers the node for the tick's animation phase: advanceAnimation(dt)
    // runs after the per-frame updates while the node is active.
    void setAnimationAdvance(bool on);
    virtual void advanceAnimation(float dt) {}

    // --- drawing -------------------------------------------------------------------
    // Walks the children in place, without copying the list. During the walk
    // (from any child's visit or draw) children may be added or removed,
    // including the one being visited: a removed child is not visited after
    // its removal, an added one is first visited in the next frame, and a
    // z-order change takes effect in the next frame.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    // Draws this node's own content.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld) {}
    // Children in drawing order (z, then arrival). Called while this node's
    // children are being walked, the list may hold null entries for children
    // removed meanwhile.
    const std::vector<Node*>& sortedChildren();

    // Walks the subtree in drawing order (used for input priority), with the
    // same rules for changes made during the walk as visit().
    void walkDrawOrder(const std::function<void(Node*)>& fn);

protected:
    void updateActivity();

    Node* parent_ = nullptr;
    std::vector<Node*> children_;  // owned: one reference each; null holes while walked
    bool childrenDirty_ = false;
    int tag_ = -1;
    std::string name_;
    int localZ_ = 0;
    uint64_t arrival_ = 0;

    Vec2 position_;
    float positionZ_ = 0;
    float rotation_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    Vec2 anchor_;
    Size contentSize_;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;

    bool running_ = false;
    bool paused_ = false;
    bool animationAdvance_ = false;

private:
    void insertChild(Node* child, int z);
    void closeHoles();

    int walking_ = 0;   // walks over children_ under way
    size_t holes_ = 0;  // null entries left by removals during a walk
};

// Helper for the usual static create() pattern.
template <class T, class... Args>
T* createNode(Args&&... args) {
    T* n = new T(std::forward<Args>(args)...);
    if (!n->init()) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

}  // namespace eng
