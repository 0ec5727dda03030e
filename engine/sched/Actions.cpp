#include "engine/sched/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {
constexpr double kEps = 1e-6;

template <class T>
T* autoreleased(T* a) {
    a->autorelease();
    return a;
}
}  // namespace

// ----- bases -------------------------------------------------------------------

void ActionInterval::initDuration(float d) {
    duration_ = std::max(0.0f, d);
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = 1;
    if (duration_ > 0 && elapsed_ < duration_ - kEps)
        t = clampf(static_cast<float>(elapsed_ / duration_), 0, 1);
    update(t);
}

bool ActionInterval::isDone() const {
    return elapsed_ >= duration_ - kEps;
}

// ----- Sequence ----------------------------------------------------------------

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    auto* s = new Sequence();
    s->actions_[0] = one;
    s->actions_[1] = two;
    one->retain();
    two->retain();
    float d = one->getDuration() + two->getDuration();
    s->initDuration(d);
    s->split_ = d > 0 ? one->getDuration() / d : 0;
    return autoreleased(s);
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list;
    for (auto* a : actions)
        if (a) list.push_back(a);
    if (list.empty()) return createWithTwoActions(DelayTime::create(0), DelayTime::create(0));
    if (list.size() == 1) return createWithTwoActions(list[0], DelayTime::create(0));
    FiniteTimeAction* acc = list[0];
    for (size_t i = 1; i + 1 < list.size(); ++i) acc = createWithTwoActions(acc, list[i]);
    return createWithTwoActions(acc, list.back());
}

Sequence::~Sequence() {
    for (auto* a : actions_)
        if (a) a->release();
}

Sequence* Sequence::clone() const {
    return createWithTwoActions(actions_[0]->clone(), actions_[1]->clone());
}

Sequence* Sequence::reverse() const {
    auto* r1 = actions_[1]->reverse();
    auto* r0 = actions_[0]->reverse();
    if (!r0 || !r1) return nullptr;
    return createWithTwoActions(r1, r0);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    last_ = -1;
    lastDone_ = false;
}

void Sequence::stop() {
    if (last_ >= 0 && !lastDone_) actions_[last_]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    int found;
    float local;
    if (t < split_) {
        found = 0;
        local = split_ > 0 ? t / split_ : 1;
    } else {
        found = 1;
        local = split_ >= 1 ? 1 : (t - split_) / (1 - split_);
    }
    if (found == 1 && last_ < 1) {
        // Finish the first action (it may have been skipped entirely).
        if (last_ == -1) actions_[0]->startWithTarget(target_);
        actions_[0]->update(1);
        actions_[0]->stop();
    }
    if (found == last_ && lastDone_) return;
    if (found != last_) actions_[found]->startWithTarget(target_);
    actions_[found]->update(local);
    last_ = found;
    // An instant action fires once; an interval one is finished at t = 1.
    lastDone_ = (found == 1 && t >= 1) || actions_[found]->getDuration() <= 0;
    if (lastDone_ && found == 1) actions_[1]->stop();
}

// ----- Spawn -------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    float d = 0;
    for (auto* a : actions) {
        if (!a) continue;
        a->retain();
        s->actions_.push_back(a);
        d = std::max(d, a->getDuration());
    }
    s->initDuration(d);
    return autoreleased(s);
}

Spawn::~Spawn() {
    for (auto* a : actions_) a->release();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> c;
    for (auto* a : actions_) c.push_back(a->clone());
    return create(c);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> c;
    for (auto* a : actions_) {
        auto* r = a->reverse();
        if (!r) return nullptr;
        c.push_back(r);
    }
    return create(c);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        float d = actions_[i]->getDuration();
        float local = d > 0 ? std::min(1.0f, t * duration_ / d) : 1.0f;
        if (duration_ <= 0) local = 1;
        actions_[i]->update(local);
        if (local >= 1) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
}

// ----- Repeat ------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* r = new Repeat();
    r->inner_ = action;
    action->retain();
    r->times_ = std::max(1u, times);
    r->initDuration(action->getDuration() * static_cast<float>(r->times_));
    return autoreleased(r);
}

Repeat::~Repeat() {
    inner_->release();
}
Repeat* Repeat::clone() const {
    return create(inner_->clone(), times_);
}
Repeat* Repeat::reverse() const {
    auto* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    innerStarted_ = false;
}

