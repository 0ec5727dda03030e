/*
 * Parses the menu catalogue once into a rapidjson document, checks it, and then serves single
 * records from it. Construction fills errors_ through addError(), first from CatalogJson and, if
 * that succeeded, from validate(), which only reports and changes nothing in the document. The
 * read methods therefore cope with bad data themselves: they look members up by name and turn
 * whatever is absent or of the wrong type into "" or 0. Each item or pack read overwrites the
 * fields behind its getters, so a caller has to take the values before the next read of that kind.
 */
#include "game/data/JSonMenuManager.h"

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

// Both languages must be present for the check to pass. Reading is more lenient: a text holding
// only "en" is reported at load, yet still shows in English and reads as "" in Vietnamese.
bool isLocalised(const Value& v) {
    const Value* en = member(&v, "en");
    const Value* vi = member(&v, "vi");
    return en && en->IsString() && vi && vi->IsString();
}

// Passing the length explicitly keeps a text whole even if it contains an escaped null character.
std::string asString(const Value* v) {
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : "";
}

// Prices and amounts: anything but a whole number of at least 0 reads as 0.
int asAmount(const Value* v) {
    // IsInt() also fails for numbers that do not fit an int, so 3000000000 reads as 0, just like
    // 2.5 or -1.
    return v && v->IsInt() && v->GetInt() >= 0 ? v->GetInt() : 0;
}

const char* languageMember(int language) {
    return language == 0 ? "en" : "vi";
}

// The members of each record kind, by how they are checked.
const char* const kItemStrings[] = {"iconFilePath", nullptr};
// These go through isLocalised() instead of the plain string check. The closing nullptr in each
// list is what ends the loops in validateRecords(); without it they would run past the array.
const char* const kItemTexts[] = {"nameItem", "description", nullptr};
const char* const kItemAmounts[] = {"priceItem", nullptr};
const char* const kGoldStrings[] = {"iconGoldPackPath", nullptr};
const char* const kEnergyStrings[] = {"iconEnergyPackPath", nullptr};
// For packs, which have no localised texts: the loop meets nullptr at once and checks nothing.
const char* const kNone[] = {nullptr};
const char* const kGoldAmounts[] = {"goldNumber", "diamondPrice", nullptr};
const char* const kEnergyAmounts[] = {"energyNumber", "diamondPrice", nullptr};

}  // namespace

// The header only declares this type, which keeps rapidjson out of it. Constructors and the
// destructor must stay below this definition, because unique_ptr needs the complete type to delete
// it.
struct JSonMenuManager::Doc {
    rapidjson::Document json;
    // Records already reported missing, so a board rebuilt every frame
    // does not repeat the line.
    std::set<std::pair<std::string, int>> reported;
};

static JSonMenuManager* g_menuManager = nullptr;

// The instance is returned even when the catalogue failed to load, so a non-null pointer says
// nothing about the data; isValid() does.
JSonMenuManager* JSonMenuManager::getInstance() {
    if (!g_menuManager) g_menuManager = new JSonMenuManager();
    return g_menuManager;
}

// Pointers obtained earlier from getInstance() dangle after this call. Clearing the variable is
// what lets the next getInstance() build a new object.
void JSonMenuManager::destroyInstance() {
    delete g_menuManager;
    g_menuManager = nullptr;
}

JSonMenuManager::JSonMenuManager(const std::string& file) : file_(file), doc_(std::make_unique<Doc>()) {
    // The callback may run during the load, so it relies on file_ and errors_ being constructed
    // before this body starts. On failure validate() is skipped; otherwise one unreadable file
    // would also be reported as four missing lists.
    if (!CatalogJson::load(file_, doc_->json, [this](const std::string& what) { addError(what); })) return;
    validate();
}

JSonMenuManager::JSonMenuManager(FromText, const std::string& text, const std::string& name)
    : file_(name), doc_(std::make_unique<Doc>()) {
    if (!CatalogJson::parse(text, doc_->json, [this](const std::string& what) { addError(what); })) return;
    validate();
}

std::unique_ptr<JSonMenuManager> JSonMenuManager::fromString(const std::string& text,
                                                             const std::string& name) {
    // make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<JSonMenuManager>(new JSonMenuManager(FromText{}, text, name));
}

JSonMenuManager::~JSonMenuManager() = default;

// Any line added here makes isValid() false for the life of the object, including one for a mere
// negative amount.
void JSonMenuManager::addError(const std::string& what) {
    errors_.push_back(file_ + ": " + what);
    eng::logError(errors_.back());
}

void JSonMenuManager::validate() {
    const Value* texts = member(&doc_->json, "menu_text");
    if (!texts) {
        addError("member \"menu_text\" is missing");
    } else if (!texts->IsArray()) {
        addError(std::string("member \"menu_text\" must be an array, found ") + typeName(*texts));
    } else {
        if (texts->Size() < static_cast<rapidjson::SizeType>(kMenuTextsUsed))
            addError("member \"menu_text\" holds " + std::to_string(texts->Size()) + " texts, " +
                     std::to_string(kMenuTextsUsed) + " are needed");
        // Only the first 12 texts are checked. With 10 entries the shortage is reported once
        // above, entries 0 to 9 are checked, and the loop stops at 10 instead of reporting each
        // absent text.
        for (int i = 0; i < kMenuTextsUsed; ++i) {
            const Value* t = element(texts, i);
            if (!t) break;
            if (!isLocalised(*t))
                addError("member \"menu_text[" + std::to_string(i) +
                         "]\" must be an object with the strings \"en\" and \"vi\", found " + typeName(*t));
        }
    }
    validateRecords("items", kItemCount, kItemStrings, kItemTexts, kItemAmounts);
    // A needed count of 0 means an empty pack list is accepted, while an absent one is still an
    // error.
    validateRecords("gold_packs", 0, kGoldStrings, kNone, kGoldAmounts);
    validateRecords("energy_packs", 0, kEnergyStrings, kNone, kEnergyAmounts);
}

