/*
 * Fixes the numbers of the collision categories and masks and then checks what they mean together.
 * Two parameterized suites compare the constants with literal values, so an accidental change to a
 * bit is reported under its name. A third test applies Box2D's two-sided mask rule to pairs of
 * actors, and a last one covers the tag ranges and the conversions between metres and points.
 */
#include <gtest/gtest.h>

#include "game/physics/CollisionCategory.h"
#include "game/physics/NodeTag.h"
#include "game/physics/PhysicsHelper.h"

namespace {

// Values are held as unsigned, wide enough for the 16-bit filter fields, so categories and masks
// share one table type.
struct Bits {
    const char* name;
    unsigned value;
    unsigned expected;
};
void PrintTo(const Bits& b, std::ostream* os) {
    *os << b.name;
}

class CategoryValue : public ::testing::TestWithParam<Bits> {};
TEST_P(CategoryValue, IsTheAgreedBit) {
    EXPECT_EQ(GetParam().value, GetParam().expected);
}

using namespace game;
// Each category is a single bit, which lets masks be built by OR. The value 64 does not occur in
// this list, so the step from EAGLE to SKILL is a factor of four.
INSTANTIATE_TEST_SUITE_P(
    Collision, CategoryValue,
    ::testing::Values(Bits{"HERO", CAT_HERO, 1}, Bits{"ENEMY", CAT_ENEMY, 2}, Bits{"GROUND", CAT_GROUND, 4},
                      Bits{"SWORD", CAT_SWORD, 8}, Bits{"COIN", CAT_COIN, 16}, Bits{"EAGLE", CAT_EAGLE, 32},
                      Bits{"SKILL", CAT_SKILL, 128}, Bits{"ENEMY_WEAPON", CAT_ENEMY_WEAPON, 256},
                      Bits{"BOSS", CAT_BOSS, 512}, Bits{"UNDER_GROUND", CAT_UNDER_GROUND, 1024},
                      Bits{"COIN_BAG", CAT_COIN_BAG, 2048}, Bits{"TREASURE", CAT_TREASURE, 4096},
                      Bits{"RADAR_1", CAT_RADAR_1, 8192}, Bits{"RADAR_2", CAT_RADAR_2, 16384}),
    [](const auto& info) { return std::string(info.param.name); });

class MaskValue : public ::testing::TestWithParam<Bits> {};
TEST_P(MaskValue, IsTheNumberTheBodiesCarry) {
    EXPECT_EQ(GetParam().value, GetParam().expected);
}

// A mask is the sum of the categories it accepts. HERO is 4096 + 512 + 256 + 4 + 2 = 4870:
// treasure, boss, enemy weapon, ground and enemy. HERO_PROTECTED drops the 256 and the 2, which
// leaves 4612.
INSTANTIATE_TEST_SUITE_P(
    Collision, MaskValue,
    ::testing::Values(
        Bits{"All", CollisionMask::ALL, 0xFFFF}, Bits{"Hero", CollisionMask::HERO, 4870},
        Bits{"HeroProtected", CollisionMask::HERO_PROTECTED, 4612}, Bits{"Sword", CollisionMask::SWORD, 2826},
        Bits{"SkillDigging", CollisionMask::SKILL_DIGGING, 3594},
        Bits{"SkillPiercing", CollisionMask::SKILL_PIERCING, 2570},
        Bits{"Needle", CollisionMask::NEEDLE, 770},
        Bits{"EnemyTouching", CollisionMask::ENEMY_TOUCHING, 24705},
        Bits{"Enemy", CollisionMask::ENEMY, 24704},
        Bits{"EnemyStanding", CollisionMask::ENEMY_STANDING, 24708}, Bits{"Boss", CollisionMask::BOSS, 129},
        Bits{"HeroOnly", CollisionMask::HERO_ONLY, 1}, Bits{"SkillOnly", CollisionMask::SKILL_ONLY, 128},
        Bits{"Ground", CollisionMask::GROUND, 55}, Bits{"UnderGround", CollisionMask::UNDER_GROUND, 1152},
        Bits{"GroundOnly", CollisionMask::GROUND_ONLY, 4}, Bits{"EnemyOnly", CollisionMask::ENEMY_ONLY, 2},
        Bits{"None", CollisionMask::NONE, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Who meets whom follows from the masks: a contact needs both sides to agree.
bool meet(uint16_t catA, uint16_t maskA, uint16_t catB, uint16_t maskB) {
    // This is Box2D's default filter for fixtures that share no nonzero group index; with a shared
    // one the group would decide and the masks would be ignored.
    return (maskA & catB) != 0 && (maskB & catA) != 0;
}

TEST(Collision, TheMasksPairTheActorsAsTheGameExpects) {
    using namespace CollisionMask;
    EXPECT_TRUE(meet(CAT_HERO, HERO, CAT_GROUND, GROUND));
    EXPECT_TRUE(meet(CAT_HERO, HERO, CAT_ENEMY, ENEMY_TOUCHING));
    // The hero's mask accepts enemies, but ENEMY is 24704 and lacks the hero's bit 1, so one side
    // refuses. ENEMY_TOUCHING is the same mask plus that bit.
    EXPECT_FALSE(meet(CAT_HERO, HERO, CAT_ENEMY, ENEMY)) << "tags 100-119 do not hurt by touch";
    EXPECT_FALSE(meet(CAT_HERO, HERO_PROTECTED, CAT_ENEMY, ENEMY_TOUCHING));
    EXPECT_FALSE(meet(CAT_HERO, HERO_PROTECTED, CAT_ENEMY_WEAPON, BOSS));
    EXPECT_TRUE(meet(CAT_HERO, HERO_PROTECTED, CAT_TREASURE, HERO_ONLY));
    EXPECT_TRUE(meet(CAT_SKILL, SWORD, CAT_ENEMY, ENEMY));
    EXPECT_TRUE(meet(CAT_SKILL, SWORD, CAT_COIN_BAG, SKILL_ONLY));
    EXPECT_TRUE(meet(CAT_SKILL, SKILL_DIGGING, CAT_UNDER_GROUND, UNDER_GROUND));
    // SWORD is 2826 and lacks the bit 1024 that SKILL_DIGGING adds. The ground's own mask would
    // accept the skill in both cases.
    EXPECT_FALSE(meet(CAT_SKILL, SWORD, CAT_UNDER_GROUND, UNDER_GROUND));
    EXPECT_TRUE(meet(CAT_RADAR_1, ENEMY_ONLY, CAT_ENEMY, ENEMY));
    EXPECT_FALSE(meet(CAT_COIN, NONE, CAT_HERO, HERO));
    EXPECT_TRUE(meet(CAT_ENEMY, ENEMY_STANDING, CAT_GROUND, GROUND));
}

TEST(Collision, TagsAndUnits) {
    EXPECT_TRUE(NodeTag::isRegularEnemy(101));
    EXPECT_TRUE(NodeTag::isRegularEnemy(137));
    // The range of regular enemies starts just above 100, and the boss tag lies outside it.
    EXPECT_FALSE(NodeTag::isRegularEnemy(100));
    EXPECT_FALSE(NodeTag::isRegularEnemy(NodeTag::BOSS));
    EXPECT_EQ(PhysicsHelper::toMetres(64.0f), 2.0f);
    EXPECT_EQ(PhysicsHelper::toPoints(2.0f), 64.0f);
    EXPECT_FLOAT_EQ(PhysicsHelper::toNodeRotation(1.0f), -57.29578f);
}

}  // namespace
