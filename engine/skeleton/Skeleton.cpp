/*
 * Turns a skeleton's local bone values into world matrices and resolves which picture each slot
 * shows. Data flows one way: a pose is written into the bones' local fields and the slots,
 * updateWorldTransform derives the matrices, and the vertex and bounds methods read those matrices
 * as last computed. A caller that changes a local value therefore has to update before measuring
 * or drawing. Slots hold an attachment-name id plus a cached region pointer, which has to be
 * looked up again whenever the name or the skin changes.
 */
#include "engine/skeleton/Skeleton.h"

#include <cmath>

#include "engine/core/Log.h"

namespace eng {

// The matrix column (a, c) is where the local x axis lands, so its angle is the answer, between
// -180 and 180. Parent rotation and scale are already included; a negative scaleX turns the result
// by half a circle.
float Bone::getWorldRotation() const {
    return radToDeg(std::atan2(c_, a_));
}

// Resets local values alone; the world matrix keeps its old contents until updateWorldTransform
// runs.
void Bone::setToSetupPose() {
    x = data_->x;
    y = data_->y;
    rotation = data_->rotation;
    scaleX = data_->scaleX;
    scaleY = data_->scaleY;
}

void Bone::updateWorldTransform() {
    float r = degToRad(rotation), cs = std::cos(r), sn = std::sin(r);
    // Rotation times scale. With rotation 90, scaleX 2 and scaleY 1 this gives la 0, lb -1, lc 2,
    // ld 0: the local x axis points up with length 2.
    float la = cs * scaleX, lb = -sn * scaleY, lc = sn * scaleX, ld = cs * scaleY;
    if (!parent_) {
        a_ = la;
        b_ = lb;
        c_ = lc;
        d_ = ld;
        worldX_ = x;
        worldY_ = y;
        return;
    }
    // The parent's matrix must already be current for this tick, since it is multiplied in here as
    // it stands.
    const Bone& p = *parent_;
    worldX_ = p.a_ * x + p.b_ * y + p.worldX_;
    worldY_ = p.c_ * x + p.d_ * y + p.worldY_;
    a_ = p.a_ * la + p.b_ * lc;
    b_ = p.a_ * lb + p.b_ * ld;
    c_ = p.c_ * la + p.d_ * lc;
    d_ = p.c_ * lb + p.d_ * ld;
}

namespace {
void toWorld(const Bone& bone, const float* local, float out[8]) {
    for (int k = 0; k < 4; ++k) {
        Vec2 w = bone.localToWorld({local[k * 2], local[k * 2 + 1]});
        out[k * 2] = w.x;
        out[k * 2 + 1] = w.y;
    }
}
}  // namespace

void Slot::computeWorldVertices(float out[8]) const {
    if (!attachment_) {
        for (int i = 0; i < 8; ++i) out[i] = 0;
        return;
    }
    toWorld(*bone_, attachment_->corners, out);
}

void Slot::computeBoxVertices(float out[8]) const {
    if (!attachment_) {
        for (int i = 0; i < 8; ++i) out[i] = 0;
        return;
    }
    toWorld(*bone_, attachment_->boxCorners, out);
}

Skeleton::Skeleton(SkeletonData* data) : data_(data) {
    const auto& boneData = data->getBones();
    // Sized once before any address is taken: parent_ and bone_ point into this vector, and
    // growing it later would leave them dangling.
    bones_.resize(boneData.size());
    for (size_t i = 0; i < boneData.size(); ++i) {
        bones_[i].data_ = &boneData[i];
        int p = boneData[i].parent;
        bones_[i].parent_ = p >= 0 ? &bones_[static_cast<size_t>(p)] : nullptr;
    }
    const auto& slotData = data->getSlots();
    slots_.resize(slotData.size());
    for (size_t i = 0; i < slotData.size(); ++i) {
        slots_[i].data_ = &slotData[i];
        slots_[i].bone_ = &bones_[static_cast<size_t>(slotData[i].bone)];
    }
    // Needs its full size before setToSetupPose, which fills it by index.
    drawOrder_.resize(slots_.size());
    setToSetupPose();
    updateWorldTransform();
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& b : bones_) b.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].color = slots_[i].data_->color;
        setAttachment(static_cast<int>(i), slots_[i].data_->attachment);
        drawOrder_[i] = static_cast<int>(i);
    }
}

void Skeleton::updateWorldTransform() {
    for (Bone& b : bones_) b.updateWorldTransform();
}

bool Skeleton::setSkin(const std::string& name) {
    const Skin* skin = nullptr;
    if (!name.empty() && name != "default") {
        // Looked up before anything is changed, so an unknown name leaves both the skin and the
        // slots as they were.
        skin = data_->findSkin(name);
        if (!skin) {
            logError(data_->getFileName() + ": no skin '" + name + "'");
            return false;
        }
    }
    skin_ = skin;
    // The cached region pointers belong to the previous skin, so each slot resolves its name id
    // again.
    for (size_t i = 0; i < slots_.size(); ++i) setAttachment(static_cast<int>(i), slots_[i].attachmentName_);
    return true;
}

const RegionAttachment* Skeleton::getAttachment(int slot, int nameId) const {
    if (nameId < 0) return nullptr;
    if (skin_)
        if (const RegionAttachment* a = skin_->find(slot, nameId)) return a;
    return data_->getDefaultSkin().find(slot, nameId);
}

// The id is kept even when no region is found, so a later setSkin can still bring the picture up.
// The slot index is not checked and must be in range.
void Skeleton::setAttachment(int slot, int nameId) {
    Slot& s = slots_[static_cast<size_t>(slot)];
    s.attachmentName_ = nameId;
    s.attachment_ = getAttachment(slot, nameId);
}

Bone* Skeleton::findBone(const std::string& name) {
    int i = data_->findBoneIndex(name);
    return i < 0 ? nullptr : &bones_[static_cast<size_t>(i)];
}

const Bone* Skeleton::findBone(const std::string& name) const {
    int i = data_->findBoneIndex(name);
    return i < 0 ? nullptr : &bones_[static_cast<size_t>(i)];
}

Slot* Skeleton::findSlot(const std::string& name) {
    int i = data_->findSlotIndex(name);
    return i < 0 ? nullptr : &slots_[static_cast<size_t>(i)];
}

bool Skeleton::getBounds(Rect& out) const {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    float v[8];
    for (const Slot& s : slots_) {
        if (!s.attachment_) continue;
        s.computeBoxVertices(v);
        for (int k = 0; k < 4; ++k) {
            float x = v[k * 2], y = v[k * 2 + 1];
            // The first corner seeds the box. Starting from zero would pull in the origin: corners
            // spanning x 10 to 30 give x 10 and width 20, not 0 to 30.
            if (!any) {
                x0 = x1 = x;
                y0 = y1 = y;
                any = true;
            }
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    out = Rect(x0, y0, x1 - x0, y1 - y0);
    return any;
}

}  // namespace eng
