#pragma once
// Every money operation of the menu's boards: each is checked before
// anything is charged and then runs as one profile transaction, so the
// currency and what it buys change together or not at all. A refusal
// changes nothing; a second tap on the same purchase is checked again (an
// owned item, a paid quest target) and refused. Each operation ends with the
// profile pointing at the hero it pointed at before, and leaves the menu and
// quest catalogues holding the record it read.
#include <string>

namespace game {

class RefManager;

enum class PurchaseResult {
    Done,
    NotEnoughGold,
    NotEnoughDiamonds,
    PreviousHeroTooLow,
    AlreadyOwned,
    AtLimit,
    NotClaimable,
    NoSuchEntry,
    HeroLocked,  // levels and skills of a locked hero cannot be bought
};

// A name for logs and tests ("Done", "NotEnoughGold" ...).
const char* purchaseResultName(PurchaseResult r);

class Purchases {
public:
    // Works on `profile`, or on RefManager::getInstance() when null.
    explicit Purchases(RefManager* profile = nullptr);

    // Item `item` (0..4) for its "priceItem" gold; only while none is owned.
    PurchaseResult buyItem(int item);
    // Gold pack `index`: its diamonds for its gold.
    PurchaseResult buyGoldPack(int index);
    // Energy pack `index`: its diamonds for its lives.
    PurchaseResult buyEnergyPack(int index);
    // Hero `hero` (1..4) once the previous hero reached its threshold, for
    // the catalogue's gold and diamond prices. Does not pick the hero.
    PurchaseResult unlockHero(int hero);
    // One level of an unlocked hero below its catalogue maxLevel.
    PurchaseResult buyHeroLevel(int hero);
    // One level of skill 0..2 of an unlocked hero, below level 10: one
    // second less cooldown, and every third level one more use (a skill of
    // 2 uses or more) or one more second of duration.
    PurchaseResult buySkillLevel(int hero, int skill);
    // Pays quest `quest` its gold once its counter reached the current
    // target; *paid gets the gold.
    PurchaseResult claimQuest(int quest, int* paid = nullptr);
    // Grants the reward of day DailyRewardCounter and advances the counter;
    // *number and *type get what was granted. Whether a reward is due today
    // is the caller's question.
    PurchaseResult claimDailyReward(int* number = nullptr, std::string* type = nullptr);

    // What the last Done operation charged (gold or diamonds) or paid out.
    int lastPrice() const { return lastPrice_; }

private:
    RefManager& profile() const;
    PurchaseResult done(int price);

    RefManager* given_;
    int lastPrice_ = 0;
};

}  // namespace game
