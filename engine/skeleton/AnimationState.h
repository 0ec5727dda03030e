#pragma once
// Which animations play on which track, their times, and the notifications
// they raise (start, event, complete, end). One per skeleton instance.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng {

class Skeleton;

class TrackEntry {
public:
    int getTrackIndex() const { return track_; }
    const SkeletonAnimation& getAnimation() const { return *animation_; }
    const std::string& getAnimationName() const { return animation_->getName(); }
    bool getLoop() const { return loop_; }
    float getDelay() const { return delay_; }
    // Seconds this entry has played (after time scale), growing past the
    // duration for loops.
    double getTrackTime() const { return time_; }
    // True once End has fired (or is firing) for this entry.
    bool hasEnded() const { return ended_; }

private:
    friend class AnimationState;
    int track_ = 0;
    const SkeletonAnimation* animation_ = nullptr;
    bool loop_ = false;
    float delay_ = 0;
    double time_ = 0;
    bool applied_ = false;   // advanced at least once
    bool finished_ = false;  // stopped by itself; its End is queued
    bool ended_ = false;
    int zeroLoops_ = 0;  // completions of a zero-length loop
};

class AnimationState {
public:
    using TrackListener = std::function<void(int trackIndex, TrackEntry* entry)>;
    using CompleteListener = std::function<void(int trackIndex, int loopCount, TrackEntry* entry)>;
    using EventListener = std::function<void(int trackIndex, const SkeletonEvent& event, TrackEntry* entry)>;

    static constexpr int kMaxTracks = 16;

    explicit AnimationState(SkeletonData* data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Ends the track's current entry (End fires while it is still current),
    // drops what was queued, and starts the animation at time 0. Null (with
    // a log line) for an unknown name or track; nothing changes then.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    // On an empty track: like setAnimation. Otherwise queued; it starts
    // `delay` seconds (at least 0) after the previous entry's first completion.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    // The current entry ends (End fires) and the track is left empty; the
    // pose stays as it is.
    void clearTrack(int track);
    void clearTracks();
    TrackEntry* getCurrent(int track) const;

    void setTimeScale(float s) { timeScale_ = s >= 0 ? s : 0; }
    float getTimeScale() const { return timeScale_; }

    // Advances each current entry by dt x time scale, collecting its events,
    // completions and ends. Nothing is called back here.
    void update(float dt);
    // Poses the skeleton, track 0 first, so higher tracks override lower ones.
    void apply(Skeleton& skeleton) const;
    // Calls the listeners for what update() collected: per entry its events,
    // then Complete, then End.
    void dispatch();

    // Setting a listener replaces the previous one.
    void setStartListener(TrackListener l) { start_ = std::move(l); }
    void setEndListener(TrackListener l) { end_ = std::move(l); }
    void setCompleteListener(CompleteListener l) { complete_ = std::move(l); }
    void setEventListener(EventListener l) { event_ = std::move(l); }

private:
    using EntryPtr = std::shared_ptr<TrackEntry>;
    struct Track {
        EntryPtr current;
        std::deque<EntryPtr> queue;
    };
    struct Note {
        enum Kind { EventNote, CompleteNote, EndNote } kind;
        EntryPtr entry;
        const SkeletonEvent* event = nullptr;
        int loopCount = 0;
    };
    // Keeps entries alive until the outermost call that touched them returns.
    struct Scope {
        explicit Scope(AnimationState& s) : state(s) { ++state.depth_; }
        ~Scope();
        AnimationState& state;
    };

    bool checkTrack(int track) const;
    const SkeletonAnimation* findAnimation(const std::string& name) const;
    EntryPtr makeEntry(int track, const SkeletonAnimation* anim, bool loop, float delay);
    void endTrack(int track);
    void finishEntry(const EntryPtr& e);
    void fireStart(const EntryPtr& e);
    void fireEnd(const EntryPtr& e);
    void collectEvents(const EntryPtr& e, double from, double to);

    RefPtr<SkeletonData> data_;
    std::vector<Track> tracks_;
    std::vector<Note> pending_;
    std::vector<EntryPtr> retired_;
    int depth_ = 0;
    int callDepth_ = 0;  // nested listener calls
    float timeScale_ = 1;
    TrackListener start_, end_;
    CompleteListener complete_;
    EventListener event_;
};

}  // namespace eng
