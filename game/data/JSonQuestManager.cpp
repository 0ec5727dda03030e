/*
 * Parses the quest catalogue once, reports its defects, and copies one quest or one reward day at
 * a time into member fields. Construction runs the parse and then validate(), which walks both
 * lists with shared lambdas and sends each problem to addError(). Reads repeat the type checks on
 * their own, so a catalogue with errors stays usable and its bad members come out as "" or 0.
 * Quest fields and daily reward fields are separate: reading a day leaves the loaded quest in
 * place, while reading another quest replaces it.
 */
#include "game/data/JSonQuestManager.h"

#include <rapidjson/document.h>

#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "game/data/CatalogJson.h"

namespace game {

namespace {

using Value = rapidjson::Value;
using CatalogJson::element;
using CatalogJson::member;
using CatalogJson::typeName;

// Used for reporting only. readQuest() looks up a single language, so a text with one language
// missing still works in the other.
bool isLocalised(const Value& v) {
    const Value* en = member(&v, "en");
    const Value* vi = member(&v, "vi");
    return en && en->IsString() && vi && vi->IsString();
}

std::string asString(const Value* v) {
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : "";
}

// For example 20 stays 20, while -50, 1.5, the string "20" and a number too large for an int all
// read as 0.
int asAmount(const Value* v) {
    return v && v->IsInt() && v->GetInt() >= 0 ? v->GetInt() : 0;
}

// These arrays need no closing nullptr, since validate() walks them with range-based loops that
// know their size.
const char* const kQuestTexts[] = {"questName", "questDescription"};
const char* const kQuestNumbers[] = {"completeRequest", "goldReward", "diamondReward", "stepRequest",
                                     "limitRequest"};

}  // namespace

struct JSonQuestManager::Doc {
    rapidjson::Document json;
    // List and index pairs that record() has already warned about; each pair is logged once per
    // loaded catalogue.
    std::set<std::pair<std::string, int>> reported;
};

static JSonQuestManager* g_questManager = nullptr;

JSonQuestManager* JSonQuestManager::getInstance() {
    if (!g_questManager) g_questManager = new JSonQuestManager();
    return g_questManager;
}

// Also drops the loaded quest and reward fields, and leaves earlier getInstance() pointers
// dangling.
void JSonQuestManager::destroyInstance() {
    delete g_questManager;
    g_questManager = nullptr;
}

JSonQuestManager::JSonQuestManager(const std::string& file) : file_(file), doc_(std::make_unique<Doc>()) {
    // A failed parse leaves its own error lines and skips validate(), which would only add that
    // both lists are missing.
    if (!CatalogJson::load(file_, doc_->json, [this](const std::string& what) { addError(what); })) return;
    validate();
}

JSonQuestManager::JSonQuestManager(FromText, const std::string& text, const std::string& name)
    : file_(name), doc_(std::make_unique<Doc>()) {
    if (!CatalogJson::parse(text, doc_->json, [this](const std::string& what) { addError(what); })) return;
    validate();
}

std::unique_ptr<JSonQuestManager> JSonQuestManager::fromString(const std::string& text,
                                                               const std::string& name) {
    return std::unique_ptr<JSonQuestManager>(new JSonQuestManager(FromText{}, text, name));
}

JSonQuestManager::~JSonQuestManager() = default;

void JSonQuestManager::addError(const std::string& what) {
    errors_.push_back(file_ + ": " + what);
    eng::logError(errors_.back());
}

// Compares the text exactly, so "Gold" is refused. Both validate() and readDailyReward() depend on
// this list. A new kind must be added here, in the message in validate(), and in
// Purchases::claimDailyReward(), which does the paying.
bool JSonQuestManager::isRewardType(const std::string& type) {
    return type == kRewardGold || type == kRewardLives || type == kRewardBird || type == kRewardDiamond;
}

void JSonQuestManager::validate() {
    // Reports at most one problem per number: absent, not an integer, or negative.
    auto number = [&](const Value* rec, const std::string& path, const char* name) {
        const Value* v = member(rec, name);
        const std::string where = "member \"" + path + "." + name + "\"";
        if (!v)
            addError(where + " is missing");
        else if (!v->IsInt())
            addError(where + " must be an integer, found " + typeName(*v));
        else if (v->GetInt() < 0)
            addError(where + " is negative (" + std::to_string(v->GetInt()) + "); it reads as 0");
    };
    // Checks the array `name` and calls `each` for every object in it.
    auto list = [&](const char* name, int needed, const char* unit, auto each) {
        const Value* arr = member(&doc_->json, name);
        const std::string n(name);
        // These returns leave only the lambda, so a broken "quests" does not stop "daily_reward"
        // from being checked.
        if (!arr) return addError("member \"" + n + "\" is missing");
        if (!arr->IsArray())
            return addError("member \"" + n + "\" must be an array, found " + typeName(*arr));
        const int count = static_cast<int>(arr->Size());
        if (count < needed)
            addError("member \"" + n + "\" holds " + std::to_string(count) + " " + unit + ", " +
                     std::to_string(needed) + " are needed");
        // Runs over all entries, also those past `needed`; a shortage has been reported above and
        // the entries that do exist are still checked.
        for (int i = 0; i < count; ++i) {
            const Value* rec = element(arr, i);
            const std::string path = n + "[" + std::to_string(i) + "]";
            // `each` is handed objects only, so the callbacks can look up members without testing
            // the record again.
            if (!rec->IsObject())
                addError("member \"" + path + "\" must be an object, found " + typeName(*rec));
            else
                each(rec, path);
        }
    };

    list("quests", kQuestsCounted, "quests", [&](const Value* rec, const std::string& path) {
        for (const char* m : kQuestTexts) {
            const Value* v = member(rec, m);
            if (!v)
                addError("member \"" + path + "." + m + "\" is missing");
            else if (!isLocalised(*v))
                addError("member \"" + path + "." + m +
                         "\" must be an object with the strings \"en\" and \"vi\", found " + typeName(*v));
        }
        // All five numbers are required, even where a quest gives no diamonds: an absent member is
        // an error, a 0 is not.
        for (const char* m : kQuestNumbers) number(rec, path, m);
    });
    list("daily_reward", kDailyRewardDays, "days", [&](const Value* rec, const std::string& path) {
        const Value* type = member(rec, "type");
        if (!type)
            addError("member \"" + path + ".type\" is missing");
        else if (!type->IsString())
            addError("member \"" + path + ".type\" must be a string, found " + typeName(*type));
        else if (!isRewardType(asString(type)))
            addError("member \"" + path + ".type\" is \"" + asString(type) +
                     "\", not one of \"gold\", \"play_turn\", \"item_bird\", \"diamond\"");
        // Checked whatever the outcome for the type, so one faulty day can produce two lines.
        number(rec, path, "number");
    });
}

// Gives null for an entry that is absent or not an object, and the read methods turn that into
// empty fields. Only the absent case is logged here. The method can be const and still insert into
// `reported`, because constness does not pass through the doc_ pointer.
const void* JSonQuestManager::record(const char* list, int index) const {
    const Value* rec = element(member(&doc_->json, list), index);
    if (rec && rec->IsObject()) return rec;
    if (!rec && doc_->reported.insert({list, index}).second)
        eng::logWarn(file_ + ": there is no record " + std::to_string(index) + " in member \"" + list +
                     "\"; it reads as empty");
    return nullptr;
}

int JSonQuestManager::getNumberQuest() const {
    const Value* arr = member(&doc_->json, "quests");
    return arr && arr->IsArray() ? static_cast<int>(arr->Size()) : 0;
}

// Assigns all seven quest fields on each call, so an index without a record clears the previous
// quest. Reading again is also how the texts change language, as only one language is held at a
// time.
void JSonQuestManager::readQuest(int language, int index) {
    const auto* rec = static_cast<const Value*>(record("quests", index));
    const char* lang = language == 0 ? "en" : "vi";
    questName = asString(member(member(rec, "questName"), lang));
    questDescription = asString(member(member(rec, "questDescription"), lang));
    completeRequest = asAmount(member(rec, "completeRequest"));
    goldReward = asAmount(member(rec, "goldReward"));
    diamondReward = asAmount(member(rec, "diamondReward"));
    stepRequest = asAmount(member(rec, "stepRequest"));
    limitRequest = asAmount(member(rec, "limitRequest"));
}

// Day 0 is the first entry. The type and number are read independently: a record with an unknown
// type and the number 50 gives "" and 50, so a caller has to test the type before using the
// number.
void JSonQuestManager::readDailyReward(int day) {
    const auto* rec = static_cast<const Value*>(record("daily_reward", day));
    dailyRewardType = asString(member(rec, "type"));
    // An unknown kind grants nothing; it reads as "" like a missing one.
    if (!isRewardType(dailyRewardType)) dailyRewardType.clear();
    dailyRewardNumber = asAmount(member(rec, "number"));
}

}  // namespace game
