/*
 * Loads a skeleton from its two files and answers name lookups on the parsed result. The atlas and
 * its pages are loaded first, because parsing the JSON resolves each attachment to an atlas
 * region. Any failure ends the load, is logged and yields null. Lookups go through hash maps from
 * name to index and report a miss as -1 or null.
 */
#include "engine/skeleton/SkeletonData.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace eng {

SkeletonData* SkeletonData::createFromFiles(const std::string& jsonPath, const std::string& atlasPath,
                                            float scale, std::string* error) {
    std::string err;
    auto fail = [&](const std::string& what) -> SkeletonData* {
        logError("skeleton not loaded: " + what);
        if (error) *error = what;
        return nullptr;
    };
    std::optional<std::string> atlasText = Files::instance().readAsset(atlasPath, &err);
    if (!atlasText) return fail(atlasPath + ": " + (err.empty() ? "cannot be read" : err));
    RefPtr<Atlas> atlas = Atlas::parse(*atlasText, atlasPath, &err);
    if (!atlas) return fail(err);
    size_t slash = atlasPath.find_last_of('/');
    // Pages are looked for in the atlas file's own folder; a path without a slash gives an empty
    // folder.
    std::string dir = slash == std::string::npos ? std::string() : atlasPath.substr(0, slash);
    if (!atlas->loadPages(dir, &err)) return fail(err);

    std::optional<std::string> jsonText = Files::instance().readAsset(jsonPath, &err);
    if (!jsonText) return fail(jsonPath + ": " + (err.empty() ? "cannot be read" : err));
    RefPtr<SkeletonData> data = parse(*jsonText, jsonPath, atlas.get(), scale, &err);
    if (!data) return fail(err);
    // The extra reference outlives the local RefPtr and is given back by autorelease, so the
    // returned pointer is still valid after this function ends. A caller that keeps it must retain
    // it.
    data->retain();
    data->autorelease();
    return data.get();
}

int SkeletonData::findBoneIndex(const std::string& name) const {
    auto it = boneIndex_.find(name);
    return it == boneIndex_.end() ? -1 : it->second;
}
int SkeletonData::findSlotIndex(const std::string& name) const {
    auto it = slotIndex_.find(name);
    return it == slotIndex_.end() ? -1 : it->second;
}
const Skin* SkeletonData::findSkin(const std::string& name) const {
    auto it = skinIndex_.find(name);
    return it == skinIndex_.end() ? nullptr : &skins_[static_cast<size_t>(it->second)];
}
const SkeletonAnimation* SkeletonData::findAnimation(const std::string& name) const {
    auto it = animationIndex_.find(name);
    return it == animationIndex_.end() ? nullptr : &animations_[static_cast<size_t>(it->second)];
}
int SkeletonData::findAttachmentName(const std::string& name) const {
    auto it = attachmentNameIndex_.find(name);
    return it == attachmentNameIndex_.end() ? -1 : it->second;
}

}  // namespace eng
