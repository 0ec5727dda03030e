#pragma once
// XML property lists as a small value tree: dictionaries, arrays, strings,
// numbers, booleans and data. Sheets and particle files are read through it.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class PlistValue {
public:
    enum class Type { String, Real, Integer, Bool, Data, Date, Array, Dict };

    Type type() const { return type_; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }
    bool isString() const { return type_ == Type::String; }
    bool isNumber() const { return type_ == Type::Real || type_ == Type::Integer; }
    static const char* typeName(Type t);

    // String, data (still base64 text) and date content.
    const std::string& text() const { return text_; }
    double number() const { return number_; }
    bool boolean() const { return number_ != 0; }

    // Dictionary entries in file order (a repeated key keeps the last value).
    const std::vector<std::pair<std::string, PlistValue>>& entries() const { return entries_; }
    const PlistValue* find(const std::string& key) const;
    const std::vector<PlistValue>& items() const { return items_; }

private:
    friend class PlistBuilder;
    Type type_ = Type::String;
    std::string text_;
    double number_ = 0;
    std::vector<std::pair<std::string, PlistValue>> entries_;
    std::vector<PlistValue> items_;
};

class Plist {
public:
    // Parses a whole document. On failure returns nullopt and fills error
    // with the reason (without a file name; callers add theirs).
    static std::optional<PlistValue> parse(const char* data, size_t size, std::string& error);
    // Reads an asset; errors name the file.
    static std::optional<PlistValue> load(const std::string& assetPath, std::string& error);

    // "{a,b}" or "{{a,b},{c,d}}" -> exactly n numbers in order.
    static bool parseNumbers(const std::string& s, float* out, int n);
};

}  // namespace eng
