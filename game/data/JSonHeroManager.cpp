/*
 * Loads the hero catalogue, checks it once against a table of expected members, then serves values
 * from the parsed tree. Validation only records problems, so a damaged catalogue stays usable.
 * readFile copies one record into the fields behind the header's getters, so it must run before
 * they are asked, and each call replaces the previous hero. Upgrade prices, tips and notifications
 * bypass those fields and are looked up in the tree on every call.
 */
#include "game/data/JSonHeroManager.h"

#include <rapidjson/document.h>

#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "game/data/CatalogJson.h"
#include "game/data/RefManager.h"

namespace game {

namespace {

using Value = rapidjson::Value;
using CatalogJson::element;
using CatalogJson::member;
using CatalogJson::typeName;

// What validate expects a member to be. hasKind tests it and kindName words it for the error, so a
// new kind needs a case in both.
enum class Kind { String, Localised, Bool, Number, Int };

// One row of the table below. Only validate uses the table: a member newly read in readFile needs
// its own row here, or its absence goes unreported.
struct Field {
    const char* member;
    Kind kind;
};

// Every member of a hero record, in reading order.
constexpr Field kHeroFields[] = {
    {"key", Kind::String},
    {"name", Kind::Localised},
    {"inforHero", Kind::Localised},
    {"intrinsicHero", Kind::Localised},
    {"avatarPath", Kind::String},
    {"characterPointPath", Kind::String},
    {"selectCharacterPoint", Kind::String},
    {"avatarLoadingPath", Kind::String},
    {"isLocked", Kind::Bool},
    {"pathButtonAttack", Kind::String},
    {"skill1Name", Kind::Localised},
    {"coolDownSkill1", Kind::Number},
    {"durationSkill1", Kind::Number},
    {"numberOfUseSkill1", Kind::Int},
    {"pathMainImageSkill1", Kind::String},
    {"pathSubImageSkill1", Kind::String},
    {"skill2Name", Kind::Localised},
    {"coolDownSkill2", Kind::Number},
    {"durationSkill2", Kind::Number},
    {"numberOfUseSkill2", Kind::Int},
    {"pathMainImageSkill2", Kind::String},
    {"pathSubImageSkill2", Kind::String},
    {"skill3Name", Kind::Localised},
    {"coolDownSkill3", Kind::Number},
    {"durationSkill3", Kind::Number},
    {"numberOfUseSkill3", Kind::Int},
    {"pathMainImageSkill3", Kind::String},
    {"pathSubImageSkill3", Kind::String},
    {"baseHP", Kind::Int},
    {"level", Kind::Int},
    {"maxLevel", Kind::Int},
    {"percentBonusScore", Kind::Int},
    {"percentBonusCoin", Kind::Int},
    {"goldPrice", Kind::Int},
    {"diamondPrice", Kind::Int},
    {"iconUnlocked", Kind::String},
    {"iconUnlockedSelected", Kind::String},
    {"iconLocked", Kind::String},
    {"iconLockedSelected", Kind::String},
};

const char* kindName(Kind k) {
    switch (k) {
        case Kind::String:
            return "a string";
        case Kind::Localised:
            return "an object with the strings \"en\" and \"vi\"";
        case Kind::Bool:
            return "true or false";
        case Kind::Number:
            return "a number";
        case Kind::Int:
            return "a 32-bit integer";
    }
    return "?";
}

bool hasKind(const Value& v, Kind k) {
    switch (k) {
        case Kind::String:
            return v.IsString();
        // Both languages are required whichever one is in use, because the language is chosen
        // later, at each readFile or text lookup.
        case Kind::Localised: {
            if (!v.IsObject()) return false;
            auto en = v.FindMember("en"), vi = v.FindMember("vi");
            return en != v.MemberEnd() && en->value.IsString() && vi != v.MemberEnd() && vi->value.IsString();
        }
        case Kind::Bool:
            return v.IsBool();
        // Whole numbers pass too, so a cooldown may be written 5 or 5.5.
        case Kind::Number:
            return v.IsNumber() && std::isfinite(v.GetDouble());
        case Kind::Int:
            // A value written 5.0 is a double to rapidjson and is refused here, and asInt would
            // read it as 0.
            return v.IsInt();
    }
    return false;
}

// The as... helpers accept null and the wrong type, so they can take the result of a member lookup
// unchecked. The explicit length keeps a string whole even if it holds a NUL character.
std::string asString(const Value* v) {
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : "";
}
int asInt(const Value* v) {
    return v && v->IsInt() ? v->GetInt() : 0;
}
float asFloat(const Value* v) {
    return v && v->IsNumber() && std::isfinite(v->GetDouble()) ? static_cast<float>(v->GetDouble()) : 0.0f;
}
// Only the JSON value true counts; 1 or the string "true" reads as false.
bool asLiteralTrue(const Value* v) {
    return v && v->IsBool() && v->GetBool();
}
const char* languageMember(int language) {
    return language == 0 ? "en" : "vi";
}

}  // namespace

// Holds the document behind a pointer, so the header needs only a forward declaration and its
// users do not pull in rapidjson.
struct JSonHeroManager::Doc {
    rapidjson::Document json;
};

static JSonHeroManager* g_heroManager = nullptr;

// The first call parses the default file, so the catalogue's errors are logged at that moment.
JSonHeroManager* JSonHeroManager::getInstance() {
    if (!g_heroManager) g_heroManager = new JSonHeroManager();
    return g_heroManager;
}

// Pointers obtained earlier from getInstance dangle after this. With no instance it does nothing,
// since deleting null is allowed, and the reset to null is what makes the next getInstance build a
// new one.
void JSonHeroManager::destroyInstance() {
    delete g_heroManager;
    g_heroManager = nullptr;
}

JSonHeroManager::JSonHeroManager(const std::string& file) : file_(file), doc_(std::make_unique<Doc>()) {
    // A failed load has already reported its cause and left an empty object. Validating that would
    // only add a missing-member error for every list.
    if (!CatalogJson::load(file_, doc_->json, [this](const std::string& what) { addError(what); })) return;
    validate();
}

// Defaulted here, where Doc is complete, because unique_ptr needs the full type to delete it.
JSonHeroManager::~JSonHeroManager() = default;

// The one place that adds to errors_, whose emptiness is what isValid tests.
void JSonHeroManager::addError(const std::string& what) {
    errors_.push_back(file_ + ": " + what);
    eng::logError(errors_.back());
}

// Carries on after a problem wherever it can, so one load reports as many faults as possible. It
// never alters the tree.
void JSonHeroManager::validate() {
    const Value* root = &doc_->json;
    // Reports at most one error for a member. Path "hero[2]" and name "baseHP" holding 1.5 give:
    // member "hero[2].baseHP" must be a 32-bit integer, found a decimal number.
    auto need = [&](const Value* obj, const std::string& path, const char* name, Kind kind) {
        const Value* v = member(obj, name);
        std::string where = path.empty() ? std::string(name) : path + "." + name;
        if (!v)
            addError("member \"" + where + "\" is missing");
        else if (!hasKind(*v, kind))
            addError("member \"" + where + "\" must be " + kindName(kind) + ", found " + typeName(*v));
    };
    // An array member whose first element is an object; returns that object.
    auto firstObject = [&](const char* name) -> const Value* {
        const Value* arr = member(root, name);
        if (!arr) {
            addError(std::string("member \"") + name + "\" is missing");
            return nullptr;
        }
        // element answers null for a non-array and for an empty array alike, so both end in the
        // same message.
        const Value* first = element(arr, 0);
        if (!first || !first->IsObject()) {
            addError(std::string("member \"") + name +
                     "\" must be an array whose first element is an object");
            return nullptr;
        }
        return first;
    };

    const Value* heroes = member(root, "hero");
    if (!heroes) {
        addError("member \"hero\" is missing");
    } else if (!heroes->IsArray()) {
        addError(std::string("member \"hero\" must be an array, found ") + typeName(*heroes));
    } else {
        // A short list is reported once here, and the records it does hold are still checked
        // below. Records beyond kHeroCount are ignored.
        if (heroes->Size() < static_cast<rapidjson::SizeType>(kHeroCount))
            addError("member \"hero\" holds " + std::to_string(heroes->Size()) + " records, " +
                     std::to_string(kHeroCount) + " are needed");
        for (int h = 0; h < kHeroCount; ++h) {
            const Value* rec = element(heroes, h);
            // Null means the list has ended, which the count error above already covers: with 3
            // records the loop stops at h = 3.
            if (!rec) break;
            std::string path = "hero[" + std::to_string(h) + "]";
            if (!rec->IsObject()) {
                addError("member \"" + path + "\" must be an object, found " + typeName(*rec));
                continue;
            }
            for (const Field& f : kHeroFields) need(rec, path, f.member, f.kind);
        }
    }

    // The hero number is part of the member name, not an array index: hero 2 has
    // goldUpgradeLevel[0].goldUpgradeLevel_2. The built name is a temporary that lives until need
    // returns.
    if (const Value* prices = firstObject("goldUpgradeLevel"))
        for (int h = 0; h < kHeroCount; ++h)
            need(prices, "goldUpgradeLevel[0]", ("goldUpgradeLevel_" + std::to_string(h)).c_str(), Kind::Int);

    // Checks numbered texts in both languages; list "tip", prefix "tip_" and number 3 lead to
    // tip[0].en.tip_3 and tip[0].vi.tip_3.
    auto texts = [&](const char* list, const char* prefix, const std::vector<int>& numbers) {
        const Value* obj = firstObject(list);
        if (!obj) return;
        for (const char* lang : {"en", "vi"}) {
            std::string path = std::string(list) + "[0]." + lang;
            const Value* byLang = member(obj, lang);
            if (!byLang || !byLang->IsObject()) {
                addError("member \"" + path + "\" " + (byLang ? "must be an object" : "is missing"));
                continue;
            }
            for (int n : numbers) need(byLang, path, (prefix + std::to_string(n)).c_str(), Kind::String);
        }
    };
    // Tips must run from 1 to kTipCount without a gap, while notifications are checked only for
    // the numbers listed in the header.
    std::vector<int> tips;
    for (int n = 1; n <= kTipCount; ++n) tips.push_back(n);
    texts("tip", "tip_", tips);
    texts("notification", "noti_",
          std::vector<int>(std::begin(kNotificationsUsed), std::end(kNotificationsUsed)));
}

// Without this, a readFile that finds no record would leave the previous hero's values in place. A
// field added to the class has to be reset here as well.
void JSonHeroManager::clearRecord() {
    key = name = infor = intrinsic = avatarPath = characterPointPath = selectCharacterPoint =
        avatarLoadingPath = "";
    isLocked = false;
    pathButtonAttack = "";
    nameOfSkill_1 = nameOfSkill_2 = nameOfSkill_3 = "";
    coolDownSkill1 = coolDownSkill2 = coolDownSkill3 = 0;
    durationSkill1 = durationSkill2 = durationSkill3 = 0;
    numberOfUseSkill1 = numberOfUseSkill2 = numberOfUseSkill3 = 0;
    pathMainImageSkill1 = pathMainImageSkill2 = pathMainImageSkill3 = "";
    pathSubImageSkill1 = pathSubImageSkill2 = pathSubImageSkill3 = "";
    baseHP = level = maxLevel = bonusScore = bonusCoin = goldPrice = diamondPrice = 0;
    iconUnlocked = iconUnlockedSelected = iconLocked = iconLockedSelected = "";
}

void JSonHeroManager::readFile(int language, int hero) {
    clearRecord();
    const Value* rec = element(member(&doc_->json, "hero"), hero);
    if (!rec || !rec->IsObject()) {
        // Logged only when the catalogue loaded without errors, as otherwise the cause is already
        // in the log. It is not added to errors_, so asking for a wrong hero does not make the
        // catalogue invalid.
        if (errors_.empty()) eng::logError(file_ + ": there is no hero record " + std::to_string(hero));
        return;
    }
    const char* lang = languageMember(language);
    auto s = [&](const char* m) { return asString(member(rec, m)); };
    // If the text is absent or not an object, the inner or outer lookup gives null and the field
    // becomes empty.
    auto loc = [&](const char* m) { return asString(member(member(rec, m), lang)); };
    auto i = [&](const char* m) { return asInt(member(rec, m)); };
    auto f = [&](const char* m) { return asFloat(member(rec, m)); };

    key = s("key");
    name = loc("name");
    infor = loc("inforHero");
    intrinsic = loc("intrinsicHero");
    avatarPath = s("avatarPath");
    characterPointPath = s("characterPointPath");
    selectCharacterPoint = s("selectCharacterPoint");
    avatarLoadingPath = s("avatarLoadingPath");
    isLocked = asLiteralTrue(member(rec, "isLocked"));
    pathButtonAttack = s("pathButtonAttack");
    nameOfSkill_1 = loc("skill1Name");
    coolDownSkill1 = f("coolDownSkill1");
    durationSkill1 = f("durationSkill1");
    numberOfUseSkill1 = i("numberOfUseSkill1");
    pathMainImageSkill1 = s("pathMainImageSkill1");
    pathSubImageSkill1 = s("pathSubImageSkill1");
    nameOfSkill_2 = loc("skill2Name");
    coolDownSkill2 = f("coolDownSkill2");
    durationSkill2 = f("durationSkill2");
    numberOfUseSkill2 = i("numberOfUseSkill2");
    pathMainImageSkill2 = s("pathMainImageSkill2");
    pathSubImageSkill2 = s("pathSubImageSkill2");
    nameOfSkill_3 = loc("skill3Name");
    coolDownSkill3 = f("coolDownSkill3");
    durationSkill3 = f("durationSkill3");
    numberOfUseSkill3 = i("numberOfUseSkill3");
    pathMainImageSkill3 = s("pathMainImageSkill3");
    pathSubImageSkill3 = s("pathSubImageSkill3");
    baseHP = i("baseHP");
    level = i("level");
    maxLevel = i("maxLevel");
    // The two bonus fields drop the "percent" of their JSON names, so a search for the member name
    // will not find the getters.
    bonusScore = i("percentBonusScore");
    bonusCoin = i("percentBonusCoin");
    goldPrice = i("goldPrice");
    diamondPrice = i("diamondPrice");
    iconUnlocked = s("iconUnlocked");
    iconUnlockedSelected = s("iconUnlockedSelected");
    iconLocked = s("iconLocked");
    iconLockedSelected = s("iconLockedSelected");
}

// Independent of readFile. A missing price and an unknown hero both give 0, which a caller cannot
// tell from a real price of 0.
int JSonHeroManager::getGoldUpgradeLevelX(int hero) const {
    const Value* prices = element(member(&doc_->json, "goldUpgradeLevel"), 0);
    return asInt(member(prices, ("goldUpgradeLevel_" + std::to_string(hero)).c_str()));
}

// Follows the same path that validate checks. A number outside the checked ones is still returned
// if the file has it, and is empty otherwise.
std::string JSonHeroManager::text(const char* list, const char* prefix, int n, int language) const {
    const Value* obj = element(member(&doc_->json, list), 0);
    return asString(member(member(obj, languageMember(language)), (prefix + std::to_string(n)).c_str()));
}

std::string JSonHeroManager::getTipAtX(int n, int language) const {
    return text("tip", "tip_", n, language);
}
std::string JSonHeroManager::getNotifyAtX(int n, int language) const {
    return text("notification", "noti_", n, language);
}
// The language is asked for on each call, so a change shows in the next text, whereas the fields
// filled by readFile keep their language until it runs again.
std::string JSonHeroManager::getTipAtX(int n) const {
    return getTipAtX(n, RefManager::getInstance()->getLanguage());
}
std::string JSonHeroManager::getNotifyAtX(int n) const {
    return getNotifyAtX(n, RefManager::getInstance()->getLanguage());
}

}  // namespace game
