#pragma once
// Animations kept under a name for the whole run.
#include <string>
#include <unordered_map>

namespace eng {

class Animation;

class AnimationCache {
public:
    static AnimationCache& instance();
    // Retains the animation; a name already used is replaced.
    void addAnimation(Animation* animation, const std::string& name);
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void clear();
    size_t size() const { return animations_.size(); }
    ~AnimationCache();

private:
    std::unordered_map<std::string, Animation*> animations_;
};

}  // namespace eng
