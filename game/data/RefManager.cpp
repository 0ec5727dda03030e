/*
 * Holds the player's values in memory and has its setters write each change through to the
 * settings store. The constructor fills the mirror, and pointToCurrentHero then loads the per-hero
 * part, which describes one hero at a time and whose keys end in selectedHero. The quest pair
 * likewise describes only the quest read last. Setters change the mirror first and hand the new
 * value to a write helper, which passes the store's answer to noteSaved for a retry and a log
 * line. transaction groups several setters into one store batch, and noteSaved then waits for the
 * outermost commit.
 */
#include "game/data/RefManager.h"

#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "game/data/JSonHeroManager.h"
#include "game/services/LeaderboardHelper.h"

namespace game {

// Created by the first getInstance() and owned here; it stays null until then and again after
// destroyInstance().
static RefManager* g_refManager = nullptr;

// Balances stop at INT_MAX rather than wrapping to a negative amount.
static int addClamped(int a, int b) {
    // One operand is widened first, so the sum is made in 64 bits: 2147483647 + 1 gives 2147483648
    // here and is then cut to INT32_MAX, where an int addition would overflow, which is undefined.
    int64_t sum = int64_t{a} + b;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int>(sum);
}

RefManager* RefManager::getInstance() {
    if (!g_refManager) g_refManager = new RefManager(eng::SettingsStore::instance());
    return g_refManager;
}

// Pointers obtained from getInstance() earlier dangle after this, so callers must fetch the
// instance again. Calling it with no instance is harmless, since deleting null does nothing.
void RefManager::destroyInstance() {
    delete g_refManager;
    g_refManager = nullptr;
}

// indexedKey("LevelHero_", 2) gives "LevelHero_2". The 16 bytes hold the longest 32-bit int,
// "-2147483648", with its terminator.
std::string RefManager::indexedKey(const char* name, int index) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%i", index);
    return std::string(name) + digits;
}

// The second argument of each get is what a fresh profile starts with, such as 5 lives, 1 bird
// item and map 1. The order at the end matters: language and selectedHero must be read before the
// hero is loaded, because both go into that load.
RefManager::RefManager(eng::SettingsStore& s) : store(&s) {
    isFirstPlay = store->getBool("FirstPlay", true);
    menuTutorialUpgrade = store->getBool("MenuTutorialUpgrade", false);
    isShowStory = store->getBool("ShowedStory", false);
    lastMapIdPlay = store->getInt("LastMapID", 1);
    selectedHero = store->getInt("SelectedHero", 0);
    lastPickHero = store->getInt("LastPick", 0);
    // A hero number outside the catalogue (a damaged or foreign profile)
    // reads as the first hero; the stored value is left as it is.
    for (auto [value, key] :
         {std::pair<int*, const char*>{&selectedHero, "SelectedHero"}, {&lastPickHero, "LastPick"}}) {
        // Valid numbers run from 0 to kHeroCount - 1. The check has to come before the hero is
        // loaded below, since the number picks both the catalogue record and the per-hero keys.
        if (*value < 0 || *value >= JSonHeroManager::kHeroCount) {
            eng::logWarn("profile key \"" + std::string(key) + "\" holds hero " + std::to_string(*value) +
                         ", which does not exist; using hero 0");
            *value = 0;
        }
    }
    isGetNewMap = store->getBool("GetNewMap", false);
    currentStageUnlocked = store->getInt("CurrentStageUnlocked", 1);
    currentMapUnLocked = store->getInt("CurrentMapUnlocked", 1);
    // Profiles of 32-bit times hold the same numbers; they read as they are.
    anchorTime = store->getInt64("AnchorTime", eng::Clock::now() + kFirstLifeDelay);
    lastDailyRewardTime = store->getInt64("LastDailyRewardTime", 0);
    dailyRewardCounter = store->getInt("DailyRewardCounter", 0);
    dailyRewardAvailable = store->getBool("DailyRewardAvailable", false);
    freeCoin = store->getInt("FreeCoin", 0);
    numberOfLife = store->getInt("MyLife", 5);
    goldExplored = store->getInt("MyGold", 0);
    diamond = store->getInt("MyDiamond", 0);
    numberItemHealth = store->getInt("NumberOfItemHealth", 0);
    numberItemBird = store->getInt("NumberOfItemBird", 1);
    numberItemMagnet = store->getInt("NumberOfItemMagnet", 0);
    numberItemDoubleGold = store->getInt("NumberOfItemDoubleCoin", 0);
    numberItemCoolDown = store->getInt("NumberOfItemCoolDown", 0);
    language = store->getInt(kLanguageKey, 0);
    // The first hero is always owned.
    unLockHero(0);
    // Comes after unLockHero(0), which clears isLockedHero in the mirror. With hero 3 selected and
    // still locked, this load reads "LockedHero_3" and sets the flag back to true.
    pointToCurrentHero(selectedHero);
}

