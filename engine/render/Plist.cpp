/*
 * Reads XML property lists into a tree of PlistValue. Plist::load() fetches an asset and hands its
 * text to parse(), which lets pugixml build the document and passes the first element under
 * <plist> to PlistBuilder for a recursive walk. The first error ends the walk, and each dict on
 * the way out puts its key in front of the message. parseNumbers() stands apart and picks numbers
 * out of plain text.
 */
#include "engine/render/Plist.h"

#include <cmath>
#include <cstdlib>
#include <pugixml.hpp>

#include "engine/platform/Files.h"

namespace eng {

namespace {

// Bounds the recursion in PlistBuilder: the top value has depth 0, so depth 64 is accepted and 65
// is refused.
constexpr int kMaxDepth = 64;

}  // namespace

const char* PlistValue::typeName(Type t) {
    switch (t) {
        case Type::String:
            return "string";
        case Type::Real:
            return "real";
        case Type::Integer:
            return "integer";
        case Type::Bool:
            return "bool";
        case Type::Data:
            return "data";
        case Type::Date:
            return "date";
        case Type::Array:
            return "array";
        case Type::Dict:
            return "dict";
    }
    return "?";
}

// Searches from the back, so the last of several equal keys wins. Values other than dicts have no
// entries and give null. The result points into this value and must not outlive it.
const PlistValue* PlistValue::find(const std::string& key) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->first == key) return &it->second;
    return nullptr;
}

class PlistBuilder {
public:
    // Converts one element and, through recursion, what it contains. The output should be a fresh
    // value, since children are appended to it.
    static bool value(pugi::xml_node n, PlistValue& out, int depth, std::string& error) {
        if (depth > kMaxDepth) {
            error = "nested too deeply";
            return false;
        }
        std::string tag = n.name();
        if (tag == "dict") {
            out.type_ = PlistValue::Type::Dict;
            for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element) continue;
                if (std::string(c.name()) != "key") {
                    error = std::string("<") + c.name() + "> where a <key> was expected in a dict";
                    return false;
                }
                std::string key = c.text().get();
                pugi::xml_node v = c.next_sibling();
                while (v && v.type() != pugi::node_element) v = v.next_sibling();
                // Two <key> elements in a row mean the first has no value; without this test the
                // second would be read as that value.
                if (!v || std::string(v.name()) == "key") {
                    error = "key \"" + key + "\" has no value";
                    return false;
                }
                PlistValue child;
                if (!value(v, child, depth + 1, error)) {
                    // Builds a path from the inside out: a bad number under b inside a is reported
                    // as "a: b: ...".
                    error = key + ": " + error;
                    return false;
                }
                out.entries_.emplace_back(std::move(key), std::move(child));
                // Jumps to the value just read, so the loop's own step lands behind it, where the
                // next key is looked for.
                c = v;
            }
            return true;
        }
        if (tag == "array") {
            out.type_ = PlistValue::Type::Array;
            for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element) continue;
                PlistValue child;
                if (!value(c, child, depth + 1, error)) return false;
                out.items_.push_back(std::move(child));
            }
            return true;
        }
        if (tag == "string" || tag == "data" || tag == "date") {
            out.type_ = tag == "string" ? PlistValue::Type::String
                        : tag == "data" ? PlistValue::Type::Data
                                        : PlistValue::Type::Date;
            // The text is kept as written: data is not decoded and dates are not interpreted.
            out.text_ = n.text().get();
            return true;
        }
        if (tag == "true" || tag == "false") {
            out.type_ = PlistValue::Type::Bool;
            // Bools share the number field, as 1 or 0.
            out.number_ = tag == "true" ? 1 : 0;
            return true;
        }
        if (tag == "real" || tag == "integer") {
            out.type_ = tag == "real" ? PlistValue::Type::Real : PlistValue::Type::Integer;
            std::string s = n.text().get();
            const char* p = s.c_str();
            while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
            char* end = nullptr;
            // Integers go through double too, so they are exact only up to 2^53 in magnitude.
            double v = std::strtod(p, &end);
            while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
            // The whole text must be used up: 12 with spaces around it passes, while 12px and
            // empty text fail. The finite test is needed because strtod also accepts inf and nan.
            if (end == p || !end || *end != '\0' || !std::isfinite(v)) {
                error = "<" + tag + "> holds \"" + s.substr(0, 40) + "\", not a finite number";
                return false;
            }
            out.number_ = v;
            return true;
        }
        error = "unknown element <" + tag + ">";
        return false;
    }
};

std::optional<PlistValue> Plist::parse(const char* data, size_t size, std::string& error) {
    pugi::xml_document doc;
    auto res = doc.load_buffer(data, size);
    if (!res) {
        error = std::string("malformed XML: ") + res.description() + " at byte " + std::to_string(res.offset);
        return std::nullopt;
    }
    pugi::xml_node plist = doc.child("plist");
    if (!plist) {
        error = "no <plist> root";
        return std::nullopt;
    }
    // Skips comments and other nodes that are not elements; elements after the first are ignored.
    pugi::xml_node top = plist.first_child();
    while (top && top.type() != pugi::node_element) top = top.next_sibling();
    if (!top) {
        error = "empty <plist>";
        return std::nullopt;
    }
    PlistValue v;
    if (!PlistBuilder::value(top, v, 0, error)) return std::nullopt;
    return v;
}

std::optional<PlistValue> Plist::load(const std::string& assetPath, std::string& error) {
    std::string readErr;
    auto text = Files::instance().readAsset(assetPath, &readErr);
    if (!text) {
        error = assetPath + ": " + readErr;
        return std::nullopt;
    }
    // A separate string takes the parser's reason, so that the asset path can be put in front of
    // it.
    std::string why;
    auto v = parse(text->data(), text->size(), why);
    if (!v) error = assetPath + ": " + why;
    return v;
}

// Skips anything that cannot start a number, so "{{1,2},{3,4}}" with n = 4 yields 1, 2, 3, 4.
// Further numbers are ignored. With fewer than n the result is false, though those found have
// already been written to out.
bool Plist::parseNumbers(const std::string& str, float* out, int n) {
    int got = 0;
    const char* p = str.c_str();
    while (*p && got < n) {
        while (*p && !(*p == '-' || *p == '+' || *p == '.' || (*p >= '0' && *p <= '9'))) ++p;
        if (!*p) break;
        char* end = nullptr;
        float v = std::strtof(p, &end);
        // A sign or dot with no digits after it consumes nothing and ends the scan as a failure.
        if (end == p || !std::isfinite(v)) return false;
        out[got++] = v;
        p = end;
    }
    return got == n;
}

}  // namespace eng
