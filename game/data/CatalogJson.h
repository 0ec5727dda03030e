#pragma once
// What the catalogue readers share: reading a JSON catalogue from the assets
// with errors that name the file and the problem, and lookups that answer
// null for anything absent or of the wrong shape, so a damaged catalogue
// never gives undefined values.
#include <rapidjson/document.h>

#include <functional>
#include <string>

namespace game::CatalogJson {

using Value = rapidjson::Value;

// Reads and parses `file` into `out` (an object at the top level). On any
// problem calls `error` once with what is wrong (without the file name) and
// leaves `out` an empty object.
bool load(const std::string& file, rapidjson::Document& out,
          const std::function<void(const std::string&)>& error);

// The same for catalogue text already in memory.
bool parse(const std::string& text, rapidjson::Document& out,
           const std::function<void(const std::string&)>& error);

// The member `name` of an object, or null.
const Value* member(const Value* obj, const char* name);
// Element `i` of an array, or null.
const Value* element(const Value* arr, int i);
// What a value is, for error messages ("an array", "a decimal number" ...).
const char* typeName(const Value& v);

}  // namespace game::CatalogJson