bool RefManager::isProgressSaved() const {
    return store->savesChanges();
}

std::string RefManager::unsavedReason() const {
    return store->saveProblem();
}

bool RefManager::transaction(const std::function<void()>& change) {
    // Asked before the Batch below exists; once it is open, inBatch() would be true for the
    // outermost call too.
    const bool outermost = !store->inBatch();
    bool saved = false;
    {
        // Commits on the way out even if `change` throws, so the store never
        // stays in a batch.
        eng::SettingsStore::Batch batch(*store);
        change();
        saved = batch.commit();
    }
    // A nested call cannot know the outcome yet, because the file is written only by the outer
    // commit; the outermost call reports it.
    if (!outermost) return true;
    // Runs after the inner scope has closed the batch, so noteSaved no longer sees one and can
    // flush and log. If `change` throws, this line is not reached and the exception goes on to the
    // caller.
    return noteSaved("a set of changes", saved);
}

// Turns the store's answer into the result of a write. Inside a batch it returns true at once,
// meaning only that nothing has failed yet. Outside one, a failed set gets one flush as a second
// chance before it counts as unsaved.
bool RefManager::noteSaved(const std::string& key, bool saved) {
    // Inside a transaction nothing is in the file before its commit.
    if (store->inBatch()) return true;
    // A failed set may still be saved by the flush's retry.
    saved = saved || store->flush();
    if (saved) {
        // A success re-arms the log, so a later run of failures is reported again, once, rather
        // than on every write.
        reportedUnsaved = false;
    } else if (!reportedUnsaved) {
        reportedUnsaved = true;
        eng::logError("profile change \"" + key + "\" is not saved (" + store->saveProblem() +
                      "); the game goes on with it and saves again when the store can");
    }
    return saved;
}

// The setters ignore the result of these write helpers: the mirror has already changed, and play
// goes on with it whether or not the file took the value.
bool RefManager::writeBool(const std::string& key, bool v) {
    return noteSaved(key, store->setBool(key, v));
}

bool RefManager::writeInt(const std::string& key, int v) {
    return noteSaved(key, store->setInt(key, v));
}

bool RefManager::writeInt64(const std::string& key, int64_t v) {
    return noteSaved(key, store->setInt64(key, v));
}

bool RefManager::writeFloat(const std::string& key, float v) {
    return noteSaved(key, store->setFloat(key, v));
}

// --- hero selection -----------------------------------------------------------

