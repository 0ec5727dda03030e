#include "game/data/JSonMenuManager.h"

#include <rapidjson/document.h>

#include "engine/core/Log.h"
#include "game/data/CatalogJson.h"

namespace game {

namespace {

using Value = rapidjson::Value;
using CatalogJson::element;
using CatalogJson::member;
using CatalogJson::typeName;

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
    if (!CatalogJson::load(file_, doc_->json, [this](const std::string& what) { addError(what); })) return;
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
