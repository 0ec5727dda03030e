#pragma once
// How each regular enemy kind is made for the pools, and the per-kind calls
// the stage makes when it places one.
namespace game {

class BaseEnemy;

namespace EnemyKinds {
// Tells the pools how to build every kind that exists (again after a test changed them).
void registerAll();
// A thrower makes its one projectile beside it (once it has its segment).
void genProjectile(BaseEnemy* enemy);
// Installs the kind's animation-end handling.
void installListener(BaseEnemy* enemy);
}  // namespace EnemyKinds

}  // namespace game
