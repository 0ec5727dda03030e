// Feeds arbitrary bytes to the atlas and skeleton readers and, when both
// accept them, plays every animation on the result. The first byte picks
// what the rest is: an atlas, a skeleton over a fixed atlas, or an atlas and
// a skeleton separated by a NUL byte.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace {

// Two regions on one 64 by 64 page: a plain one, and one that is rotated and trimmed from 12 by 6
// down to 10 by 4, so both kinds of placement are reached.
const char* kAtlas =
    "page.png\nsize: 64,64\nbody\n  xy: 0, 0\n  size: 20, 20\narm\n  rotate: true\n  xy: 20, 0\n  size: 10, "
    "4\n"
    "  orig: 12, 6\n  offset: 1, 1\n";

void quiet(eng::LogLevel, const std::string&) {}

// Queues each animation in turn on one skeleton and one state, so that what earlier animations
// left behind is still there when the next one starts.
void play(eng::SkeletonData* data) {
    eng::Skeleton skeleton(data);
    eng::AnimationState state(data);
    int calls = 0;
    // Both listeners share one counter. When a completion brings it to a multiple of 3, the track
    // is cleared from inside its own callback, which is the case worth trying.
    state.setCompleteListener([&](int track, int, eng::TrackEntry*) {
        if (++calls % 3 == 0) state.clearTrack(track);
    });
    // An end that brings the counter to a multiple of 5 queues the first animation again; front()
    // needs the check for an empty list.
    state.setEndListener([&](int track, eng::TrackEntry*) {
        if (++calls % 5 == 0 && !data->getAnimations().empty())
            state.addAnimation(track, data->getAnimations().front().getName(), false, 0.1f);
    });
    int track = 0;
    for (const eng::SkeletonAnimation& a : data->getAnimations()) {
        // Animations alternate between tracks 0 and 1, and those numbered 0, 3, 6 and so on loop.
        state.setAnimation(track % 2, a.getName(), track % 3 == 0);
        ++track;
        // No time at all, one frame at 60 a second, half a second, and a jump of three seconds
        // that can run past the end of a short animation.
        for (float dt : {0.0f, 1.0f / 60, 0.5f, 3.0f}) {
            state.update(dt);
            state.apply(skeleton);
            skeleton.updateWorldTransform();
            state.dispatch();
        }
    }
    for (const eng::Skin& s : data->getSkins()) skeleton.setSkin(s.getName());
    eng::Rect box;
    skeleton.getBounds(box);
    // Cleared while the counter is still alive: it is declared after the state, so it would be
    // destroyed before it.
    state.clearTracks();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static bool init = (eng::setLogSink(quiet), true);
    (void)init;
    if (size < 1) return 0;
    const uint8_t mode = bytes[0] % 3;
    std::string rest(reinterpret_cast<const char*>(bytes + 1), size - 1);
    std::string error;
    std::string atlasText = kAtlas, jsonText;
    if (mode == 0) {
        atlasText = rest;
    } else if (mode == 1) {
        jsonText = rest;
    } else {
        size_t nul = rest.find('\0');
        // Without a separator there is no skeleton part, so the input is dropped.
        if (nul == std::string::npos) return 0;
        atlasText = rest.substr(0, nul);
        jsonText = rest.substr(nul + 1);
    }
    eng::RefPtr<eng::Atlas> atlas = eng::Atlas::parse(atlasText, "fuzz.atlas", &error);
    if (!atlas || mode == 0) return 0;
    eng::RefPtr<eng::SkeletonData> data =
        eng::SkeletonData::parse(jsonText, "fuzz.json", atlas.get(), 1.5f, &error);
    if (data) play(data.get());
    return 0;
}
