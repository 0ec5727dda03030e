/*
 * Turns catalogue text into a rapidjson tree and looks values up in it. load fetches the bytes and
 * hands them to parse, which gives the caller the new tree only once it has proved to be an
 * object. member and element accept the null they return, so lookups chain down a path with one
 * check at the end.
 */
#include "game/data/CatalogJson.h"

#include <rapidjson/error/en.h>

#include "engine/platform/Files.h"

namespace game::CatalogJson {

bool load(const std::string& file, rapidjson::Document& out,
          const std::function<void(const std::string&)>& error) {
    out.SetObject();
    std::string readError;
    auto bytes = eng::Files::instance().readAsset(file, &readError);
    if (!bytes) {
        error("cannot read the catalogue (" + (readError.empty() ? std::string("missing") : readError) + ")");
        return false;
    }
    return parse(*bytes, out, error);
}

bool parse(const std::string& text, rapidjson::Document& out,
           const std::function<void(const std::string&)>& error) {
    out.SetObject();
    // Parsed apart from out, so a failure below leaves out the empty object set above.
    rapidjson::Document parsed;
    // Iterative: a deeply nested file must give an error, not overflow the stack.
    parsed.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (parsed.HasParseError()) {
        error("not valid JSON at byte " + std::to_string(parsed.GetErrorOffset()) + ": " +
              rapidjson::GetParseError_En(parsed.GetParseError()));
        return false;
    }
    if (!parsed.IsObject()) {
        error(std::string("the top level must be an object, found ") + typeName(parsed));
        return false;
    }
    // Swaps the allocators along with the trees, so the values outlive parsed and nothing is
    // copied.
    out.Swap(parsed);
    return true;
}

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
    // IsInt means fitting 32 bits, so 3000000000 falls through to the next line and is called out
    // of range.
    if (v.IsInt()) return "an integer";
    if (v.IsNumber()) return v.IsDouble() ? "a decimal number" : "an integer out of range";
    return "something else";
}

}  // namespace game::CatalogJson