void Repeat::stop() {
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    double pos = static_cast<double>(t) * times_;
    unsigned whole = std::min(times_, static_cast<unsigned>(std::floor(pos + kEps)));
    if (t >= 1) whole = times_;
    while (done_ < whole) {
        if (!innerStarted_) inner_->startWithTarget(target_);
        inner_->update(1);
        inner_->stop();
        innerStarted_ = false;
        ++done_;
    }
    if (done_ < times_ && inner_->getDuration() > 0) {
        if (!innerStarted_) {
            inner_->startWithTarget(target_);
            innerStarted_ = true;
        }
        inner_->update(static_cast<float>(pos - done_));
    }
}

// ----- RepeatForever -----------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* r = new RepeatForever();
    r->inner_ = action;
    action->retain();
    return autoreleased(r);
}

RepeatForever::~RepeatForever() {
    inner_->release();
}
RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}
RepeatForever* RepeatForever::reverse() const {
    auto* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    Node* target = target_;
    inner_->step(dt);
    // A callback inside may have stopped us.
    for (int guard = 0; target_ == target && inner_->isDone() && guard < 10000; ++guard) {
        double over = inner_->overshoot();
        inner_->stop();
        inner_->startWithTarget(target);
        if (inner_->getDuration() <= 0 || over <= kEps) break;
        inner_->step(static_cast<float>(over));
    }
}

// ----- timed -----------------------------------------------------------------------

DelayTime* DelayTime::create(float d) {
    auto* a = new DelayTime();
    a->initDuration(d);
    return autoreleased(a);
}
DelayTime* DelayTime::clone() const {
    return create(duration_);
}
DelayTime* DelayTime::reverse() const {
    return create(duration_);
}

MoveBy* MoveBy::create(float d, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initDuration(d);
    a->delta_ = delta;
    return autoreleased(a);
}
MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}
MoveBy* MoveBy::reverse() const {
    return create(duration_, -delta_);
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    lastT_ = 0;
}
void MoveBy::update(float t) {
    if (!target_) return;
    target_->setPosition(target_->getPosition() + delta_ * (t - lastT_));
    lastT_ = t;
}

MoveTo* MoveTo::create(float d, const Vec2& to) {
    auto* a = new MoveTo();
    a->initDuration(d);
    a->to_ = to;
    return autoreleased(a);
}
MoveTo* MoveTo::clone() const {
    return create(duration_, to_);
}
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (target_) target_->setPosition(t >= 1 ? to_ : from_ + (to_ - from_) * t);
}

ScaleTo* ScaleTo::create(float d, float s) {
    return create(d, s, s);
}
ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    auto* a = new ScaleTo();
    a->initDuration(d);
    a->endX_ = sx;
    a->endY_ = sy;
    return autoreleased(a);
}
ScaleTo* ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setScaleX(endX_);
        target_->setScaleY(endY_);
        return;
    }
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float d, float s) {
    return create(d, s, s);
}
ScaleBy* ScaleBy::create(float d, float sx, float sy) {
    auto* a = new ScaleBy();
    a->initDuration(d);
    a->byX_ = sx;
    a->byY_ = sy;
    return autoreleased(a);
}
ScaleBy* ScaleBy::clone() const {
    return create(duration_, byX_, byY_);
}
ScaleBy* ScaleBy::reverse() const {
    return create(duration_, byX_ != 0 ? 1 / byX_ : 0, byY_ != 0 ? 1 / byY_ : 0);
}
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

RotateBy* RotateBy::create(float d, float degrees) {
    auto* a = new RotateBy();
    a->initDuration(d);
    a->angle_ = degrees;
    return autoreleased(a);
}
RotateBy* RotateBy::clone() const {
    return create(duration_, angle_);
}
RotateBy* RotateBy::reverse() const {
    return create(duration_, -angle_);
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + angle_ * t);
}

RotateTo* RotateTo::create(float d, float degrees) {
    auto* a = new RotateTo();
    a->initDuration(d);
    a->to_ = degrees;
    return autoreleased(a);
}
RotateTo* RotateTo::clone() const {
    return create(duration_, to_);
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateTo::update(float t) {
    if (target_) target_->setRotation(t >= 1 ? to_ : start_ + (to_ - start_) * t);
}

FadeTo* FadeTo::create(float d, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initDuration(d);
    a->to_ = opacity;
    return autoreleased(a);
}
FadeTo* FadeTo::clone() const {
    return create(duration_, to_);
}
FadeTo* FadeTo::reverse() const {
    return create(duration_, from_);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (!target_) return;
    float v = from_ + (static_cast<float>(to_) - from_) * t;
    target_->setOpacity(static_cast<uint8_t>(std::lround(clampf(v, 0, 255))));
}

FadeIn* FadeIn::create(float d) {
    auto* a = new FadeIn();
    a->initDuration(d);
    a->to_ = 255;
    return autoreleased(a);
}
FadeIn* FadeIn::clone() const {
    return create(duration_);
}
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float d) {
    auto* a = new FadeOut();
    a->initDuration(d);
    a->to_ = 0;
    return autoreleased(a);
}
FadeOut* FadeOut::clone() const {
    return create(duration_);
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

Blink* Blink::create(float d, int times) {
    auto* a = new Blink();
    a->initDuration(d);
    a->times_ = std::max(1, times);
    return autoreleased(a);
}
Blink* Blink::clone() const {
    return create(duration_, times_);
}
Blink* Blink::reverse() const {
    return create(duration_, times_);
}
void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}
void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}
void Blink::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setVisible(originalVisible_);
        return;
    }
    float slice = 1.0f / static_cast<float>(times_);
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2 ? originalVisible_ : !originalVisible_);
}