void RefManager::pointToCurrentHero(int hero) {
    JSonHeroManager* cat = JSonHeroManager::getInstance();
    // Must come before the reads below, whose defaults are the catalogue's numbers for this hero.
    cat->readFile(language, hero);
    // Must be set before the first heroKey call, which appends selectedHero; otherwise the values
    // of the hero loaded before would be read again.
    selectedHero = hero;
    isLockedHero = store->getBool(heroKey("LockedHero_"), true);
    currentLevel = store->getInt(heroKey("LevelHero_"), 1);
    currentScore = store->getInt(heroKey("ScoreHero_"), 0);
    // The catalogue default is not written back here, so a hero follows the catalogue's health
    // until setUpHealth first stores a value; from then on the stored number wins. The skill and
    // bonus values below work the same way.
    currentHealth = store->getInt(heroKey("HealthHero_"), cat->getBaseHP());
    durationSkill_1 = store->getFloat(heroKey("DurationSkill1_Hero_"), cat->getDurationSkill1());
    coolDownSkill_1 = store->getFloat(heroKey("CoolDownSkill1_Hero_"), cat->getCoolDownSkill1());
    numberUseSkill_1 = store->getInt(heroKey("NumberUseSkill1_Hero_"), cat->getNumberOfUseSkill1());
    durationSkill_2 = store->getFloat(heroKey("DurationSkill2_Hero_"), cat->getDurationSkill2());
    coolDownSkill_2 = store->getFloat(heroKey("CoolDownSkill2_Hero_"), cat->getCoolDownSkill2());
    numberUseSkill_2 = store->getInt(heroKey("NumberUseSkill2_Hero_"), cat->getNumberOfUseSkill2());
    durationSkill_3 = store->getFloat(heroKey("DurationSkill3_Hero_"), cat->getDurationSkill3());
    coolDownSkill_3 = store->getFloat(heroKey("CoolDownSkill3_Hero_"), cat->getCoolDownSkill3());
    numberUseSkill_3 = store->getInt(heroKey("NumberUseSkill3_Hero_"), cat->getNumberOfUseSkill3());
    bonusScore = store->getInt(heroKey("BonusScoreHero_"), cat->getBonusScore());
    bonusGold = store->getInt(heroKey("BonusGoldHero_"), cat->getBonusCoin());
    levelSkill_1 = store->getInt(heroKey("LevelSkill1_Hero_"), 1);
    levelSkill_2 = store->getInt(heroKey("LevelSkill2_Hero_"), 1);
    levelSkill_3 = store->getInt(heroKey("LevelSkill3_Hero_"), 1);
}

// Changes and stores the number only; level, health and skill values in the mirror stay those of
// the hero loaded last. Call pointToCurrentHero before any per-hero setter, since their keys
// follow selectedHero.
void RefManager::setSelectedHero(int hero) {
    selectedHero = hero;
    writeInt("SelectedHero", hero);
}

void RefManager::setLastPickHero(int hero) {
    lastPickHero = hero;
    writeInt("LastPick", hero);
}

// The key is that of the given hero, but the mirror's flag is cleared whichever hero is passed.
// pointToCurrentHero reads the flag afresh from the store.
void RefManager::unLockHero(int hero) {
    isLockedHero = false;
    writeBool(indexedKey("LockedHero_", hero), false);
}

// --- flags and progress ---------------------------------------------------------

void RefManager::setDoneFirstPlay() {
    isFirstPlay = false;
    writeBool("FirstPlay", false);
}

void RefManager::setShowedStory() {
    isShowStory = true;
    writeBool("ShowedStory", true);
}

void RefManager::setupMenuTutorialUpgrate() {
    menuTutorialUpgrade = true;
    writeBool("MenuTutorialUpgrade", true);
}

void RefManager::setReachNewMap(bool reached) {
    isGetNewMap = reached;
    writeBool("GetNewMap", reached);
}

void RefManager::setLastMapId(int map) {
    lastMapIdPlay = map;
    writeInt("LastMapID", map);
}

void RefManager::setMapUnlocked(int map) {
    currentMapUnLocked = map;
    writeInt("CurrentMapUnlocked", map);
}

void RefManager::increaseStageUnlocked() {
    currentStageUnlocked += 1;
    writeInt("CurrentStageUnlocked", currentStageUnlocked);
}

void RefManager::setLanguage(int lang) {
    language = lang;
    writeInt(kLanguageKey, lang);
}

// --- time and daily state ---------------------------------------------------------

void RefManager::setAnchorTime(int64_t seconds) {
    anchorTime = seconds;
    writeInt64("AnchorTime", seconds);
}

void RefManager::updateTimeFromGoogle(int64_t day) {
    lastDailyRewardTime = day;
    writeInt64("LastDailyRewardTime", day);
}

