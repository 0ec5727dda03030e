#include "game/data/JSonMenuManager.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace game {

namespace {

using Value = rapidjson::Value;

const Value* member(const Value* obj, const char* name) {
    if (!obj || !obj->IsObject()) return nullptr;
    auto it = obj->FindMember(name);
    return it == obj->MemberEnd() ? nullptr : &it->value;
}

const Value* element(const Value* arr, int i) {
    if (!arr || !arr->IsArray() || i < 0 || static_cast<rapidjson::SizeType>(i) >= arr->Size())
        return nullptr;
    return &(*arr)[static_cast<rapidjson::SizeType>(i)];
}

const char* typeName(const Value& v) {
    if (v.IsNull()) return "null";
    if (v.IsBool()) return "a boolean";
    if (v.IsObject()) return "an object";
    if (v.IsArray()) return "an array";
    if (v.IsString()) return "a string";
    return "a number";
}

bool isLocalised(const Value& v) {
    const Value* en = member(&v, "en");
    const Value* vi = member(&v, "vi");
    return en && en->IsString() && vi && vi->IsString();
}

}  // namespace

struct JSonMenuManager::Doc {
    rapidjson::Document json;
};

static JSonMenuManager* g_menuManager = nullptr;

JSonMenuManager* JSonMenuManager::getInstance() {
    if (!g_menuManager) g_menuManager = new JSonMenuManager();
    return g_menuManager;
}

void JSonMenuManager::destroyInstance() {
    delete g_menuManager;
    g_menuManager = nullptr;
}

JSonMenuManager::JSonMenuManager(const std::string& file) : file_(file), doc_(std::make_unique<Doc>()) {
    doc_->json.SetObject();
    std::string readError;
    auto bytes = eng::Files::instance().readAsset(file_, &readError);
    if (!bytes) {
        addError("cannot read the catalogue (" + (readError.empty() ? std::string("missing") : readError) +
                 ")");
        return;
    }
    rapidjson::Document parsed;
    parsed.Parse(bytes->data(), bytes->size());
    if (parsed.HasParseError()) {
        addError("not valid JSON at byte " + std::to_string(parsed.GetErrorOffset()) + ": " +
                 rapidjson::GetParseError_En(parsed.GetParseError()));
        return;
    }
    if (!parsed.IsObject()) {
        addError(std::string("the top level must be an object, found ") + typeName(parsed));
        return;
    }
    doc_->json.Swap(parsed);
    validate();
}

JSonMenuManager::~JSonMenuManager() = default;

void JSonMenuManager::addError(const std::string& what) {
    errors_.push_back(file_ + ": " + what);
    eng::logError(errors_.back());
}

void JSonMenuManager::validate() {
    const Value* texts = member(&doc_->json, "menu_text");
    if (!texts) return addError("member \"menu_text\" is missing");
    if (!texts->IsArray())
        return addError(std::string("member \"menu_text\" must be an array, found ") + typeName(*texts));
    if (texts->Size() < static_cast<rapidjson::SizeType>(kMenuTextsUsed))
        addError("member \"menu_text\" holds " + std::to_string(texts->Size()) + " texts, " +
                 std::to_string(kMenuTextsUsed) + " are needed");
    for (int i = 0; i < kMenuTextsUsed; ++i) {
        const Value* t = element(texts, i);
        if (!t) break;
        if (!isLocalised(*t))
            addError("member \"menu_text[" + std::to_string(i) +
                     "]\" must be an object with the strings \"en\" and \"vi\", found " + typeName(*t));
    }
}

std::string JSonMenuManager::readMenuText(int language, int index) const {
    const Value* t = member(element(member(&doc_->json, "menu_text"), index), language == 0 ? "en" : "vi");
    return t && t->IsString() ? std::string(t->GetString(), t->GetStringLength()) : "";
}

int JSonMenuManager::getNumberMenuText() const {
    const Value* texts = member(&doc_->json, "menu_text");
    return texts && texts->IsArray() ? static_cast<int>(texts->Size()) : 0;
}

}  // namespace game
