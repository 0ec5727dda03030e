#pragma once
// The player's profile: currencies, items, map progress, daily state, quest
// counters and, for the current hero, its lock, level, score, health and
// skill values. Reads come from an in-memory mirror; every change updates the
// mirror, writes its key and flushes the settings store at once, so a killed
// process loses nothing. Per-hero values never written read as the hero
// catalogue's numbers. When the store cannot save, the mirror and the store
// still hold every change for the session and isProgressSaved() says so.
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>

namespace eng {
class SettingsStore;
}

namespace game {

class RefManager {
public:
    // Seconds after the first read of a fresh profile at which the next life is due.
    static constexpr int kFirstLifeDelay = 180;
    // The profile key of the language (0 English, 1 Vietnamese).
    static constexpr const char* kLanguageKey = "Language";

    static RefManager* getInstance();
    // Forgets the instance; the next getInstance() reads the store again, as
    // a new launch would.
    static void destroyInstance();

    // Reads the whole profile from `store` (see getInstance for the usual one).
    explicit RefManager(eng::SettingsStore& store);
    virtual ~RefManager() = default;
    RefManager(const RefManager&) = delete;
    RefManager& operator=(const RefManager&) = delete;

    virtual int getLanguage() const { return language; }
    virtual bool getMenuTutorialUpgrade() const { return menuTutorialUpgrade; }
    virtual bool getIsShowStory() const { return isShowStory; }
    virtual bool getIsFirstPlay() const { return isFirstPlay; }
    virtual int getLastMapIdPlay() const { return lastMapIdPlay; }
    virtual bool getIsGetNewMap() const { return isGetNewMap; }
    virtual int getSelectedHero() const { return selectedHero; }
    virtual int getLastPickHero() const { return lastPickHero; }
    virtual bool getIsLockedHero() const { return isLockedHero; }
    virtual int getCurrentStageUnlocked() const { return currentStageUnlocked; }
    virtual int getCurrentMapUnLocked() const { return currentMapUnLocked; }
    virtual int getCurrentLevel() const { return currentLevel; }
    virtual int getCurrentScore() const { return currentScore; }
    virtual int getCurrentHealth() const { return currentHealth; }
    // Wall-clock seconds: 64-bit, so they hold past 2038.
    virtual int64_t getAnchorTime() const { return anchorTime; }
    virtual int64_t getLastDailyRewardTime() const { return lastDailyRewardTime; }
    virtual int getDailyRewardCounter() const { return dailyRewardCounter; }
    virtual bool getDailyRewardAvailable() const { return dailyRewardAvailable; }
    virtual int getFreeCoin() const { return freeCoin; }
    virtual int getNumberOfLife() const { return numberOfLife; }
    virtual int getGoldExplored() const { return goldExplored; }
    virtual int getDiamond() const { return diamond; }
    virtual float getDurationSkill_1() const { return durationSkill_1; }
    virtual float getCoolDownSkill_1() const { return coolDownSkill_1; }
    virtual int getNumberUseSkill_1() const { return numberUseSkill_1; }
    virtual float getDurationSkill_2() const { return durationSkill_2; }
    virtual float getCoolDownSkill_2() const { return coolDownSkill_2; }
    virtual int getNumberUseSkill_2() const { return numberUseSkill_2; }
    virtual float getDurationSkill_3() const { return durationSkill_3; }
    virtual float getCoolDownSkill_3() const { return coolDownSkill_3; }
    virtual int getNumberUseSkill_3() const { return numberUseSkill_3; }
    virtual int getLevelSkill_1() const { return levelSkill_1; }
    virtual int getLevelSkill_2() const { return levelSkill_2; }
    virtual int getLevelSkill_3() const { return levelSkill_3; }
    virtual int getBonusScore() const { return bonusScore; }
    virtual int getBonusGold() const { return bonusGold; }
    virtual int getNumberItemHealth() const { return numberItemHealth; }
    virtual int getNumberItemBird() const { return numberItemBird; }
    virtual int getNumberItemMagnet() const { return numberItemMagnet; }
    virtual int getNumberItemDoubleGold() const { return numberItemDoubleGold; }
    virtual int getNumberItemCoolDown() const { return numberItemCoolDown; }
    virtual int getNumberQuest() const { return numberQuest; }
    virtual int getRewardedQuestTimes() const { return rewardedQuestTimes; }

    // --- hero selection ------------------------------------------------------
    // Loads hero `hero` from the catalogue and its stored values into the
    // mirror; "SelectedHero" is not written.
    void pointToCurrentHero(int hero);
    void setSelectedHero(int hero);
    void setLastPickHero(int hero);
    void unLockHero(int hero);

    // --- flags and progress ----------------------------------------------------
    void setDoneFirstPlay();
    void setShowedStory();
    void setupMenuTutorialUpgrate();
    void setReachNewMap(bool reached);
    void setLastMapId(int map);
    void setMapUnlocked(int map);
    void increaseStageUnlocked();
    void setLanguage(int language);

