#pragma once
// The quest catalogue "json/Quest.json": the quests with their growing
// targets and rewards, and the seven-day daily reward table. A read copies
// one record into the fields the getters return.
//
// Parsed once, reported like the menu catalogue: a missing file, a parse
// error or a member of the wrong shape is one line naming the file and the
// member, kept in getErrors(); such a member reads as "" or 0, and so does a
// record outside its list. Negative numbers read as 0 (a negative reward
// would take gold for finishing a quest).
#include <memory>
#include <string>
#include <vector>

namespace game {

class JSonQuestManager {
public:
    static constexpr const char* kFile = "json/Quest.json";
    // Days of the daily reward (entries 0 to 6).
    static constexpr int kDailyRewardDays = 7;
    // Quest indices the game's events advance (0 to 17).
    static constexpr int kQuestsCounted = 18;
    // The daily reward kinds.
    static constexpr const char* kRewardGold = "gold";
    static constexpr const char* kRewardLives = "play_turn";
    static constexpr const char* kRewardBird = "item_bird";
    static constexpr const char* kRewardDiamond = "diamond";

    static JSonQuestManager* getInstance();
    // Forgets the instance; the next getInstance() parses the file again.
    static void destroyInstance();

    // Parses `file` (a path under the asset root) through the engine's files.
    explicit JSonQuestManager(const std::string& file = kFile);
    // A catalogue parsed from `text`, reported under `name` (fuzzing, tests).
    static std::unique_ptr<JSonQuestManager> fromString(const std::string& text,
                                                        const std::string& name = kFile);
    virtual ~JSonQuestManager();
    JSonQuestManager(const JSonQuestManager&) = delete;
    JSonQuestManager& operator=(const JSonQuestManager&) = delete;

    bool isValid() const { return errors_.empty(); }
    // One line per problem, each starting with the file name.
    const std::vector<std::string>& getErrors() const { return errors_; }
    const std::string& getFile() const { return file_; }

    // The length of "quests" (0 when absent).
    int getNumberQuest() const;
    // Loads quest `index` with texts in `language` (0 English, else
    // Vietnamese); the quest fields read "" and 0 when there is none.
    void readQuest(int language, int index);
    // Loads day `day` (0..6) of "daily_reward"; "" and 0 when there is none.
    void readDailyReward(int day);
    // Whether `type` is one of the four daily reward kinds.
    static bool isRewardType(const std::string& type);

    virtual std::string getQuestName() const { return questName; }
    virtual std::string getQuestDescription() const { return questDescription; }
    virtual int getCompleteRequest() const { return completeRequest; }
    virtual int getGoldReward() const { return goldReward; }
    virtual int getDiamondReward() const { return diamondReward; }
    virtual int getStepRequest() const { return stepRequest; }
    virtual int getLimitRequest() const { return limitRequest; }
    virtual std::string getDailyRewardType() const { return dailyRewardType; }
    virtual int getDailyRewardNumber() const { return dailyRewardNumber; }

private:
    struct Doc;
    struct FromText {};
    JSonQuestManager(FromText, const std::string& text, const std::string& name);
    void addError(const std::string& what);
    void validate();
    // The record `index` of `list` (a rapidjson value), or null; a record
    // outside the list is logged once.
    const void* record(const char* list, int index) const;

    std::string questName;
    std::string questDescription;
    int completeRequest = 0;
    int goldReward = 0;
    int diamondReward = 0;
    int stepRequest = 0;
    int limitRequest = 0;
    std::string dailyRewardType;
    int dailyRewardNumber = 0;

    std::string file_;
    std::unique_ptr<Doc> doc_;
    std::vector<std::string> errors_;
};

}  // namespace game
