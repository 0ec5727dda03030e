#pragma once
// A hero's state machine. It is edge-triggered: Update runs the current
// state's action once, in the frame after it was selected, and not again
// while it stays selected. After each run previousState is the state that
// ran last and globalState the one before it, the state to go back to when
// a one-shot animation ends.
namespace game {

class BaseHero;
class State;

class StateMachine {
public:
    explicit StateMachine(BaseHero* owner);
    virtual ~StateMachine() = default;

    virtual BaseHero* getOwner() const { return owner; }
    virtual State* getGlobalState() const { return globalState; }
    virtual State* getCurrentState() const { return currentState; }
    virtual State* getPreviousState() const { return previousState; }
    virtual void setCurrentState(State* s) { currentState = s; }
    virtual void setPreviousState(State* s) { previousState = s; }
    virtual void setGlobalState(State* s) { globalState = s; }

    // Selects a state; nothing runs until the next Update.
    void changeState(State* s);
    void revertToGlobalState();
    void Update();

private:
    BaseHero* owner = nullptr;
    State* globalState = nullptr;
    State* currentState = nullptr;
    State* previousState = nullptr;
};

}  // namespace game
