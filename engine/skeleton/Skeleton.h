#pragma once
// One instance's pose: bone transforms, slot colours and attachments, the
// current skin and draw order. Refers to shared skeleton data it keeps alive.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng {

class Bone {
public:
    const BoneData& getData() const { return *data_; }
    const std::string& getName() const { return data_->name; }
    Bone* getParent() const { return parent_; }

    // Local transform (skeleton units after load scale; degrees counter-clockwise).
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;

    // World transform in skeleton space: (x, y) -> (a x + b y + worldX, c x + d y + worldY).
    float getWorldX() const { return worldX_; }
    float getWorldY() const { return worldY_; }
    Vec2 getWorldPosition() const { return {worldX_, worldY_}; }
    float getA() const { return a_; }
    float getB() const { return b_; }
    float getC() const { return c_; }
    float getD() const { return d_; }
    // Direction of the bone's local x axis in the world, degrees counter-clockwise.
    float getWorldRotation() const;
    Vec2 localToWorld(Vec2 p) const { return {a_ * p.x + b_ * p.y + worldX_, c_ * p.x + d_ * p.y + worldY_}; }

    void setToSetupPose();
    void updateWorldTransform();

private:
    friend class Skeleton;
    const BoneData* data_ = nullptr;
    Bone* parent_ = nullptr;
    float a_ = 1, b_ = 0, c_ = 0, d_ = 1, worldX_ = 0, worldY_ = 0;
};

class Slot {
public:
    const SlotData& getData() const { return *data_; }
    const std::string& getName() const { return data_->name; }
    Bone& getBone() const { return *bone_; }
    Color4F color;
    // Attachment-name id the slot shows (-1: none) and its region in the
    // current skin (null when no skin has it).
    int getAttachmentName() const { return attachmentName_; }
    const RegionAttachment* getAttachment() const { return attachment_; }
    // Corners of the attachment's drawn picture in skeleton space
    // (bottom-left, bottom-right, top-right, top-left), from the bone's
    // current world transform.
    void computeWorldVertices(float out[8]) const;
    // The same for the attachment's full rectangle, clear edges included:
    // what boxes are measured on, so trimming a picture changes no box.
    void computeBoxVertices(float out[8]) const;

private:
    friend class Skeleton;
    const SlotData* data_ = nullptr;
    Bone* bone_ = nullptr;
    int attachmentName_ = -1;
    const RegionAttachment* attachment_ = nullptr;
};

class Skeleton {
public:
    explicit Skeleton(SkeletonData* data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    SkeletonData* getData() const { return data_.get(); }

    void setToSetupPose();
    void setBonesToSetupPose();
    // Colours, setup attachments (resolved in the current skin) and draw order.
    void setSlotsToSetupPose();
    // Parents first, as the bones are listed.
    void updateWorldTransform();

    // Changes the skin; each slot keeps the attachment name it shows, now
    // looked up in the new skin first and then in "default". Empty name:
    // "default" only. False (skin unchanged) when no skin has that name.
    bool setSkin(const std::string& name);
    const Skin* getSkin() const { return skin_; }
    // Region for a slot and attachment name: current skin, then "default".
    const RegionAttachment* getAttachment(int slot, int nameId) const;
    void setAttachment(int slot, int nameId);

    Bone* findBone(const std::string& name);
    const Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name);
    std::vector<Bone>& getBones() { return bones_; }
    const std::vector<Bone>& getBones() const { return bones_; }
    std::vector<Slot>& getSlots() { return slots_; }
    const std::vector<Slot>& getSlots() const { return slots_; }
    // Slot indices back to front.
    std::vector<int>& getDrawOrder() { return drawOrder_; }
    const std::vector<int>& getDrawOrder() const { return drawOrder_; }

    // Box around the world corners of every slot showing an attachment, in
    // skeleton space. False (and an empty box at the origin) when none shows.
    bool getBounds(Rect& out) const;

private:
    RefPtr<SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<int> drawOrder_;
    const Skin* skin_ = nullptr;  // null: default only
};

}  // namespace eng
