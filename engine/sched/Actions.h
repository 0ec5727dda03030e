/*
 * Declares actions that change a Node over a duration or in a single step, and wrappers that run
 * other actions. Timed classes build on ActionInterval and apply their progress in update(t),
 * while RepeatForever and Follow sit directly on Action and work from step(dt). The node arrives
 * through startWithTarget(), so starting values that depend on it have to wait until then.
 * Wrappers hold pointers to child actions, and clone() and reverse() narrow their return types so
 * that callers need no casts.
 */
#pragma once
// The action set: timed changes, instant steps and their combinations.
// create() functions return autoreleased actions.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/sched/Action.h"

namespace eng {

// A forward declaration is enough because Node appears here just as a pointer or a function
// parameter; code that calls into a node must include its header.
class Node;

// ----- composition ---------------------------------------------------------

class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // The separate first parameter rules out an empty call. Arguments go into a braced vector,
    // which cannot convert to FiniteTimeAction*, so the inner call picks the vector overload
    // instead of coming back here. The list needs no closing nullptr; one passed by habit would
    // become an element.
    template <class... A>
    static Sequence* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    ~Sequence() override;
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    // Two slots mean that a longer run has to be nested: a, b, c takes one Sequence inside
    // another.
    FiniteTimeAction* actions_[2] = {nullptr, nullptr};
    float split_ = 0;
    // -1 is not a valid index into actions_, so a new object refers to neither child.
    int last_ = -1;
    bool lastDone_ = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Spawn* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    ~Spawn() override;
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    // Unlike Sequence, the children stay in one flat list, so their number does not add nesting.
    std::vector<FiniteTimeAction*> actions_;
    // vector<bool> hands out proxies for packed bits, so binding an element to bool& does not
    // compile.
    std::vector<bool> finished_;
};

class Repeat : public ActionInterval {
public:
    // The count is unsigned, so a negative argument converts to a huge one: -1 becomes 4294967295
    // with 32-bit unsigned.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 1;
    unsigned done_ = 0;
    bool innerStarted_ = false;
};

// Repeats for ever; time left over at the end of a cycle carries into the next.
class RepeatForever : public Action {
public:
    // Takes an ActionInterval, so an instant step must first be wrapped in something timed. The
    // result is a plain Action without a duration and does not fit into Sequence, Spawn, Repeat or
    // an ease.
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    // Overrides step() rather than update() because carrying leftover time needs real seconds, not
    // a fraction of one cycle.
    void step(float dt) override;
    // The action does not end by itself; it runs until something stops it.
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_; }

private:
    ActionInterval* inner_ = nullptr;
};

// ----- timed -----------------------------------------------------------------

class DelayTime : public ActionInterval {
public:
    // Overrides neither startWithTarget() nor update(), so its contribution is its duration, for
    // example as a gap inside a Sequence.
    static DelayTime* create(float d);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

// Relative and additive: each step adds only its own share, so it combines
// with other movers (a camera follow) instead of overriding them.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float d, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 delta_;
    // Fraction reached by the previous step. With delta_.x = 100, going from 0.25 to 0.5 adds 25,
    // whatever else moved the node in between. It has to be back at 0 when the action is run
    // again.
    float lastT_ = 0;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float d, const Vec2& to);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    // create() gets no node, so from_ cannot be known before the action starts.
    Vec2 to_, from_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float d, float s);
    static ScaleTo* create(float d, float sx, float sy);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // Protected because ScaleBy inherits update() and steers it through these values.
    float endX_ = 1, endY_ = 1, startX_ = 1, startY_ = 1;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float d, float s);
    static ScaleBy* create(float d, float sx, float sy);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    // Turns the factors into the end scale that the inherited update() works towards: a node at
    // scale 2 with a factor of 1.5 ends at 3.
    void startWithTarget(Node* target) override;

private:
    // Kept apart from endX_ and endY_, which depend on the node's scale at the start; a clone or a
    // second run needs the bare factors.
    float byX_ = 1, byY_ = 1;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float d, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    // Holds a start angle where MoveBy holds the last fraction.
    float angle_ = 0, start_ = 0;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float d, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float to_ = 0, start_ = 0;
};

class FadeTo : public ActionInterval {
public:
    // Opacity is 0 to 255; a larger int wraps on conversion, so 256 arrives as 0.
    static FadeTo* create(float d, uint8_t opacity);
    FadeTo* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t to_ = 255, from_ = 255;
};

// Supplies its own create(), clone() and reverse(); starting and stepping are inherited from
// FadeTo.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);
    FadeIn* clone() const override;
    // Returns the shared base FadeTo, so the opposite fade, which is not a FadeIn, can be handed
    // back.
    FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

// Toggles visibility `times` times over the duration; restores it at the end.
class Blink : public ActionInterval {
public:
    static Blink* create(float d, int times);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    int times_ = 1;
    // Visibility to put back at the end. It must be taken before the first toggle, since a later
    // reading could catch the node in a hidden phase.
    bool originalVisible_ = true;
};

// ----- eases -------------------------------------------------------------------

class ActionEase : public ActionInterval {
public:
    // Base for eases: update() is shared, and a subclass supplies its curve through ease(). The
    // ease is itself an ActionInterval, so it can be nested in another ease or a Sequence.
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Maps linear progress to eased progress. It is const, so the result cannot build on state
    // changed by earlier calls.
    virtual float ease(float t) const = 0;
    ActionInterval* getInner() const { return inner_; }

protected:
    bool initWith(ActionInterval* inner);
    ActionInterval* inner_ = nullptr;
};

class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* inner, float rate);
    float ease(float t) const override;
    EaseIn* clone() const override;
    EaseIn* reverse() const override;

private:
    float rate_ = 2;
};

class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* inner, float rate);
    float ease(float t) const override;
    EaseOut* clone() const override;
    EaseOut* reverse() const override;

private:
    float rate_ = 2;
};

class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* inner, float rate);
    float ease(float t) const override;
    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;

private:
    float rate_ = 2;
};

// Has no rate, unlike the three eases above; the curve is fixed.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* inner);
    float ease(float t) const override;
    EaseBackOut* clone() const override;
    EaseBackOut* reverse() const override;
};

// ----- instant -----------------------------------------------------------------

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    CallFunc* clone() const override;
    // A call has no opposite, so a reversed sequence still makes it, through a fresh copy.
    CallFunc* reverse() const override { return clone(); }
    void update(float) override;

private:
    // Captured values live as long as this action holds the function; captured raw pointers are
    // not kept alive by it.
    std::function<void()> fn_;
};

class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override { return clone(); }
    void update(float) override;

private:
    std::function<void(Node*)> fn_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    // Typed as ActionInstant because Show and Hide share no closer base, which lets one return the
    // other.
    ActionInstant* reverse() const override;
    void update(float) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float) override;
};

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float) override;

private:
    // Fixed at creation; true unless the caller passes false.
    bool cleanup_ = true;
};

// Keeps the target's followed node at the centre of the screen. No bounds.
class Follow : public Action {
public:
    // The followed node is given here and is separate from the target that the action runs on.
    // With no duration, a Follow cannot be a child of Sequence or Spawn.
    static Follow* create(Node* followed);
    ~Follow() override;
    Follow* clone() const override;
    void step(float dt) override;
    bool isDone() const override;
    void stop() override;

private:
    Node* followed_ = nullptr;
};

}  // namespace eng
