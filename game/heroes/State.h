#pragma once
// One state of a hero's state machine. States hold no data and are shared
// by every hero; the machine compares them by identity. A state's execute
// runs the matching action of the hero once, when the machine selects it.
namespace game {

class BaseHero;

class State {
public:
    static State* getInstance();
    virtual ~State() = default;
    virtual void execute(BaseHero* hero);
    // The state's class name, for logs and the run's summary line.
    virtual const char* name() const { return "State"; }

protected:
    State() = default;

private:
    static State* m_state;
};

}  // namespace game
