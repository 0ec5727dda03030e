/*
 * Turns a recorded run into lines of text and back. The line writers and parse share the name
 * tables, the number helpers and the escaping, so a change to one side must be matched on the
 * other or written lines stop reading back. Both sides rely on spaces to separate fields, which is
 * why setting keys and texts are escaped before they go into a line. parse walks the text once, in
 * the order header, settings, timed entries, end line, and gives up at the first line that breaks
 * a rule, so a caller gets a complete log or none.
 */
#include "engine/input/InputLog.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>

namespace eng {

namespace {

using Kind = SettingsStore::Entry::Kind;

struct KeyNameRow {
    KeyCode code;
    const char* name;
};

// Codes looked up one by one; digits, letters and function keys are instead found by their offset
// from the first code of their run.
constexpr KeyNameRow kNamedKeys[] = {
    {KeyCode::NONE, "NONE"},   {KeyCode::BACK, "BACK"}, {KeyCode::ENTER, "ENTER"},
    {KeyCode::SPACE, "SPACE"}, {KeyCode::TAB, "TAB"},   {KeyCode::BACKSPACE, "BACKSPACE"},
    {KeyCode::UP, "UP"},       {KeyCode::DOWN, "DOWN"}, {KeyCode::LEFT, "LEFT"},
    {KeyCode::RIGHT, "RIGHT"},
};

// The index is the offset from KEY_0, A or F1, so these three arrays must stay in the order of the
// KeyCode values.
const char* const kDigitNames[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
const char* const kLetterNames[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
const char* const kFunctionNames[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                      "F7", "F8", "F9", "F10", "F11", "F12"};

struct KindName {
    InputKind kind;
    const char* name;
};
// entryLine writes these words and parse matches them exactly, so renaming one makes existing
// recordings unreadable.
constexpr KindName kKindNames[] = {
    {InputKind::TouchBegan, "touch-began"}, {InputKind::TouchMoved, "touch-moved"},
    {InputKind::TouchEnded, "touch-ended"}, {InputKind::TouchCancelled, "touch-cancelled"},
    {InputKind::KeyPressed, "key-pressed"}, {InputKind::KeyReleased, "key-released"},
};
constexpr const char* kBackground = "background";

// Shortest text that reads back as the same number.
template <class T>
std::string number(T v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// The whole token must be the number: from_chars stops at the 'x' of "12x", end falls short of the
// token's end, and the token is refused. A value too large for T is refused through ec, and so is
// a minus sign when T is unsigned. `out` is left alone on failure.
template <class T>
bool readNumber(const std::string& s, T& out) {
    if (s.empty() || s[0] == '+') return false;
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    // from_chars accepts "inf" and "nan" for floating types, so those are turned away here.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

// Bytes outside printable ASCII, spaces, '%' and '"' are written %XX; the
// empty text is "".
std::string escape(const std::string& s) {
    if (s.empty()) return "\"\"";
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a byte such as 0xC3 as a negative char would index `hex` out of
    // range. Here it gives 12 and 3, written "%C3", and "a b" becomes "a%20b".
    for (unsigned char c : s) {
        // A quote is escaped so that a text of two quotes becomes "%22%22" and can't be mistaken
        // for the mark of an empty text.
        if (c > 0x20 && c < 0x7f && c != '%' && c != '"') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Undoes escape. A bare quote is refused, as escape doesn't write one except in the empty mark.
// `out` may hold a partial result when this returns false.
bool unescape(const std::string& s, std::string& out) {
    out.clear();
    if (s == "\"\"") return true;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') return false;
        if (c != '%') {
            out += c;
            continue;
        }
        // Two characters must follow the '%': in "%41" i is 0 and 2 < 3 passes, while "%4" has 2
        // >= 2 and fails.
        if (i + 2 >= s.size()) return false;
        unsigned v = 0;
        auto [end, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
        // Both digits must be used up; "%4G" stops after the 4 and is refused.
        if (ec != std::errc() || end != s.data() + i + 3) return false;
        out += static_cast<char>(v);
        // Skips the two digits; the loop's own step moves past the '%'.
        i += 2;
    }
    return true;
}

// The first character must be a letter and the rest may add digits and hyphens, so "seed-2" passes
// while "2seed" and "Seed" don't. Having no '=' in a key lets parse split an option at its first
// '='.
bool optionKeyOk(const std::string& k) {
    if (k.empty() || k[0] < 'a' || k[0] > 'z') return false;
    for (char c : k)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

// Runs of blanks count as one separator and blanks at either end give nothing, so no token is
// empty and a blank line gives an empty list.
std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            if (!cur.empty()) out.push_back(std::move(cur));
            // A moved-from string has no promised content, so it is cleared before reuse.
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

}  // namespace

const char* InputLog::keyName(KeyCode k) {
    for (const auto& row : kNamedKeys)
        if (row.code == k) return row.name;
    // The offsets below assume that the digit, letter and function key codes each run without
    // gaps. With KEY_0 as the base, KEY_7 gives index 7 and so "7".
    const int v = static_cast<int>(k);
    if (v >= static_cast<int>(KeyCode::KEY_0) && v <= static_cast<int>(KeyCode::KEY_9))
        return kDigitNames[v - static_cast<int>(KeyCode::KEY_0)];
    if (v >= static_cast<int>(KeyCode::A) && v <= static_cast<int>(KeyCode::Z))
        return kLetterNames[v - static_cast<int>(KeyCode::A)];
    if (v >= static_cast<int>(KeyCode::F1) && v <= static_cast<int>(KeyCode::F12))
        return kFunctionNames[v - static_cast<int>(KeyCode::F1)];
    return "";
}

// The inverse of keyName, built on the same tables and the same gapless runs. The match is
// case-sensitive: "space" or "f1" finds nothing.
std::optional<KeyCode> InputLog::keyFromName(const std::string& name) {
    for (const auto& row : kNamedKeys)
        if (name == row.name) return row.code;
    for (int i = 0; i < 10; ++i)
        if (name == kDigitNames[i]) return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_0) + i);
    for (int i = 0; i < 26; ++i)
        if (name == kLetterNames[i]) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i);
    for (int i = 0; i < 12; ++i)
        if (name == kFunctionNames[i]) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i);
    return std::nullopt;
}

std::optional<std::string> InputLog::option(const std::string& key) const {
    for (const auto& [k, v] : options)
        if (k == key) return v;
    return std::nullopt;
}

// Nothing is checked or escaped here: a value with a space would split into two tokens and parse
// would refuse the second one or take it for another option.
std::string InputLog::headerLine(const std::vector<std::pair<std::string, std::string>>& opts) {
    std::string out = std::string(kMagic) + " " + std::to_string(kVersion);
    for (const auto& [k, v] : opts) out += " " + k + "=" + v;
    return out;
}

// Gives the four tokens parse insists on. An empty key or text still fills its place, because
// escape turns it into a pair of quotes.
std::string InputLog::settingLine(const SettingsStore::Entry& e) {
    std::string out = "setting ";
    switch (e.kind) {
        case Kind::Int:
            return out + "int " + escape(e.key) + " " + std::to_string(e.whole);
        case Kind::Real:
            return out + "real " + escape(e.key) + " " + number(e.real);
        case Kind::Text:
            return out + "text " + escape(e.key) + " " + escape(e.text);
    }
    return out;
}

// A touch comes out as "12 touch-began 0 100.5 40" (tick, kind, finger, x, y) and a key as "12
// key-pressed SPACE".
std::string InputLog::entryLine(const Entry& e) {
    std::string out = std::to_string(e.tick) + " ";
    if (e.type == Entry::Type::Background) return out + kBackground;
    for (const auto& k : kKindNames)
        if (k.kind == e.input.kind) out += k.name;
    if (e.input.isTouch())
        return out + " " + std::to_string(e.input.finger) + " " + number(e.input.position.x) + " " +
               number(e.input.position.y);
    const char* key = keyName(e.input.key);
    // A code without a name is written as NONE, since an empty name would leave the line a token
    // short and parse would refuse the whole file. Such a key reads back as KeyCode::NONE.
    return out + " " + (*key ? key : "NONE");
}

std::string InputLog::endLine(uint64_t ticks) {
    return "end " + std::to_string(ticks);
}

std::optional<InputLog> InputLog::parse(const std::string& text, const std::string& name,
                                        std::string* error) {
    InputLog log;
    int lineNo = 0;
    std::string why;
    // Captures lineNo by reference, so each message carries the line being read at the time of the
    // call.
    auto fail = [&](const std::string& what) -> std::optional<InputLog> {
        if (error) *error = name + ":" + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    std::istringstream in(text);
    std::string line;
    bool header = false;
    uint64_t lastTick = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find('\0') != std::string::npos) return fail("a NUL byte in the line");
        std::vector<std::string> t = tokens(line);
        // This comes before the skipping of blank lines and comments, so the header must be the
        // very first line.
        if (!header) {
            // The first line says what the file is.
            if (t.empty() || t[0] != kMagic)
                return fail(std::string("not a recorded run (the first line must start with '") + kMagic +
                            "')");
            int version = 0;
            if (t.size() < 2 || !readNumber(t[1], version)) return fail("the header has no format version");
            if (version != kVersion)
                return fail("format version " + t[1] + " is not read by this program (it reads " +
                            std::to_string(kVersion) + ")");
            for (size_t i = 2; i < t.size(); ++i) {
                // Only the first '=' splits, so "path=a=b" gives the key "path" and the value
                // "a=b". An empty value is refused.
                size_t eq = t[i].find('=');
                std::string k = t[i].substr(0, eq);
                if (eq == std::string::npos || eq + 1 == t[i].size() || !optionKeyOk(k))
                    return fail("'" + t[i] + "' is not an option (key=value)");
                if (log.option(k)) return fail("option '" + k + "' is given twice");
                // Written back, a control character would not read as itself (a
                // '\r' before the line break is dropped), so none is taken.
                for (char c : t[i])
                    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                        return fail("option '" + k + "' holds a control character");
                log.options.emplace_back(k, t[i].substr(eq + 1));
            }
            header = true;
            continue;
        }
        if (t.empty() || t[0][0] == '#') continue;
        // Blank lines and comments have been skipped by now, so those may still follow the end
        // line.
        if (log.endTick) return fail("nothing may follow the end line");
        if (t[0] == "end") {
            uint64_t ticks = 0;
            if (t.size() != 2 || !readNumber(t[1], ticks)) return fail("the end line is 'end TICKS'");
            // The end may share the last input's tick. With no entries lastTick is still 0, so
            // "end 0" is accepted.
            if (ticks < lastTick)
                return fail("the run ends at tick " + t[1] + ", before its last input (tick " +
                            std::to_string(lastTick) + ")");
            log.endTick = ticks;
            continue;
        }
        if (t[0] == "setting") {
            // A background line counts as an entry too, so no setting may follow one.
            if (!log.entries.empty()) return fail("settings come before the first input");
            if (t.size() != 4) return fail("a setting is 'setting int|real|text KEY VALUE'");
            SettingsStore::Entry e;
            if (!unescape(t[2], e.key)) return fail("bad escape in the setting's key '" + t[2] + "'");
            // Keys are compared after unescaping, so "ab" and "a%62" count as the same setting.
            for (const auto& s : log.settings)
                if (s.key == e.key) return fail("setting '" + t[2] + "' is given twice");
            if (t[1] == "int") {
                e.kind = Kind::Int;
                if (!readNumber(t[3], e.whole)) return fail("'" + t[3] + "' is not a whole number");
            } else if (t[1] == "real") {
                e.kind = Kind::Real;
                if (!readNumber(t[3], e.real)) return fail("'" + t[3] + "' is not a finite number");
            } else if (t[1] == "text") {
                e.kind = Kind::Text;
                if (!unescape(t[3], e.text)) return fail("bad escape in the text '" + t[3] + "'");
            } else {
                return fail("unknown setting type '" + t[1] + "' (int, real or text)");
            }
            log.settings.push_back(std::move(e));
            continue;
        }
        Entry e;
        e.line = lineNo;
        // Ticks count from 1. Any first word that isn't a header, setting or end line lands here,
        // hence the wording of the message.
        if (!readNumber(t[0], e.tick) || e.tick == 0)
            return fail("'" + t[0] + "' is not a tick (a whole number from 1), 'setting' or 'end'");
        // Equal ticks are allowed, as several inputs may fall in one tick and keep their file
        // order. InputReplay::feed stops at the first entry that isn't due yet, so it depends on
        // this order.
        if (e.tick < lastTick)
            return fail("tick " + t[0] + " comes after tick " + std::to_string(lastTick) +
                        ": ticks never go back");
        if (t.size() < 2) return fail("tick " + t[0] + " names no input");
        if (t[1] == kBackground) {
            if (t.size() != 2) return fail("'background' takes nothing more");
            e.type = Entry::Type::Background;
        } else {
            const KindName* kind = nullptr;
            for (const auto& k : kKindNames)
                if (t[1] == k.name) kind = &k;
            if (!kind) return fail("unknown input '" + t[1] + "'");
            // The kind is set first because isTouch() reads it to choose between five tokens for a
            // touch and three for a key.
            e.input.kind = kind->kind;
            if (e.input.isTouch()) {
                if (t.size() != 5) return fail("a touch is 'TICK " + t[1] + " FINGER X Y'");
                if (!readNumber(t[2], e.input.finger)) return fail("'" + t[2] + "' is not a finger number");
                if (!readNumber(t[3], e.input.position.x) || !readNumber(t[4], e.input.position.y))
                    return fail("'" + t[3] + " " + t[4] + "' is not a position (two finite numbers)");
            } else {
                if (t.size() != 3) return fail("a key is 'TICK " + t[1] + " KEY'");
                auto key = keyFromName(t[2]);
                if (!key) return fail("unknown key '" + t[2] + "'");
                e.input.key = *key;
            }
        }
        lastTick = e.tick;
        log.entries.push_back(e);
    }
    // Only an empty text gets here, since a first line either sets `header` or fails. No line was
    // read, so the message has no line number.
    if (!header) {
        if (error) *error = name + ": the file is empty";
        return std::nullopt;
    }
    // endTick may still be unset: a missing end line isn't an error.
    return log;
}

}  // namespace eng