void RefManager::increaseDailyRewardCounter() {
    dailyRewardCounter += 1;
    writeInt("DailyRewardCounter", dailyRewardCounter);
}

void RefManager::updateDailyRewardAvailable(bool available) {
    dailyRewardAvailable = available;
    writeBool("DailyRewardAvailable", available);
}

// Sets the count to 1, not to the 0 of a fresh profile, so one decreaseFreeCoin afterwards brings
// it to 0.
void RefManager::resetFreeCoin() {
    freeCoin = 1;
    writeInt("FreeCoin", freeCoin);
}

void RefManager::decreaseFreeCoin() {
    freeCoin -= 1;
    writeInt("FreeCoin", freeCoin);
}

// --- currencies ----------------------------------------------------------------------

void RefManager::setUpLife(int n) {
    numberOfLife = addClamped(numberOfLife, n);
    writeInt("MyLife", numberOfLife);
}

void RefManager::setLife(int n) {
    numberOfLife = n;
    writeInt("MyLife", numberOfLife);
}

// Spending the exact balance is allowed: with 5 lives, 5 leaves 0 and returns true, while 6
// returns false and writes nothing. Gold and diamonds follow the same rule, so callers must look
// at the result before granting anything.
bool RefManager::setDownLife(int n) {
    if (numberOfLife < n) return false;
    numberOfLife -= n;
    writeInt("MyLife", numberOfLife);
    return true;
}

void RefManager::setUpGoldExplored(int n) {
    goldExplored = addClamped(goldExplored, n);
    writeInt("MyGold", goldExplored);
}

bool RefManager::setDownGold(int n) {
    if (goldExplored < n) return false;
    goldExplored -= n;
    writeInt("MyGold", goldExplored);
    return true;
}

void RefManager::setUpDiamond(int n) {
    diamond = addClamped(diamond, n);
    writeInt("MyDiamond", diamond);
}

bool RefManager::setDownDiamond(int n) {
    if (diamond < n) return false;
    diamond -= n;
    writeInt("MyDiamond", diamond);
    return true;
}

// --- items ------------------------------------------------------------------------------

#define ITEM_OPS(Name, field, key)      \
    void RefManager::increase##Name() { \
        field += 1;                     \
        writeInt(key, field);           \
    }                                   \
    void RefManager::decrease##Name() { \
        if (field < 1) return;          \
        field -= 1;                     \
        writeInt(key, field);           \
    }

// Each line defines one increase and decrease pair. The key is given separately because it need
// not match the field: numberItemDoubleGold is stored under "NumberOfItemDoubleCoin", and changing
// a key would orphan the counts players already have.
ITEM_OPS(NumberItemHealth, numberItemHealth, "NumberOfItemHealth")
ITEM_OPS(NumberItemBird, numberItemBird, "NumberOfItemBird")
ITEM_OPS(NumberItemMagnet, numberItemMagnet, "NumberOfItemMagnet")
ITEM_OPS(NumberItemDoubleGold, numberItemDoubleGold, "NumberOfItemDoubleCoin")
ITEM_OPS(NumberItemCoolDown, numberItemCoolDown, "NumberOfItemCoolDown")
#undef ITEM_OPS

// --- current hero ---------------------------------------------------------------------------

void RefManager::setUpHealth(int n) {
    // Adds to the loaded value, which may be the catalogue's base: a base of 3 raised by 1 is
    // stored as 4.
    currentHealth += n;
    writeInt(heroKey("HealthHero_"), currentHealth);
}

void RefManager::setUpScore(int n) {
    currentScore += n;
    // Stored before the service call, so a failing plugin cannot lose the run.
    writeInt(heroKey("ScoreHero_"), currentScore);
    // Submits the hero's accumulated total, not the amount just added.
    LeaderboardHelper::getInstance()->submitScore("Leaderboard", currentScore);
}

void RefManager::increaseBonusScore(int n) {
    bonusScore += n;
    writeInt(heroKey("BonusScoreHero_"), bonusScore);
}

void RefManager::increaseBonusGold(int n) {
    bonusGold += n;
    writeInt(heroKey("BonusGoldHero_"), bonusGold);
}

