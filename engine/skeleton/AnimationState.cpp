/*
 * Playback runs in two stages, so that no listener is called while tracks are being advanced.
 * update() moves current entries forward and stores what they passed as notes in pending_;
 * dispatch() then calls the listeners and moves a track on to its next queued entry. An entry that
 * has stopped stays current, frozen in time, until dispatch() or a direct change such as
 * setAnimation() removes it. Start, and the End of an interrupted entry, fire at once inside the
 * call that causes them. Removed entries wait in retired_ until the outermost Scope closes.
 */
#include "engine/skeleton/AnimationState.h"

#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/skeleton/Skeleton.h"

namespace eng {
namespace {

// Float steps of 1/60 s never land exactly on a key; this slack makes an
// animation of 0.5 s complete on tick 30, not 31.
constexpr double kEps = 1e-6;
// Listeners that keep replacing what ends would otherwise recurse for ever.
constexpr int kMaxCallDepth = 64;
// Events of at most this many loop passes are raised by one advance.
constexpr long long kMaxPasses = 64;

// Converting a double beyond the int range is undefined, so a count such as 1e12 saturates at
// INT_MAX.
int toCount(double passes) {
    return passes >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(passes);
}

}  // namespace

AnimationState::Scope::~Scope() {
    if (--state.depth_ == 0) state.retired_.clear();
}

// All tracks exist from the start: a listener adding a track must not move
// the one being worked on.
AnimationState::AnimationState(SkeletonData* data) : data_(data), tracks_(kMaxTracks) {}

AnimationState::~AnimationState() = default;

bool AnimationState::checkTrack(int track) const {
    if (track >= 0 && track < kMaxTracks) return true;
    logError(data_->getFileName() + ": track " + std::to_string(track) + " out of range");
    return false;
}

const SkeletonAnimation* AnimationState::findAnimation(const std::string& name) const {
    const SkeletonAnimation* a = data_->findAnimation(name);
    if (!a) logError(data_->getFileName() + ": no animation '" + name + "'");
    return a;
}

AnimationState::EntryPtr AnimationState::makeEntry(int track, const SkeletonAnimation* anim, bool loop,
                                                   float delay) {
    auto e = std::make_shared<TrackEntry>();
    e->track_ = track;
    e->animation_ = anim;
    e->loop_ = loop;
    // Negative, NaN and infinite delays become 0, so update() can add the delay to a duration
    // without further checks.
    e->delay_ = delay > 0 && std::isfinite(delay) ? delay : 0;
    return e;
}

TrackEntry* AnimationState::setAnimation(int track, const std::string& name, bool loop) {
    if (!checkTrack(track)) return nullptr;
    const SkeletonAnimation* anim = findAnimation(name);
    if (!anim) return nullptr;
    Scope scope(*this);
    EntryPtr e = makeEntry(track, anim, loop, 0);
    // This marks the old entry as ended, which makes dispatch() skip Event and Complete notes
    // still waiting for it.
    endTrack(track);
    tracks_[static_cast<size_t>(track)].current = e;
    fireStart(e);
    // The Start listener may itself have changed the track. e is then on its way out and may be
    // freed when the scope closes, so null is returned in its place.
    return tracks_[static_cast<size_t>(track)].current == e ? e.get() : nullptr;
}

TrackEntry* AnimationState::addAnimation(int track, const std::string& name, bool loop, float delay) {
    if (!checkTrack(track)) return nullptr;
    if (!getCurrent(track)) return setAnimation(track, name, loop);
    const SkeletonAnimation* anim = findAnimation(name);
    if (!anim) return nullptr;
    EntryPtr e = makeEntry(track, anim, loop, delay);
    tracks_[static_cast<size_t>(track)].queue.push_back(e);
    return e.get();
}

void AnimationState::clearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return;
    Scope scope(*this);
    endTrack(track);
}

void AnimationState::clearTracks() {
    Scope scope(*this);
    for (size_t i = 0; i < tracks_.size(); ++i) endTrack(static_cast<int>(i));
}

