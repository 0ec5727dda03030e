#pragma once
// The menu catalogue "json/Menu.json": for now its numbered menu texts (the
// boards' labels and the settings board's language names) in both
// languages. The item and pack records are read by the shop's boards.
//
// The file is parsed once. A catalogue that is missing, does not parse, or
// holds a text of the wrong shape is reported when it is loaded: every
// problem is logged as one line naming the file and the member, and kept in
// getErrors(). Such a text then reads as "".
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

    static JSonMenuManager* getInstance();
    // Forgets the instance; the next getInstance() parses the file again.
    static void destroyInstance();

    // Parses `file` (a path under the asset root) through the engine's files.
    explicit JSonMenuManager(const std::string& file = kFile);
    ~JSonMenuManager();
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

private:
    struct Doc;
    void addError(const std::string& what);
    void validate();

    std::string file_;
    std::unique_ptr<Doc> doc_;
    std::vector<std::string> errors_;
};

}  // namespace game