// Raises the level and what comes with it, each as its own write; call it inside transaction when
// they must be saved together. Going from 9 to 10 adds 1 health, 1 bonus score and 1 bonus gold;
// going from 10 to 11 adds only the two bonuses.
void RefManager::increaseLevel() {
    currentLevel += 1;
    writeInt(heroKey("LevelHero_"), currentLevel);
    if (currentLevel % 10 == 0) setUpHealth(1);
    increaseBonusScore(1);
    increaseBonusGold(1);
}

// Moves only the skill's level number. The gain in cooldown, duration or uses is applied
// separately through the ..._X methods.
void RefManager::increaseLevelSkill_1() {
    levelSkill_1 += 1;
    writeInt(heroKey("LevelSkill1_Hero_"), levelSkill_1);
}

void RefManager::increaseLevelSkill_2() {
    levelSkill_2 += 1;
    writeInt(heroKey("LevelSkill2_Hero_"), levelSkill_2);
}

void RefManager::increaseLevelSkill_3() {
    levelSkill_3 += 1;
    writeInt(heroKey("LevelSkill3_Hero_"), levelSkill_3);
}

// Skills count from 1 here, while Purchases::buySkillLevel takes 0..2, so a number from there
// needs 1 added. Skill 2 uses slot 1 of both arrays, which must keep the same order so that the
// value and its key belong together.
void RefManager::increaseDurationSkill_X(int skill, int n) {
    float* f[] = {&durationSkill_1, &durationSkill_2, &durationSkill_3};
    const char* keys[] = {"DurationSkill1_Hero_", "DurationSkill2_Hero_", "DurationSkill3_Hero_"};
    // Rejects the number before it is used as an index; 0 would reach slot -1.
    if (skill < 1 || skill > 3) return;
    *f[skill - 1] += static_cast<float>(n);
    writeFloat(heroKey(keys[skill - 1]), *f[skill - 1]);
}

// Same scheme as the duration, but subtracting: a cooldown of 30 with n = 1 is stored as 29.
void RefManager::decreaseCoolDownSkill_X(int skill, int n) {
    float* f[] = {&coolDownSkill_1, &coolDownSkill_2, &coolDownSkill_3};
    const char* keys[] = {"CoolDownSkill1_Hero_", "CoolDownSkill2_Hero_", "CoolDownSkill3_Hero_"};
    if (skill < 1 || skill > 3) return;
    *f[skill - 1] -= static_cast<float>(n);
    writeFloat(heroKey(keys[skill - 1]), *f[skill - 1]);
}

void RefManager::increaseNumberUseSkill_X(int skill, int n) {
    int* v[] = {&numberUseSkill_1, &numberUseSkill_2, &numberUseSkill_3};
    const char* keys[] = {"NumberUseSkill1_Hero_", "NumberUseSkill2_Hero_", "NumberUseSkill3_Hero_"};
    if (skill < 1 || skill > 3) return;
    *v[skill - 1] += n;
    writeInt(heroKey(keys[skill - 1]), *v[skill - 1]);
}

// --- quests ----------------------------------------------------------------------------------------

void RefManager::readDataQuest(int quest) {
    rewardedQuestTimes = store->getInt(indexedKey("RewardedQuest_", quest), 0);
    numberQuest = store->getInt(indexedKey("NumberQuest_", quest), 0);
}

void RefManager::updateRewardedQuestTimes(int quest) {
    // Loads this quest first because the pair may still hold another one; without it, that quest's
    // count plus 1 would be stored under this quest's key.
    readDataQuest(quest);
    rewardedQuestTimes += 1;
    writeInt(indexedKey("RewardedQuest_", quest), rewardedQuestTimes);
}

// Adds to the stored counter: 7 with n = 3 becomes 10. The pair is left on this quest, so the
// getters can be read right after.
void RefManager::setUpNumberQuest(int quest, int n) {
    readDataQuest(quest);
    numberQuest += n;
    writeInt(indexedKey("NumberQuest_", quest), numberQuest);
}

}  // namespace game