TrackEntry* AnimationState::getCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<size_t>(track)].current.get();
}

// Leaves the track empty. An End listener may put something new on the
// track; that ends too, so the caller's change is the last word.
void AnimationState::endTrack(int track) {
    Track& t = tracks_[static_cast<size_t>(track)];
    for (int guard = 0; t.current; ++guard) {
        EntryPtr e = t.current;
        t.queue.clear();
        if (guard >= kMaxCallDepth) {
            logError(data_->getFileName() + ": End listeners keep refilling track " + std::to_string(track));
            e->ended_ = true;
            t.current.reset();
            retired_.push_back(e);
            break;
        }
        // Inside e's own End listener ended_ is already set, so no second End fires and e is
        // simply removed. If the listener put another entry on the track, the test below fails and
        // the loop ends that one too.
        fireEnd(e);
        if (t.current == e) {
            t.current.reset();
            retired_.push_back(e);
        }
    }
    t.queue.clear();
}

void AnimationState::fireStart(const EntryPtr& e) {
    if (!start_ || callDepth_ >= kMaxCallDepth) return;
    ++callDepth_;
    TrackListener l = start_;  // the call may replace the listener
    l(e->track_, e.get());
    --callDepth_;
}

void AnimationState::fireEnd(const EntryPtr& e) {
    if (e->ended_) return;
    // Set before the call, so that a listener which changes this track cannot make End fire twice
    // for the same entry.
    e->ended_ = true;
    if (!end_ || callDepth_ >= kMaxCallDepth) return;
    ++callDepth_;
    TrackListener l = end_;
    l(e->track_, e.get());
    --callDepth_;
}

// A queued End: the entry stopped by itself. After the call, unless the
// listener changed the track, the next queued entry starts or the track empties.
void AnimationState::finishEntry(const EntryPtr& e) {
    if (e->ended_) return;
    fireEnd(e);
    Track& t = tracks_[static_cast<size_t>(e->track_)];
    // A listener that called setAnimation() has already replaced e, so nothing is left to do. One
    // that called addAnimation() only extended the queue, since e was still current, and its entry
    // can start below.
    if (t.current != e) return;
    t.current.reset();
    retired_.push_back(e);
    if (!t.queue.empty()) {
        EntryPtr next = t.queue.front();
        t.queue.pop_front();
        t.current = next;
        fireStart(next);
    }
}

void AnimationState::collectEvents(const EntryPtr& e, double from, double to) {
    const SkeletonAnimation& anim = *e->animation_;
    if (anim.getEvents().empty()) return;
    std::vector<const SkeletonEvent*> found;
    double dur = anim.getDuration();
    if (!e->loop_ || dur <= 0) {
        // A clip of no length, looping or not, raises its events once, on the first advance, when
        // from is -1.
        if (dur > 0 || from < 0) anim.collectEvents(from, to, found);
    } else {
        // Pass numbers stay doubles: a tiny duration gives huge counts.
        double k0 = from < 0 ? 0 : std::floor(from / dur);
        const double k1 = std::floor(to / dur);
        bool skipped = false;
        if (k1 - k0 > static_cast<double>(kMaxPasses)) {
            k0 = k1 - static_cast<double>(kMaxPasses);
            skipped = true;
        }
        const long long passes = static_cast<long long>(std::max(0.0, std::min(k1 - k0, double(kMaxPasses))));
        for (long long i = 0; i <= passes; ++i) {
            // Each pass is searched in the clip's own time. With a duration of 0.5, from 0.4 and
            // to 1.2, k0 is 0 and k1 is 2, giving the ranges 0.4 to 0.5, -1 to 0.5 and -1 to 0.2.
            // The -1 lies below time 0, so the very start of a new pass is covered.
            double base = (k0 + static_cast<double>(i)) * dur;
            double lo = (i == 0 && from >= 0 && !skipped) ? from - base : -1;
            double hi = i == passes ? to - base : dur;
            anim.collectEvents(lo, hi, found);
        }
    }
    for (const SkeletonEvent* ev : found) pending_.push_back({Note::EventNote, e, ev, 0});
}