// ----- eases ---------------------------------------------------------------------------

bool ActionEase::initWith(ActionInterval* inner) {
    if (!inner) return false;
    inner_ = inner;
    inner->retain();
    initDuration(inner->getDuration());
    return true;
}
ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}
void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}
void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}
void ActionEase::update(float t) {
    inner_->update(t >= 1 ? 1 : ease(t));
}

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    auto* e = new EaseIn();
    e->initWith(inner);
    e->rate_ = rate;
    return autoreleased(e);
}
float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}
EaseIn* EaseIn::clone() const {
    return create(inner_->clone(), rate_);
}
EaseIn* EaseIn::reverse() const {
    auto* r = inner_->reverse();
    return r ? create(r, rate_) : nullptr;
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    auto* e = new EaseOut();
    e->initWith(inner);
    e->rate_ = rate;
    return autoreleased(e);
}
float EaseOut::ease(float t) const {
    return rate_ != 0 ? std::pow(t, 1.0f / rate_) : t;
}
EaseOut* EaseOut::clone() const {
    return create(inner_->clone(), rate_);
}
EaseOut* EaseOut::reverse() const {
    auto* r = inner_->reverse();
    return r ? create(r, rate_) : nullptr;
}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    auto* e = new EaseInOut();
    e->initWith(inner);
    e->rate_ = rate;
    return autoreleased(e);
}
float EaseInOut::ease(float t) const {
    float u = t * 2;
    if (u < 1) return 0.5f * std::pow(u, rate_);
    return 1.0f - 0.5f * std::pow(2.0f - u, rate_);
}
EaseInOut* EaseInOut::clone() const {
    return create(inner_->clone(), rate_);
}
EaseInOut* EaseInOut::reverse() const {
    auto* r = inner_->reverse();
    return r ? create(r, rate_) : nullptr;
}

EaseBackOut* EaseBackOut::create(ActionInterval* inner) {
    auto* e = new EaseBackOut();
    e->initWith(inner);
    return autoreleased(e);
}
float EaseBackOut::ease(float t) const {
    const float s = 1.70158f;
    float u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}
EaseBackOut* EaseBackOut::clone() const {
    return create(inner_->clone());
}
EaseBackOut* EaseBackOut::reverse() const {
    auto* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

// ----- instant ------------------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    return autoreleased(a);
}
CallFunc* CallFunc::clone() const {
    return create(fn_);
}
void CallFunc::update(float) {
    if (fn_) {
        auto fn = fn_;  // the call may destroy this action
        fn();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = new CallFuncN();
    a->fn_ = std::move(fn);
    return autoreleased(a);
}
CallFuncN* CallFuncN::clone() const {
    return create(fn_);
}
void CallFuncN::update(float) {
    if (fn_ && target_) {
        auto fn = fn_;
        fn(target_);
    }
}

Show* Show::create() {
    return autoreleased(new Show());
}
Show* Show::clone() const {
    return create();
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
Hide* Hide::clone() const {
    return create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return autoreleased(a);
}
RemoveSelf* RemoveSelf::clone() const {
    return create(cleanup_);
}
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

// ----- Follow -------------------------------------------------------------------------------

Follow* Follow::create(Node* followed) {
    auto* f = new Follow();
    f->followed_ = followed;
    if (followed) followed->retain();
    return autoreleased(f);
}
Follow::~Follow() {
    if (followed_) followed_->release();
}
Follow* Follow::clone() const {
    return create(followed_);
}
void Follow::step(float) {
    if (!target_ || !followed_) return;
    Size vs = Director::getInstance()->getVisibleSize();
    target_->setPosition(Vec2(vs.width / 2, vs.height / 2) - followed_->getPosition());
}
bool Follow::isDone() const {
    return !followed_ || !followed_->getParent();
}
void Follow::stop() {
    Action::stop();
}

}  // namespace eng
