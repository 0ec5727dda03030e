#pragma once
// Actions change a node over time. An action is run on one node; a running
// action's first step already consumes that tick's time.
#include <functional>

#include "engine/core/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    // A fresh copy, not yet started.
    virtual Action* clone() const = 0;
    // The opposite action, or null when there is none.
    virtual Action* reverse() const { return nullptr; }

    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual void step(float dt) = 0;
    // t in [0, 1].
    virtual void update(float t) {}
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float duration_ = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }
    double getElapsed() const { return elapsed_; }
    // Time past the end after the last step (carried into a repeat).
    double overshoot() const { return elapsed_ - duration_; }

protected:
    void initDuration(float d);
    double elapsed_ = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        done_ = false;
    }
    void step(float) override {
        update(1);
        done_ = true;
    }
    bool isDone() const override { return done_; }
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

protected:
    bool done_ = false;
};

}  // namespace eng
