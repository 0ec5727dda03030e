#pragma once
// A strip across the top of the screen saying that progress will not be
// kept ("Progress cannot be saved: the disk is full"). It stays a few
// seconds, or until tapped, then removes itself. Every touch, on the strip
// too, still reaches the scene below: the notice never changes what the
// game receives, so a recorded run replays alike with or without it.
#include <string>

#include "engine/scene/Scene.h"

namespace eng {
class EventListenerTouchOneByOne;
class TextLabel;
}  // namespace eng

namespace game {

class RefManager;

class ProfileNotice : public eng::ColorLayer {
public:
    static constexpr const char* kName = "profileNotice";
    static constexpr const char* kFont = "fonts/arial.ttf";
    // Over everything of a scene, below the service overlays.
    static constexpr int kZOrder = 9000;
    // As long as the studio splash it usually opens on.
    static constexpr float kSeconds = 3.0f;
    static constexpr float kHeight = 30.0f;

    static std::string textFor(const std::string& reason);
    static ProfileNotice* create(const std::string& reason);
    // Puts a notice over `scene` when `profile` does not save; null otherwise.
    static ProfileNotice* showIfUnsaved(eng::Node* scene, const RefManager& profile);

    bool initNotice(const std::string& reason);
    void update(float dt) override;
    const std::string& getText() const { return text_; }
    // Removes the notice now.
    void dismiss();

private:
    std::string text_;
    int ticksLeft_ = 0;
};

}  // namespace game
