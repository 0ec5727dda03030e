// Every state of the hero's machine says which it is (logs, the run's summary).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/heroes/AttackNormal.h"
#include "game/heroes/Dead.h"
#include "game/heroes/DoubleJumping.h"
#include "game/heroes/Idling.h"
#include "game/heroes/Injuring.h"
#include "game/heroes/Jumping.h"
#include "game/heroes/Landing.h"
#include "game/heroes/Revive.h"
#include "game/heroes/Running.h"

using namespace game;

// Asks the shared instance of each state for its name, through a base State pointer, and compares
// it with the expected text. The base class takes part as well and answers "State", so a subclass
// that lost its own name would show up here.
TEST(StateName, EachStateIsNamedAfterItsClass) {
    const std::pair<State*, std::string> cases[] = {
        {Idling::getInstance(), "Idling"},     {Running::getInstance(), "Running"},
        {Jumping::getInstance(), "Jumping"},   {DoubleJumping::getInstance(), "DoubleJumping"},
        {Landing::getInstance(), "Landing"},   {AttackNormal::getInstance(), "AttackNormal"},
        {Injuring::getInstance(), "Injuring"}, {Dead::getInstance(), "Dead"},
        {Revive::getInstance(), "Revive"},     {State::getInstance(), "State"},
    };
    std::set<std::string> seen;
    for (const auto& [state, name] : cases) {
        EXPECT_EQ(state->name(), name);
        seen.insert(state->name());
    }
    // The set drops duplicates, so its size reaches ten only if no two states share a name.
    EXPECT_EQ(seen.size(), std::size(cases));
}
