#pragma once
// The heroes' design data and the short localised texts of "json/Hero.json".
// The file is parsed once; readFile() copies one hero's record, with its texts
// in one language, into the fields below, and the getters answer from them.
//
// A catalogue that is missing, does not parse, or lacks a member the game
// reads is reported when it is loaded: every problem is logged as one line
// naming the file and the member, and kept in getErrors(). Whatever is missing
// then reads as "", 0 or false, never as garbage.
#include <memory>
#include <string>
#include <vector>

namespace game {

class JSonHeroManager {
public:
    static constexpr const char* kFile = "json/Hero.json";
    static constexpr int kHeroCount = 5;
    // Highest tip and notification numbers the game asks for.
    static constexpr int kTipCount = 15;
    static constexpr int kNotificationsUsed[] = {1, 2, 5, 6, 8, 9, 10, 11, 12};

    static JSonHeroManager* getInstance();
    // Forgets the instance; the next getInstance() parses the file again
    // (tests, and a change of asset root).
    static void destroyInstance();

    // Parses `file` (a path under the asset root) through the engine's files.
    explicit JSonHeroManager(const std::string& file = kFile);
    virtual ~JSonHeroManager();
    JSonHeroManager(const JSonHeroManager&) = delete;
    JSonHeroManager& operator=(const JSonHeroManager&) = delete;

    // True when the file parsed and every member the game reads is present
    // with the right type.
    bool isValid() const { return errors_.empty(); }
    // One line per problem, each starting with the file name.
    const std::vector<std::string>& getErrors() const { return errors_; }
    const std::string& getFile() const { return file_; }

    // Loads record `hero` with texts in `language` (0 English, else Vietnamese).
    // A hero outside the catalogue leaves every field empty or zero.
    void readFile(int language, int hero);

    virtual std::string getKey() const { return key; }
    virtual std::string getName() const { return name; }
    virtual std::string getInfor() const { return infor; }
    virtual std::string getIntrinsic() const { return intrinsic; }
    virtual std::string getavatarPath() const { return avatarPath; }
    virtual std::string getCharacterPointPath() const { return characterPointPath; }
    virtual std::string getSelectCharacterPoint() const { return selectCharacterPoint; }
    virtual std::string getAvatarLoadingPath() const { return avatarLoadingPath; }
    virtual bool getIsLocked() const { return isLocked; }
    virtual std::string getPathButtonAttack() const { return pathButtonAttack; }
    virtual std::string getNameOfSkill_1() const { return nameOfSkill_1; }
    virtual float getCoolDownSkill1() const { return coolDownSkill1; }
    virtual float getDurationSkill1() const { return durationSkill1; }
    virtual int getNumberOfUseSkill1() const { return numberOfUseSkill1; }
    virtual std::string getPathMainImageSkill1() const { return pathMainImageSkill1; }
    virtual std::string getPathSubImageSkill1() const { return pathSubImageSkill1; }
    virtual std::string getNameOfSkill_2() const { return nameOfSkill_2; }
    virtual float getCoolDownSkill2() const { return coolDownSkill2; }
    virtual float getDurationSkill2() const { return durationSkill2; }
    virtual int getNumberOfUseSkill2() const { return numberOfUseSkill2; }
    virtual std::string getPathMainImageSkill2() const { return pathMainImageSkill2; }
    virtual std::string getPathSubImageSkill2() const { return pathSubImageSkill2; }
    virtual std::string getNameOfSkill_3() const { return nameOfSkill_3; }
    virtual float getCoolDownSkill3() const { return coolDownSkill3; }
    virtual float getDurationSkill3() const { return durationSkill3; }
    virtual int getNumberOfUseSkill3() const { return numberOfUseSkill3; }
    virtual std::string getPathMainImageSkill3() const { return pathMainImageSkill3; }
    virtual std::string getPathSubImageSkill3() const { return pathSubImageSkill3; }
    virtual int getBaseHP() const { return baseHP; }
    virtual int getLevel() const { return level; }
    virtual int getMaxLevel() const { return maxLevel; }
    virtual int getBonusScore() const { return bonusScore; }
    virtual int getBonusCoin() const { return bonusCoin; }
    virtual int getGoldPrice() const { return goldPrice; }
    virtual int getDiamondPrice() const { return diamondPrice; }
    virtual std::string getIconUnlocked() const { return iconUnlocked; }
    virtual std::string getIconUnlockedSelected() const { return iconUnlockedSelected; }
    virtual std::string getIconLocked() const { return iconLocked; }
    virtual std::string getIconLockedSelected() const { return iconLockedSelected; }

    // Gold price of the first level upgrade of `hero`.
    int getGoldUpgradeLevelX(int hero) const;
    // Texts in the profile's language.
    std::string getTipAtX(int n) const;
    std::string getNotifyAtX(int n) const;
    // The same in a given language (0 English, anything else Vietnamese).
    std::string getTipAtX(int n, int language) const;
    std::string getNotifyAtX(int n, int language) const;

private:
    struct Doc;

    void clearRecord();
    void validate();
    void addError(const std::string& what);
    std::string text(const char* list, const char* prefix, int n, int language) const;

    std::string key;
    std::string name;
    std::string infor;
    std::string intrinsic;
    std::string avatarPath;
    std::string characterPointPath;
    std::string selectCharacterPoint;
    std::string avatarLoadingPath;
    bool isLocked = false;
    std::string pathButtonAttack;
    std::string nameOfSkill_1;
    float coolDownSkill1 = 0;
    float durationSkill1 = 0;
    int numberOfUseSkill1 = 0;
    std::string pathMainImageSkill1;
    std::string pathSubImageSkill1;
    std::string nameOfSkill_2;
    float coolDownSkill2 = 0;
    float durationSkill2 = 0;
    int numberOfUseSkill2 = 0;
    std::string pathMainImageSkill2;
    std::string pathSubImageSkill2;
    std::string nameOfSkill_3;
    float coolDownSkill3 = 0;
    float durationSkill3 = 0;
    int numberOfUseSkill3 = 0;
    std::string pathMainImageSkill3;
    std::string pathSubImageSkill3;
    int baseHP = 0;
    int level = 0;
    int maxLevel = 0;
    int bonusScore = 0;
    int bonusCoin = 0;
    int goldPrice = 0;
    int diamondPrice = 0;
    std::string iconUnlocked;
    std::string iconUnlockedSelected;
    std::string iconLocked;
    std::string iconLockedSelected;

    std::string file_;
    std::unique_ptr<Doc> doc_;
    std::vector<std::string> errors_;
};

}  // namespace game
