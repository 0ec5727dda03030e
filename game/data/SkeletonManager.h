#pragma once
// Skeleton data loaded once per name and shared by every actor built on it.
// The name is the path of the two files without extension.
#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/skeleton/SkeletonData.h"

namespace game {

class SkeletonManager {
public:
    static SkeletonManager* getInstance();

    // The data cached under `name`, or null when it is not cached.
    eng::SkeletonData* getSkeletonData(const std::string& name) const;
    // Loads name + ".json" and name + ".atlas" at `scale` and stores the
    // data under `name`, replacing (releasing) what was there. When the files
    // cannot be loaded the error is logged and the old entry, if any, stays.
    void cacheSkeleton(const std::string& name, float scale);

    size_t size() const { return cache_.size(); }
    // Lets go of the data no actor is built on any more, between screens,
    // before the next one loads what it needs. Returns the entries let go.
    size_t removeUnused();
    // Empties the cache (tests start from a clean state).
    void clear() { cache_.clear(); }

private:
    SkeletonManager() = default;
    std::unordered_map<std::string, eng::RefPtr<eng::SkeletonData>> cache_;
};

}  // namespace game
