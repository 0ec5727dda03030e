#pragma once
// Parsed skeleton: bones, slots, skins, events and animations, with every
// length already multiplied by the load scale. Shared, immutable, by every
// instance made from it.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace eng {

struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, length = 0;
};

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    int attachment = -1;  // attachment-name id, -1 for none
    Color4F color;
    BlendMode blend = BlendMode::Normal;
};

struct RegionAttachment {
    std::string name, path;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    const AtlasRegion* region = nullptr;
    // Corners in the bone's space and their texture coordinates, in the
    // order bottom-left, bottom-right, top-right, top-left (x, y pairs).
    // `corners` is the drawn picture (a trimmed region is smaller than the
    // attachment); `boxCorners` the whole width x height rectangle.
    float corners[8] = {};
    float boxCorners[8] = {};
    float uvs[8] = {};
};

class Skin {
public:
    const std::string& getName() const { return name_; }
    const RegionAttachment* find(int slot, int nameId) const {
        auto it = attachments_.find(key(slot, nameId));
        return it == attachments_.end() ? nullptr : &it->second;
    }
    const std::unordered_map<uint64_t, RegionAttachment>& attachments() const { return attachments_; }

private:
    friend class SkeletonJson;
    static uint64_t key(int slot, int nameId) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(slot)) << 32) | static_cast<uint32_t>(nameId);
    }
    std::string name_;
    std::unordered_map<uint64_t, RegionAttachment> attachments_;
};

class SkeletonData : public Ref {
public:
    // Parses skeleton JSON against an atlas (whose regions the attachments
    // name) at a load scale. Null with *error naming the file, the element
    // and the problem.
    static RefPtr<SkeletonData> parse(const std::string& json, const std::string& fileName, Atlas* atlas,
                                      float scale, std::string* error);

    // Reads jsonPath and atlasPath (relative to the asset root) and the atlas
    // pages. Autoreleased; null with one clear error (logged, and in *error).
    static SkeletonData* createFromFiles(const std::string& jsonPath, const std::string& atlasPath,
                                         float scale, std::string* error = nullptr);

    const std::string& getFileName() const { return fileName_; }
    float getScale() const { return scale_; }
    float getWidth() const { return width_; }
    float getHeight() const { return height_; }

    const std::vector<BoneData>& getBones() const { return bones_; }
    const std::vector<SlotData>& getSlots() const { return slots_; }
    const std::vector<Skin>& getSkins() const { return skins_; }
    const Skin& getDefaultSkin() const { return skins_[0]; }
    const std::vector<SkeletonAnimation>& getAnimations() const { return animations_; }
    const std::vector<EventData>& getEvents() const { return events_; }
    Atlas* getAtlas() const { return atlas_.get(); }

    int findBoneIndex(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    const SkeletonAnimation* findAnimation(const std::string& name) const;
    // Id of an attachment name used anywhere in the skins, or -1.
    int findAttachmentName(const std::string& name) const;
    const std::string& attachmentName(int id) const { return attachmentNames_[static_cast<size_t>(id)]; }

private:
    friend class SkeletonJson;
    SkeletonData() = default;

    std::string fileName_;
    float scale_ = 1, width_ = 0, height_ = 0;
    RefPtr<Atlas> atlas_;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<Skin> skins_;  // "default" first
    std::vector<EventData> events_;
    std::vector<SkeletonAnimation> animations_;
    std::vector<std::string> attachmentNames_;
    std::unordered_map<std::string, int> boneIndex_, slotIndex_, skinIndex_, animationIndex_, eventIndex_,
        attachmentNameIndex_;
};

}  // namespace eng