    // --- time and daily state --------------------------------------------------
    void setAnchorTime(int64_t seconds);
    void updateTimeFromGoogle(int64_t day);
    void increaseDailyRewardCounter();
    void updateDailyRewardAvailable(bool available);
    void resetFreeCoin();
    void decreaseFreeCoin();

    // --- currencies: the setDown... calls refuse (false, no change) when the
    // balance is below the amount -------------------------------------------------
    void setUpLife(int n);
    void setLife(int n);
    bool setDownLife(int n);
    void setUpGoldExplored(int n);
    bool setDownGold(int n);
    void setUpDiamond(int n);
    bool setDownDiamond(int n);

    // --- items: decrease does nothing below 1 ------------------------------------
    void increaseNumberItemHealth();
    void decreaseNumberItemHealth();
    void increaseNumberItemBird();
    void decreaseNumberItemBird();
    void increaseNumberItemMagnet();
    void decreaseNumberItemMagnet();
    void increaseNumberItemDoubleGold();
    void decreaseNumberItemDoubleGold();
    void increaseNumberItemCoolDown();
    void decreaseNumberItemCoolDown();

    // --- current hero -------------------------------------------------------------
    void setUpHealth(int n);
    // Stores the new total first, then submits it to the leaderboard.
    void setUpScore(int n);
    void increaseBonusScore(int n);
    void increaseBonusGold(int n);
    void increaseLevel();
    void increaseLevelSkill_1();
    void increaseLevelSkill_2();
    void increaseLevelSkill_3();
    // Skill numbers other than 1..3 are ignored.
    void increaseDurationSkill_X(int skill, int n);
    void decreaseCoolDownSkill_X(int skill, int n);
    void increaseNumberUseSkill_X(int skill, int n);

    // --- quests ---------------------------------------------------------------------
    void readDataQuest(int quest);
    void updateRewardedQuestTimes(int quest);
    void setUpNumberQuest(int quest, int n);

    // Runs `change` (a series of the setters above) as one store
    // transaction: its writes reach the file together or not at all, so a
    // purchase never charges without granting. Nested calls join the outer
    // one (and return true). Returns whether the changes were saved; the
    // mirror keeps them for the session either way, as single writes do.
    bool transaction(const std::function<void()>& change);

    // False while changes reach only this session (the store cannot save:
    // a read-only or full disk, another program's lock); the game plays on.
    bool isProgressSaved() const;
    // Why, in a few words for the player ("" while progress is saved).
    std::string unsavedReason() const;

    // Key of a per-hero or per-quest value: name + index in decimal.
    static std::string indexedKey(const char* name, int index);

private:
    // Each returns whether the change reached the file; the first change
    // that does not is logged, once until changes are saved again.
    bool writeBool(const std::string& key, bool v);
    bool writeInt(const std::string& key, int v);
    bool writeInt64(const std::string& key, int64_t v);
    bool writeFloat(const std::string& key, float v);
    bool noteSaved(const std::string& key, bool saved);
    std::string heroKey(const char* name) const { return indexedKey(name, selectedHero); }

    int language = 0;
    bool menuTutorialUpgrade = false;
    bool isShowStory = false;
    bool isFirstPlay = true;
    int lastMapIdPlay = 1;
    bool isGetNewMap = false;
    int selectedHero = 0;
    int lastPickHero = 0;
    bool isLockedHero = true;
    int currentStageUnlocked = 1;
    int currentMapUnLocked = 1;
    int currentLevel = 1;
    int currentScore = 0;
    int currentHealth = 0;
    int64_t anchorTime = 0;
    int64_t lastDailyRewardTime = 0;
    int dailyRewardCounter = 0;
    bool dailyRewardAvailable = false;
    int freeCoin = 0;
    int numberOfLife = 5;
    int goldExplored = 0;
    int diamond = 0;
    float durationSkill_1 = 0;
    float coolDownSkill_1 = 0;
    int numberUseSkill_1 = 0;
    float durationSkill_2 = 0;
    float coolDownSkill_2 = 0;
    int numberUseSkill_2 = 0;
    float durationSkill_3 = 0;
    float coolDownSkill_3 = 0;
    int numberUseSkill_3 = 0;
    int levelSkill_1 = 1;
    int levelSkill_2 = 1;
    int levelSkill_3 = 1;
    int bonusScore = 0;
    int bonusGold = 0;
    int numberItemHealth = 0;
    int numberItemBird = 1;
    int numberItemMagnet = 0;
    int numberItemDoubleGold = 0;
    int numberItemCoolDown = 0;
    int numberQuest = 0;
    int rewardedQuestTimes = 0;

    eng::SettingsStore* store;
    bool reportedUnsaved = false;
};

}  // namespace game