// Checks every record in the list, including those beyond `needed`. The three name lists decide
// which check a member gets; members in none of them are ignored.
void JSonMenuManager::validateRecords(const char* list, int needed, const char* const* strings,
                                      const char* const* texts, const char* const* amounts) {
    const Value* arr = member(&doc_->json, list);
    const std::string name(list);
    if (!arr) return addError("member \"" + name + "\" is missing");
    if (!arr->IsArray()) return addError("member \"" + name + "\" must be an array, found " + typeName(*arr));
    const int count = static_cast<int>(arr->Size());
    if (count < needed)
        addError("member \"" + name + "\" holds " + std::to_string(count) + " records, " +
                 std::to_string(needed) + " are needed");
    for (int i = 0; i < count; ++i) {
        const Value* rec = element(arr, i);
        const std::string path = name + "[" + std::to_string(i) + "]";
        if (!rec->IsObject()) {
            addError("member \"" + path + "\" must be an object, found " + typeName(*rec));
            // Without this skip, a record that is not an object would also be reported once per
            // expected member.
            continue;
        }
        for (const char* const* m = strings; *m; ++m) {
            const Value* v = member(rec, *m);
            if (!v)
                addError("member \"" + path + "." + *m + "\" is missing");
            else if (!v->IsString())
                addError("member \"" + path + "." + *m + "\" must be a string, found " + typeName(*v));
        }
        for (const char* const* m = texts; *m; ++m) {
            const Value* v = member(rec, *m);
            if (!v)
                addError("member \"" + path + "." + *m + "\" is missing");
            else if (!isLocalised(*v))
                addError("member \"" + path + "." + *m +
                         "\" must be an object with the strings \"en\" and \"vi\", found " + typeName(*v));
        }
        for (const char* const* m = amounts; *m; ++m) {
            const Value* v = member(rec, *m);
            if (!v)
                addError("member \"" + path + "." + *m + "\" is missing");
            else if (!v->IsInt())
                addError("member \"" + path + "." + *m + "\" must be an integer, found " + typeName(*v));
            else if (v->GetInt() < 0)
                addError("member \"" + path + "." + *m + "\" is negative (" + std::to_string(v->GetInt()) +
                         "); it reads as 0");
        }
    }
}

// Returns void because the header does not know rapidjson; callers cast back to Value. Null covers
// both an absent record and one that is not an object, but only the absent one is logged here.
// insert() yields true just the first time a list and index pair is seen. The pointer leads into
// doc_ and must not outlive it.
const void* JSonMenuManager::record(const char* list, int index) const {
    const Value* rec = element(member(&doc_->json, list), index);
    if (rec && rec->IsObject()) return rec;
    // Only a record the load did not already report is worth a line.
    if (!rec && doc_->reported.insert({list, index}).second)
        eng::logWarn(file_ + ": there is no record " + std::to_string(index) + " in member \"" + list +
                     "\"; it reads as empty");
    return nullptr;
}

std::string JSonMenuManager::readMenuText(int language, int index) const {
    // A missing list, entry or language travels through the nested lookups as null and is caught
    // once below. This path skips record(), so an unknown index gives "" without a log line.
    const Value* t = member(element(member(&doc_->json, "menu_text"), index), languageMember(language));
    return t && t->IsString() ? std::string(t->GetString(), t->GetStringLength()) : "";
}

int JSonMenuManager::getNumberMenuText() const {
    const Value* texts = member(&doc_->json, "menu_text");
    return texts && texts->IsArray() ? static_cast<int>(texts->Size()) : 0;
}

// Every item field is assigned even when `rec` is null, so nothing from the previously read item
// remains.
void JSonMenuManager::readItem(int language, int index) {
    const auto* rec = static_cast<const Value*>(record("items", index));
    const char* lang = languageMember(language);
    itemIconFilePath = asString(member(rec, "iconFilePath"));
    itemPrice = asAmount(member(rec, "priceItem"));
    itemName = asString(member(member(rec, "nameItem"), lang));
    itemDescription = asString(member(member(rec, "description"), lang));
}

void JSonMenuManager::readGoldPack(int index) {
    const auto* rec = static_cast<const Value*>(record("gold_packs", index));
    iconGoldPackPath = asString(member(rec, "iconGoldPackPath"));
    coinPackNumberGold = asAmount(member(rec, "goldNumber"));
    coinPackDiamondPrice = asAmount(member(rec, "diamondPrice"));
}

// Gold and energy packs both name their price "diamondPrice" but fill separate fields, so reading
// one kind leaves the other intact.
void JSonMenuManager::readEnergyPack(int index) {
    const auto* rec = static_cast<const Value*>(record("energy_packs", index));
    iconEnergyPackPath = asString(member(rec, "iconEnergyPackPath"));
    energyPackNumberEnergy = asAmount(member(rec, "energyNumber"));
    energyPackDiamondPrice = asAmount(member(rec, "diamondPrice"));
}

// A member that is not an array counts as length 0, so a caller that checks its index against the
// length refuses every index.
static int lengthOf(const Value* arr) {
    return arr && arr->IsArray() ? static_cast<int>(arr->Size()) : 0;
}

int JSonMenuManager::getNumberItem() const {
    return lengthOf(member(&doc_->json, "items"));
}

int JSonMenuManager::getNumberGoldPack() const {
    return lengthOf(member(&doc_->json, "gold_packs"));
}

int JSonMenuManager::getNumberEnergyPack() const {
    return lengthOf(member(&doc_->json, "energy_packs"));
}

}  // namespace game
