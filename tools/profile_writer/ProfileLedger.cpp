/*
 * Reduces a whole profile to one integer that stays the same when currency is exchanged at the
 * shop's pack rates or spent on goods at their price. It adds up gold and the gold price of items,
 * hero levels and skill levels, then weighs that sum together with diamonds and lives. Only
 * integers are used, so two results can be compared exactly.
 */
#include "tools/profile_writer/ProfileLedger.h"

#include "engine/platform/SettingsStore.h"
#include "game/data/Economy.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/JSonMenuManager.h"
#include "game/data/RefManager.h"

namespace profile_writer {

std::string usedKey(int item) {
    return "ProfileWriter_ItemsUsed" + std::to_string(item);
}

int64_t worthOf(game::RefManager& p, eng::SettingsStore& store) {
    auto* menu = game::JSonMenuManager::getInstance();
    menu->readGoldPack(0);
    menu->readEnergyPack(0);
    // Gold pack: dg diamonds for gg gold; energy pack: de diamonds for le lives.
    const int64_t dg = menu->getCoinPackDiamondPrice(), gg = menu->getCoinPackNumberGold();
    const int64_t de = menu->getEnergyPackDiamondPrice(), le = menu->getEnergyPackNumberEnergy();
    // The weights make both sides of a pack equal without dividing. With 2 diamonds for 100 gold
    // and 3 diamonds for 5 lives they are 10, 500 and 300: 100 gold and 2 diamonds both weigh
    // 1000, 5 lives and 3 diamonds both 1500.
    const int64_t goldWeight = dg * le, diamondWeight = gg * le, lifeWeight = gg * de;

    int64_t gold = p.getGoldExplored();
    const int items[] = {p.getNumberItemHealth(), p.getNumberItemBird(), p.getNumberItemMagnet(),
                         p.getNumberItemDoubleGold(), p.getNumberItemCoolDown()};
    // The order of items[] must match the shop's item indexes. Used items still count at their
    // price, so using one up leaves the worth alone.
    for (int k = 0; k < game::JSonMenuManager::kItemCount; ++k) {
        menu->readItem(0, k);
        gold += int64_t{menu->getItemPrice()} * (items[k] + store.getInt(usedKey(k), 0));
    }
    p.pointToCurrentHero(0);
    const int base = game::JSonHeroManager::getInstance()->getGoldUpgradeLevelX(0);
    // Level l stands for the step from l to l + 1: a hero at level 3 adds the prices for 1 and 2,
    // and one at level 1 adds nothing. Skills below count the same way.
    for (int l = 1; l < p.getCurrentLevel(); ++l) gold += game::Economy::heroLevelPrice(base, l);
    for (int s : {p.getLevelSkill_1(), p.getLevelSkill_2(), p.getLevelSkill_3()})
        for (int l = 1; l < s; ++l) gold += game::Economy::skillLevelPrice(l);
    const int64_t diamonds = int64_t{p.getDiamond()} - store.getInt(kGrantedKey, 0);
    return goldWeight * gold + diamondWeight * diamonds + lifeWeight * p.getNumberOfLife();
}

}  // namespace profile_writer
