/*
 * Holds one value of a small set of types, and a map from names to such values. Values are built
 * through the factories, which set the type tag together with its matching field, and are read
 * through conversions that accept any stored type. The map's getters add a fallback for absent
 * keys.
 */
#pragma once
// Typed string-keyed values read from content files (TMX object attributes
// and custom properties). Numbers convert between int and float on read.
#include <cstdint>
#include <map>
#include <string>

namespace eng {

// Only the field that belongs to type_ carries meaning; the others keep their defaults.
class PropValue {
public:
    enum class Type : uint8_t { None, Int, Float, Bool, String };

    PropValue() = default;
    static PropValue ofInt(long long v) {
        PropValue p;
        p.type_ = Type::Int;
        p.i_ = v;
        return p;
    }
    static PropValue ofFloat(double v) {
        PropValue p;
        p.type_ = Type::Float;
        p.f_ = v;
        return p;
    }
    static PropValue ofBool(bool v) {
        PropValue p;
        p.type_ = Type::Bool;
        // Bools share i_ with ints, stored as 0 or 1, so numeric reads treat both alike.
        p.i_ = v ? 1 : 0;
        return p;
    }
    static PropValue ofString(std::string v) {
        PropValue p;
        p.type_ = Type::String;
        p.s_ = std::move(v);
        return p;
    }

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::None; }
    // Bools count as numbers here, while strings holding digits do not.
    bool isNumber() const { return type_ == Type::Int || type_ == Type::Float || type_ == Type::Bool; }

    // Strings holding a number convert; anything else gives 0.
    int asInt() const;
    long long asInt64() const;
    float asFloat() const;
    double asDouble() const;
    // Non-zero numbers and the strings "true"/"1" are true.
    bool asBool() const;
    std::string asString() const;

    bool operator==(const PropValue& o) const;
    bool operator!=(const PropValue& o) const { return !(*this == o); }

private:
    Type type_ = Type::None;
    long long i_ = 0;
    double f_ = 0;
    std::string s_;
};

class Props {
public:
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    // A null value when absent.
    const PropValue& get(const std::string& key) const;
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;

    // Replaces an existing entry, so the last value set under a name wins.
    void set(const std::string& key, PropValue v) { values_[key] = std::move(v); }
    void erase(const std::string& key) { values_.erase(key); }
    size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    // Iteration runs in key order, not in the order of insertion.
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }
    bool operator==(const Props& o) const { return values_ == o.values_; }

private:
    std::map<std::string, PropValue> values_;
};

}  // namespace eng
