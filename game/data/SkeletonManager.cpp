#include "game/data/SkeletonManager.h"

namespace game {

SkeletonManager* SkeletonManager::getInstance() {
    // Never destroyed: the data holds textures, which must not outlive the
    // renderer at exit.
    static SkeletonManager* instance = new SkeletonManager();
    return instance;
}

eng::SkeletonData* SkeletonManager::getSkeletonData(const std::string& name) const {
    auto it = cache_.find(name);
    return it == cache_.end() ? nullptr : it->second.get();
}

void SkeletonManager::cacheSkeleton(const std::string& name, float scale) {
    eng::SkeletonData* data = eng::SkeletonData::createFromFiles(name + ".json", name + ".atlas", scale);
    if (!data) return;  // already logged, naming the file and the problem
    cache_[name] = eng::RefPtr<eng::SkeletonData>(data);
}

size_t SkeletonManager::removeUnused() {
    return std::erase_if(cache_, [](const auto& entry) { return entry.second->getReferenceCount() <= 1; });
}

}  // namespace game
