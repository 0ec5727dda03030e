/*
 * Converts stored property values to whatever type the caller asks for, and looks them up by key.
 * Each conversion switches on the stored type and ends in zero, false or an empty string when
 * nothing fits, so reads have no error path. The keyed getters find the entry first and then hand
 * over to these conversions.
 */
#include "engine/tmx/Props.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng {

namespace {

// Succeeds only when the whole string is one finite number, so "12px", "" and "inf" fail. On
// failure out keeps its old value.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* begin = s.c_str();
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(begin, &end);
    if (end == begin || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Casting a double beyond the range of long long is undefined, so the limits sit just inside that
// range, which ends near 9.22e18.
long long clampToInt64(double v) {
    if (v >= 9.2e18) return 9200000000000000000LL;
    if (v <= -9.2e18) return -9200000000000000000LL;
    return static_cast<long long>(v);
}

}  // namespace

long long PropValue::asInt64() const {
    switch (type_) {
        case Type::Int:
        case Type::Bool:
            return i_;
        case Type::Float:
            return clampToInt64(f_);
        case Type::String: {
            double d = 0;
            return parseNumber(s_, d) ? clampToInt64(d) : 0;
        }
        case Type::None:
            break;
    }
    return 0;
}

int PropValue::asInt() const {
    // Narrowing goes through 64 bits and saturates: 3000000000 reads as 2147483647 instead of
    // wrapping to a negative number.
    long long v = asInt64();
    if (v > 2147483647LL) return 2147483647;
    if (v < -2147483648LL) return -2147483647 - 1;
    return static_cast<int>(v);
}

double PropValue::asDouble() const {
    switch (type_) {
        case Type::Int:
        case Type::Bool:
            return static_cast<double>(i_);
        case Type::Float:
            return f_;
        case Type::String: {
            double d = 0;
            return parseNumber(s_, d) ? d : 0;
        }
        case Type::None:
            break;
    }
    return 0;
}

float PropValue::asFloat() const {
    return static_cast<float>(asDouble());
}

bool PropValue::asBool() const {
    switch (type_) {
        case Type::Int:
        case Type::Bool:
            return i_ != 0;
        case Type::Float:
            return f_ != 0;
        case Type::String:
            // Exact, case-sensitive match: "True" and "2" read as false, although the int 2 reads
            // as true.
            return s_ == "true" || s_ == "1";
        case Type::None:
            break;
    }
    return false;
}

std::string PropValue::asString() const {
    switch (type_) {
        case Type::Int:
            return std::to_string(i_);
        case Type::Bool:
            return i_ ? "true" : "false";
        case Type::Float: {
            char buf[64];
            // %g keeps six significant digits, so 1234567.0 becomes "1.23457e+06".
            std::snprintf(buf, sizeof buf, "%g", f_);
            return buf;
        }
        case Type::String:
            return s_;
        case Type::None:
            break;
    }
    return {};
}

bool PropValue::operator==(const PropValue& o) const {
    // No conversion takes place here: the int 1 and the float 1.0 are unequal.
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Int:
        case Type::Bool:
            return i_ == o.i_;
        case Type::Float:
            return f_ == o.f_;
        case Type::String:
            return s_ == o.s_;
        case Type::None:
            return true;
    }
    return false;
}

const PropValue& Props::get(const std::string& key) const {
    static const PropValue kNull;
    auto it = values_.find(key);
    return it == values_.end() ? kNull : it->second;
}

// The fallback stands in for a missing key only; a stored "abc" gives 0, whatever the fallback.
int Props::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second.asInt();
}

float Props::getFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second.asFloat();
}

bool Props::getBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second.asBool();
}

std::string Props::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second.asString();
}

}  // namespace eng
