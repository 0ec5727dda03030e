/*
 * Carries out the shop's purchases and the reward claims against the player profile. Each
 * operation follows the same path: check the index, load the catalogue record, test ownership,
 * limits and funds, and only then charge and grant inside one transaction() call. Refusals return
 * before that call, so they take no currency and leave lastPrice_ as it was. The hero operations
 * steer the profile's selected hero to read its state and rely on KeepHero to put it back.
 * Catalogue managers hold one record at a time, so values are copied into locals right after a
 * read.
 */
#include "game/data/Purchases.h"

#include <algorithm>

#include "game/data/Economy.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/JSonMenuManager.h"
#include "game/data/JSonQuestManager.h"
#include "game/data/RefManager.h"

namespace game {

namespace {

// Points the profile back at the hero it showed when the operation began,
// whichever way the operation ends.
class KeepHero {
public:
    // Must be constructed before the first pointToCurrentHero() of an operation, since it
    // remembers whichever hero is selected at that moment.
    explicit KeepHero(RefManager& p) : profile_(p), hero_(p.getSelectedHero()) {}
    // Being a destructor, this also covers the early refusals, which would otherwise leave the
    // profile on the hero being examined.
    ~KeepHero() { profile_.pointToCurrentHero(hero_); }
    KeepHero(const KeepHero&) = delete;
    KeepHero& operator=(const KeepHero&) = delete;

private:
    RefManager& profile_;
    int hero_;
};

// Caps the loop in claimDailyReward(), which adds birds one by one.
constexpr int kMaxItemsPerGrant = 999;

bool isHero(int hero) {
    return hero >= 0 && hero < JSonHeroManager::kHeroCount;
}

// The default case stands for kItemCoolDown, so `item` must already be within 0 to 4; any other
// value would silently count as that item. addItem() has the same precondition and must keep the
// same mapping.
int ownedItem(const RefManager& p, int item) {
    switch (item) {
        case JSonMenuManager::kItemHealth:
            return p.getNumberItemHealth();
        case JSonMenuManager::kItemBird:
            return p.getNumberItemBird();
        case JSonMenuManager::kItemMagnet:
            return p.getNumberItemMagnet();
        case JSonMenuManager::kItemDoubleGold:
            return p.getNumberItemDoubleGold();
        default:
            return p.getNumberItemCoolDown();
    }
}

void addItem(RefManager& p, int item) {
    switch (item) {
        case JSonMenuManager::kItemHealth:
            return p.increaseNumberItemHealth();
        case JSonMenuManager::kItemBird:
            return p.increaseNumberItemBird();
        case JSonMenuManager::kItemMagnet:
            return p.increaseNumberItemMagnet();
        case JSonMenuManager::kItemDoubleGold:
            return p.increaseNumberItemDoubleGold();
        default:
            return p.increaseNumberItemCoolDown();
    }
}

}  // namespace

// The switch has no default, which lets compilers warn when a new result is not handled. The "?"
// after it is reached only by a value outside the enumerators.
const char* purchaseResultName(PurchaseResult r) {
    switch (r) {
        case PurchaseResult::Done:
            return "Done";
        case PurchaseResult::NotEnoughGold:
            return "NotEnoughGold";
        case PurchaseResult::NotEnoughDiamonds:
            return "NotEnoughDiamonds";
        case PurchaseResult::PreviousHeroTooLow:
            return "PreviousHeroTooLow";
        case PurchaseResult::AlreadyOwned:
            return "AlreadyOwned";
        case PurchaseResult::AtLimit:
            return "AtLimit";
        case PurchaseResult::NotClaimable:
            return "NotClaimable";
        case PurchaseResult::NoSuchEntry:
            return "NoSuchEntry";
        case PurchaseResult::HeroLocked:
            return "HeroLocked";
    }
    return "?";
}

// A null profile is allowed and means the shared RefManager instance.
Purchases::Purchases(RefManager* profile) : given_(profile) {}

RefManager& Purchases::profile() const {
    // Looked up on each use: the instance may be replaced between taps.
    return given_ ? *given_ : *RefManager::getInstance();
}

// The success exit of every operation. For claims the recorded "price" is the amount paid out, not
// a cost.
PurchaseResult Purchases::done(int price) {
    lastPrice_ = price;
    return PurchaseResult::Done;
}

PurchaseResult Purchases::buyItem(int item) {
    RefManager& p = profile();
    JSonMenuManager* menu = JSonMenuManager::getInstance();
    // Both limits matter. With three records in the catalogue, item 3 is refused although it is a
    // known kind; with seven, items 5 and 6 are refused because addItem() would treat them as the
    // cooldown item.
    if (item < 0 || item >= JSonMenuManager::kItemCount || item >= menu->getNumberItem())
        return PurchaseResult::NoSuchEntry;
    menu->readItem(p.getLanguage(), item);
    const int price = menu->getItemPrice();
    // One of each item at a time. Testing this before the gold means a player who owns the item
    // gets AlreadyOwned even when short of gold.
    if (ownedItem(p, item) > 0) return PurchaseResult::AlreadyOwned;
    if (p.getGoldExplored() < price) return PurchaseResult::NotEnoughGold;
    p.transaction([&] {
        p.setDownGold(price);
        addItem(p, item);
    });
    return done(price);
}

PurchaseResult Purchases::buyGoldPack(int index) {
    RefManager& p = profile();
    JSonMenuManager* menu = JSonMenuManager::getInstance();
    // An index outside the list has to stop here: its record would read as price 0 and amount 0,
    // and the purchase would end as Done.
    if (index < 0 || index >= menu->getNumberGoldPack()) return PurchaseResult::NoSuchEntry;
    menu->readGoldPack(index);
    const int price = menu->getCoinPackDiamondPrice();
    const int gold = menu->getCoinPackNumberGold();
    // The exact price is enough: 10 diamonds buy a pack that costs 10 and leave 0.
    if (p.getDiamond() < price) return PurchaseResult::NotEnoughDiamonds;
    p.transaction([&] {
        p.setDownDiamond(price);
        p.setUpGoldExplored(gold);
    });
    return done(price);
}

PurchaseResult Purchases::buyEnergyPack(int index) {
    RefManager& p = profile();
    JSonMenuManager* menu = JSonMenuManager::getInstance();
    if (index < 0 || index >= menu->getNumberEnergyPack()) return PurchaseResult::NoSuchEntry;
    menu->readEnergyPack(index);
    const int price = menu->getEnergyPackDiamondPrice();
    // The catalogue's energy number is a count of lives, passed whole to setUpLife() without
    // comparing it with LifeRules::kFullStock.
    const int lives = menu->getEnergyPackNumberEnergy();
    if (p.getDiamond() < price) return PurchaseResult::NotEnoughDiamonds;
    p.transaction([&] {
        p.setDownDiamond(price);
        p.setUpLife(lives);
    });
    return done(price);
}

// Ownership is tested first, then the previous hero's level, then gold, then diamonds; the first
// failing test decides the answer the player sees.
PurchaseResult Purchases::unlockHero(int hero) {
    if (!isHero(hero)) return PurchaseResult::NoSuchEntry;
    RefManager& p = profile();
    // The profile's hero getters answer for the hero it points at, so each pointToCurrentHero()
    // below changes what the next check reads.
    KeepHero keep(p);
    p.pointToCurrentHero(hero);
    if (!p.getIsLockedHero()) return PurchaseResult::AlreadyOwned;
    // Hero 0 is never locked, so hero - 1 exists here.
    p.pointToCurrentHero(hero - 1);
    // The required level is indexed by the hero being bought but compared with the level of the
    // one before it: for hero 2, hero 1 must have reached kUnlockLevel[2].
    if (p.getCurrentLevel() < Economy::kUnlockLevel[hero]) return PurchaseResult::PreviousHeroTooLow;
    // Back to the hero being bought; the level check left the profile on hero - 1.
    p.pointToCurrentHero(hero);
    JSonHeroManager* cat = JSonHeroManager::getInstance();
    // A negative price in a damaged catalogue would pay the player.
    const int gold = std::max(cat->getGoldPrice(), 0);
    const int diamonds = std::max(cat->getDiamondPrice(), 0);
    if (p.getGoldExplored() < gold) return PurchaseResult::NotEnoughGold;
    if (p.getDiamond() < diamonds) return PurchaseResult::NotEnoughDiamonds;
    // Both prices are charged, so a hero with a gold and a diamond price needs enough of each,
    // which is why both were tested above.
    p.transaction([&] {
        p.unLockHero(hero);
        p.setDownGold(gold);
        p.setDownDiamond(diamonds);
    });
    // The price the board shows: gold, or diamonds for a diamond-only hero.
    return done(gold > 0 ? gold : diamonds);
}

PurchaseResult Purchases::buyHeroLevel(int hero) {
    if (!isHero(hero)) return PurchaseResult::NoSuchEntry;
    RefManager& p = profile();
    KeepHero keep(p);
    p.pointToCurrentHero(hero);
    if (p.getIsLockedHero()) return PurchaseResult::HeroLocked;
    JSonHeroManager* cat = JSonHeroManager::getInstance();
    // A hero already at the maximum is refused before a price is worked out.
    if (p.getCurrentLevel() >= cat->getMaxLevel()) return PurchaseResult::AtLimit;
    // Worked out before increaseLevel(), so the price depends on the level being left, not the one
    // reached. A negative catalogue value counts as 0.
    const int price =
        Economy::heroLevelPrice(std::max(cat->getGoldUpgradeLevelX(hero), 0), p.getCurrentLevel());
    if (p.getGoldExplored() < price) return PurchaseResult::NotEnoughGold;
    p.transaction([&] {
        p.setDownGold(price);
        p.increaseLevel();
    });
    return done(price);
}

// Skills are numbered 0 to 2 here but 1 to 3 in the profile's methods; `k` below bridges the two.
PurchaseResult Purchases::buySkillLevel(int hero, int skill) {
    if (!isHero(hero) || skill < 0 || skill > 2) return PurchaseResult::NoSuchEntry;
    RefManager& p = profile();
    KeepHero keep(p);
    p.pointToCurrentHero(hero);
    if (p.getIsLockedHero()) return PurchaseResult::HeroLocked;
    // Read after the profile points at `hero`, and copied so that `level` keeps the old value once
    // the transaction raises it.
    const int levels[] = {p.getLevelSkill_1(), p.getLevelSkill_2(), p.getLevelSkill_3()};
    const int level = levels[skill];
    if (level >= Economy::kMaxSkillLevel) return PurchaseResult::AtLimit;
    const int price = Economy::skillLevelPrice(level);
    if (p.getGoldExplored() < price) return PurchaseResult::NotEnoughGold;
    const int k = skill + 1;
    // Taken before the transaction, so the choice between more duration and more uses rests on the
    // counts from before this purchase.
    const int uses[] = {p.getNumberUseSkill_1(), p.getNumberUseSkill_2(), p.getNumberUseSkill_3()};
    p.transaction([&] {
        p.setDownGold(price);
        if (k == 1) p.increaseLevelSkill_1();
        if (k == 2) p.increaseLevelSkill_2();
        if (k == 3) p.increaseLevelSkill_3();
        // The stored cooldown may reach 0 or below; the skill button copes.
        p.decreaseCoolDownSkill_X(k, 1);
        // level + 1 is the level just reached. Each kSkillStepEvery-th level brings one extra
        // step: a skill with fewer than kUsesForUseStep uses gets longer, the others gain a use.
        if ((level + 1) % Economy::kSkillStepEvery == 0) {
            if (uses[skill] < Economy::kUsesForUseStep)
                p.increaseDurationSkill_X(k, 1);
            else
                p.increaseNumberUseSkill_X(k, 1);
        }
    });
    return done(price);
}

// A quest can be claimed repeatedly, up to its limit. The number of earlier claims sets both the
// next target and the next reward.
PurchaseResult Purchases::claimQuest(int quest, int* paid) {
    RefManager& p = profile();
    JSonQuestManager* quests = JSonQuestManager::getInstance();
    if (quest < 0 || quest >= quests->getNumberQuest()) return PurchaseResult::NoSuchEntry;
    quests->readQuest(p.getLanguage(), quest);
    // Loads this quest's progress into the profile; getRewardedQuestTimes() and getNumberQuest()
    // below depend on it.
    p.readDataQuest(quest);
    const int claims = p.getRewardedQuestTimes();
    // With a limit of 3, claims 0, 1 and 2 pass and the fourth attempt is refused. A limit that
    // reads as 0 makes the quest unclaimable.
    if (claims >= quests->getLimitRequest()) return PurchaseResult::AtLimit;
    const int target = Economy::questTarget(quests->getCompleteRequest(), quests->getStepRequest(), claims);
    if (p.getNumberQuest() < target) return PurchaseResult::NotClaimable;
    // Uses the same `claims` as the target, from before updateRewardedQuestTimes(), so target and
    // reward belong to the same step.
    const int gold = Economy::questReward(quests->getGoldReward(), quests->getStepRequest(), claims);
    p.transaction([&] {
        p.updateRewardedQuestTimes(quest);
        p.setUpGoldExplored(gold);
    });
    // Written on success only; after a refusal the caller's variable keeps its old value.
    if (paid) *paid = gold;
    return done(gold);
}

PurchaseResult Purchases::claimDailyReward(int* number, std::string* type) {
    RefManager& p = profile();
    const int day = p.getDailyRewardCounter();
    // The counter is the index of the next day to pay: 0 to 6 are claimable, and 7 means the table
    // is used up.
    if (day >= JSonQuestManager::kDailyRewardDays) return PurchaseResult::AtLimit;
    if (day < 0) return PurchaseResult::NoSuchEntry;
    JSonQuestManager* quests = JSonQuestManager::getInstance();
    quests->readDailyReward(day);
    const std::string kind = quests->getDailyRewardType();
    const int n = quests->getDailyRewardNumber();
    // readDailyReward() turns an unknown type into "", which ends here. The counter does not
    // advance, so the same day is tried again on the next claim.
    if (!JSonQuestManager::isRewardType(kind)) return PurchaseResult::NoSuchEntry;
    p.transaction([&] {
        // The kinds exclude one another, so exactly one of these tests pays out.
        if (kind == JSonQuestManager::kRewardGold) p.setUpGoldExplored(n);
        if (kind == JSonQuestManager::kRewardLives) p.setUpLife(n);
        if (kind == JSonQuestManager::kRewardDiamond) p.setUpDiamond(n);
        // Bounded, so a damaged number cannot stall the menu.
        if (kind == JSonQuestManager::kRewardBird)
            for (int i = 0; i < std::min(n, kMaxItemsPerGrant); ++i) p.increaseNumberItemBird();
        // Part of the same transaction as the payment, so the day that was paid is also the day
        // that is used up.
        p.increaseDailyRewardCounter();
    });
    if (number) *number = n;
    if (type) *type = kind;
    return done(n);
}

}  // namespace game
