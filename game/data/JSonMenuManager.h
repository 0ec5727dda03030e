#pragma once
// The menu catalogue "json/Menu.json": the five consumable items sold for
// gold, the gold and energy packs sold for diamonds, and the numbered menu
// texts (the boards' labels and the settings board's language names) in both
// languages. A read copies one record into the fields the getters return.
//
// The file is parsed once. A catalogue that is missing, does not parse, or
// holds a member of the wrong shape is reported when it is loaded: every
// problem is logged as one line naming the file and the member, and kept in
// getErrors(). Such a member then reads as "" or 0, and so does a record
// outside its list. A negative price or amount reads as 0: paid out as it
// stands it would give the player currency for buying.
#include <memory>
#include <string>
#include <vector>

namespace game {

class JSonMenuManager {
public:
    static constexpr const char* kFile = "json/Menu.json";
    // How many menu texts the game reads (0 to 11).
    static constexpr int kMenuTextsUsed = 12;
    // The settings board's language names.
    static constexpr int kTextEnglish = 8;
    static constexpr int kTextVietnamese = 9;
    // The items, in the profile's order.
    static constexpr int kItemCount = 5;
    static constexpr int kItemHealth = 0;
    static constexpr int kItemBird = 1;
    static constexpr int kItemMagnet = 2;
    static constexpr int kItemDoubleGold = 3;
    static constexpr int kItemCoolDown = 4;

    static JSonMenuManager* getInstance();
    // Forgets the instance; the next getInstance() parses the file again.
    static void destroyInstance();

    // Parses `file` (a path under the asset root) through the engine's files.
    explicit JSonMenuManager(const std::string& file = kFile);
    // A catalogue parsed from `text`, reported under `name` (fuzzing, tests).
    static std::unique_ptr<JSonMenuManager> fromString(const std::string& text,
                                                       const std::string& name = kFile);
    virtual ~JSonMenuManager();
    JSonMenuManager(const JSonMenuManager&) = delete;
    JSonMenuManager& operator=(const JSonMenuManager&) = delete;

    bool isValid() const { return errors_.empty(); }
    // One line per problem, each starting with the file name.
    const std::vector<std::string>& getErrors() const { return errors_; }
    const std::string& getFile() const { return file_; }

    // Menu text `index` in `language` (0 English, anything else
    // Vietnamese); "" when the catalogue has no such text.
    std::string readMenuText(int language, int index) const;
    // How many entries "menu_text" holds.
    int getNumberMenuText() const;

    // Load one record into the fields below (all "" and 0 when there is no
    // such record). Texts come in `language` (0 English, else Vietnamese).
    void readItem(int language, int index);
    void readGoldPack(int index);
    void readEnergyPack(int index);
    // The lengths of "items", "gold_packs" and "energy_packs" (0 when absent).
    int getNumberItem() const;
    int getNumberGoldPack() const;
    int getNumberEnergyPack() const;

    virtual std::string getItemIconFilePath() const { return itemIconFilePath; }
    virtual int getItemPrice() const { return itemPrice; }
    virtual std::string getItemName() const { return itemName; }
    virtual std::string getItemDescription() const { return itemDescription; }
    virtual std::string getIconGoldPackPath() const { return iconGoldPackPath; }
    virtual int getCoinPackNumberGold() const { return coinPackNumberGold; }
    virtual int getCoinPackDiamondPrice() const { return coinPackDiamondPrice; }
    virtual std::string getIconEnergyPackPath() const { return iconEnergyPackPath; }
    virtual int getEnergyPackNumberEnergy() const { return energyPackNumberEnergy; }
    virtual int getEnergyPackDiamondPrice() const { return energyPackDiamondPrice; }

private:
    struct Doc;
    struct FromText {};
    JSonMenuManager(FromText, const std::string& text, const std::string& name);
    void addError(const std::string& what);
    void validate();
    void validateRecords(const char* list, int needed, const char* const* strings, const char* const* texts,
                         const char* const* amounts);
    // The record `index` of `list` (a rapidjson value), or null; a record
    // outside the list is logged once.
    const void* record(const char* list, int index) const;

    std::string itemIconFilePath;
    int itemPrice = 0;
    std::string itemName;
    std::string itemDescription;
    std::string iconGoldPackPath;
    int coinPackNumberGold = 0;
    int coinPackDiamondPrice = 0;
    std::string iconEnergyPackPath;
    int energyPackNumberEnergy = 0;
    int energyPackDiamondPrice = 0;

    std::string file_;
    std::unique_ptr<Doc> doc_;
    std::vector<std::string> errors_;
};

}  // namespace game