void AnimationState::update(float dt) {
    double step = std::isfinite(dt) && dt > 0 ? static_cast<double>(dt) * timeScale_ : 0;
    if (!std::isfinite(step)) step = 0;
    for (Track& t : tracks_) {
        EntryPtr e = t.current;
        if (!e || e->finished_ || e->ended_) continue;
        const bool first = !e->applied_;
        // This equals the end of the previous call's range, so consecutive ranges meet without a
        // gap.
        const double from = first ? -1 : e->time_ + kEps;
        e->time_ += step;
        e->applied_ = true;
        const double to = e->time_ + kEps;
        const double dur = e->animation_->getDuration();

        collectEvents(e, from, to);

        if (dur > 0) {
            // One step may cross several loop ends but gives a single Complete with the total so
            // far: going from 0.4 to 1.2 with a duration of 0.5 reports 2.
            double before = from < 0 ? 0 : std::floor(from / dur);
            double after = std::floor(to / dur);
            if (e->loop_ ? after > before : (before < 1 && after >= 1))
                pending_.push_back({Note::CompleteNote, e, nullptr, toCount(after)});
        } else if (e->loop_ ? (first || step > 0) : first) {
            int count = e->loop_ ? (e->zeroLoops_ < INT_MAX ? ++e->zeroLoops_ : INT_MAX) : 1;
            pending_.push_back({Note::CompleteNote, e, nullptr, count});
        }

        // A loop runs on until something is queued behind it. With a duration of 0.5 and a queued
        // delay of 0.2, the entry stops once its time reaches 0.7.
        bool stop = t.queue.empty() ? (!e->loop_ && to >= dur) : to >= dur + t.queue.front()->delay_;
        if (stop) {
            e->finished_ = true;
            pending_.push_back({Note::EndNote, e, nullptr, 0});
        }
    }
}

void AnimationState::apply(Skeleton& skeleton) const {
    for (const Track& t : tracks_) {
        const TrackEntry* e = t.current.get();
        if (!e) continue;
        const double dur = e->animation_->getDuration();
        double at = 0;
        // A one-shot holds its last pose once done. For a loop the slack goes in before the
        // remainder is taken: at 0.4999999 of 0.5 the result falls just below 0 and is raised to
        // 0, which matches the pass update() has already counted.
        if (dur > 0) {
            if (!e->loop_)
                at = e->time_ + kEps >= dur ? dur : e->time_;
            else
                at = std::max(0.0, std::fmod(e->time_ + kEps, dur) - kEps);
        }
        e->animation_->apply(skeleton, static_cast<float>(at));
    }
}

void AnimationState::dispatch() {
    Scope scope(*this);
    // Listeners may advance the state again (update(0) inside a callback);
    // what that raises is dispatched by the nested call.
    std::vector<Note> notes;
    notes.swap(pending_);
    for (const Note& n : notes) {
        const EntryPtr& e = n.entry;
        switch (n.kind) {
            case Note::EventNote:
                if (e->ended_ || !event_ || callDepth_ >= kMaxCallDepth) break;
                {
                    ++callDepth_;
                    EventListener l = event_;
                    l(e->track_, *n.event, e.get());
                    --callDepth_;
                }
                break;
            case Note::CompleteNote:
                if (e->ended_ || !complete_ || callDepth_ >= kMaxCallDepth) break;
                {
                    ++callDepth_;
                    CompleteListener l = complete_;
                    l(e->track_, n.loopCount, e.get());
                    --callDepth_;
                }
                break;
            case Note::EndNote:
                // Even at the depth limit, where fireEnd() skips the listener, the track must
                // still move on to its next entry.
                finishEntry(e);
                break;
        }
    }
}

}  // namespace eng
