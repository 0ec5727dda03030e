#pragma once
// A skeleton on the scene: its own pose and animation state over shared
// data. Content size (0, 0): the origin is the figure's feet. The director
// advances it once per tick while it is in a running scene and not paused;
// update(dt) advances it explicitly (update(0) just poses it).
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

namespace eng {

class SkeletonNode : public Node {
public:
    // Shares `data` (kept alive while the node lives). Null for null data.
    static SkeletonNode* create(SkeletonData* data);
    // Loads its own data from the two files at `scale`. Null, with a logged
    // error naming the file and the problem, when they cannot be loaded.
    static SkeletonNode* create(const std::string& jsonPath, const std::string& atlasPath, float scale);

    SkeletonNode();
    ~SkeletonNode() override;

    SkeletonData* getSkeletonData() const { return data_.get(); }
    Skeleton& getSkeleton() { return *skeleton_; }
    AnimationState& getState() { return *state_; }

    // --- animation -------------------------------------------------------------
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void clearTrack(int track = 0);
    void clearTracks();
    TrackEntry* getCurrent(int track = 0) const { return state_->getCurrent(track); }
    void setTimeScale(float s) { state_->setTimeScale(s); }
    float getTimeScale() const { return state_->getTimeScale(); }

    // Advances by dt: times grow, tracks pose the skeleton, world transforms
    // and bounds follow, then the listeners hear what happened.
    void advance(float dt);
    void update(float dt) override { advance(dt); }
    void advanceAnimation(float dt) override { advance(dt); }

    // --- listeners (each replaces the previous one) ----------------------------
    void setStartListener(std::nullptr_t) { state_->setStartListener(nullptr); }
    void setStartListener(std::function<void(int trackIndex)> l);
    void setStartListener(AnimationState::TrackListener l) { state_->setStartListener(std::move(l)); }
    void setEndListener(std::nullptr_t) { state_->setEndListener(nullptr); }
    void setEndListener(std::function<void(int trackIndex)> l);
    void setEndListener(AnimationState::TrackListener l) { state_->setEndListener(std::move(l)); }
    void setCompleteListener(std::nullptr_t) { state_->setCompleteListener(nullptr); }
    void setCompleteListener(std::function<void(int trackIndex, int loopCount)> l);
    void setCompleteListener(AnimationState::CompleteListener l) {
        state_->setCompleteListener(std::move(l));
    }
    void setEventListener(std::nullptr_t) { state_->setEventListener(nullptr); }
    void setEventListener(std::function<void(int trackIndex, const SkeletonEvent& event)> l);
    void setEventListener(AnimationState::EventListener l) { state_->setEventListener(std::move(l)); }

    // --- pose --------------------------------------------------------------------
    // False (skin unchanged) for an unknown name.
    bool setSkin(const std::string& name);
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    // World position in skeleton space: load scale applied, node transform not.
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;

    // Box around the world corners of every slot showing an attachment,
    // through this node's transform, in the parent's space.
    Rect getBoundingBox() const override;

    void onEnter() override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    bool initWithData(SkeletonData* data);
    bool initWithFile(const std::string& jsonPath, const std::string& atlasPath, float scale);

private:
    RefPtr<SkeletonData> data_;
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
};

}  // namespace eng
