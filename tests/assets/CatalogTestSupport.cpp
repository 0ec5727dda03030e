/*
 * Flattens the JSON catalogues into one list of texts, each tagged with its place and the fonts
 * that draw it, and finds which characters a font file lacks. allTexts parses the catalogues with
 * loadJson and hands their localised parts to two helpers that append to a shared vector. Members
 * that are absent or have the wrong shape add nothing, so a caller that needs completeness has to
 * count the entries. A test then decodes a value with decodeUtf8, resolves its font with
 * fontFileFor and passes both to a GlyphChecker, which has to be ready() first.
 */
#include "tests/assets/CatalogTestSupport.h"

#include <SDL_ttf.h>
#include <rapidjson/error/en.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace catalogtest {

namespace {
const char* const kHeading = "fontsKRX/UTM_DK_Drop_Dead.ttf";
const char* const kBody = "fontsKRX/UTM_BRUSHSCI.ttf";
const char* const kToast = "fonts/arial.ttf";
// An absolute path, unlike the three above, which are relative to the asset folder and have to go
// through fontFileFor.
const char* const kFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Appends at most two entries, English before Vietnamese. An object holding just "en" under
// "x.name" yields the single entry "x.name.en".
void addLocalised(std::vector<Text>& out, const std::string& where, const rapidjson::Value& v,
                  const std::vector<std::string>& fonts) {
    if (!v.IsObject()) return;  // shape faults are reported by the member tests
    for (const char* lang : {"en", "vi"}) {
        auto it = v.FindMember(lang);
        if (it != v.MemberEnd() && it->value.IsString())
            out.push_back({where + "." + lang, it->value.GetString(), fonts});
    }
}

// "tip" / "notification": [ { "en": {key: text}, "vi": {key: text} } ]
void addNumbered(std::vector<Text>& out, const std::string& where, const rapidjson::Value& arr,
                 const std::function<std::vector<std::string>(const std::string&)>& fontsOf) {
    // Only the first array element is read. Empty() has to be tested before arr[0], because
    // RapidJSON asserts on an index out of range.
    if (!arr.IsArray() || arr.Empty() || !arr[0].IsObject()) return;
    // The language names come from the data here, so a third language would be listed as well,
    // unlike in addLocalised.
    for (auto& lang : arr[0].GetObject()) {
        if (!lang.value.IsObject()) continue;
        for (auto& m : lang.value.GetObject())
            if (m.value.IsString())
                out.push_back({where + "." + lang.name.GetString() + "." + m.name.GetString(),
                               m.value.GetString(), fontsOf(m.name.GetString())});
    }
}

// Gives null for a non-object as well as for a missing name, so callers can test one pointer. The
// result points into the document and lives no longer than it.
const rapidjson::Value* member(const rapidjson::Value& v, const char* name) {
    if (!v.IsObject()) return nullptr;
    auto it = v.FindMember(name);
    return it == v.MemberEnd() ? nullptr : &it->value;
}
}  // namespace

bool loadJson(const std::string& rel, rapidjson::Document& doc, std::string* error) {
    // Binary mode keeps the bytes as stored, so the error offset below matches the file on every
    // platform.
    std::ifstream f(sourceAsset(rel), std::ios::binary);
    if (!f) {
        if (error) *error = rel + ": cannot be opened";
        // A document reused by the caller must not keep its earlier content after a failure.
        doc.SetNull();
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string text = ss.str();
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError()) {
        if (error)
            *error = rel + ": " + rapidjson::GetParseError_En(doc.GetParseError()) + " at byte " +
                     std::to_string(doc.GetErrorOffset());
        doc.SetNull();
        return false;
    }
    return true;
}

// Reads a lead byte, then n continuation bytes of six bits each. For C3 A9 the lead gives 3 and
// the next byte 0x29, so the result is (3 << 6) | 0x29 = 0xE9. On failure, out keeps the
// characters decoded so far.
bool decodeUtf8(const std::string& s, std::vector<uint32_t>& out) {
    out.clear();
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = 0;
        uint32_t cp = 0;
        // The lead byte's high bits give n. A stray continuation byte (0x80 to 0xBF) or one from
        // 0xF8 up matches no branch and fails the text.
        if (c < 0x80) {
            cp = c;
            n = 0;
        } else if ((c & 0xe0) == 0xc0) {
            cp = c & 0x1f;
            n = 1;
        } else if ((c & 0xf0) == 0xe0) {
            cp = c & 0x0f;
            n = 2;
        } else if ((c & 0xf8) == 0xf0) {
            cp = c & 0x07;
            n = 3;
        } else
            return false;
        // i + n is the index of the last byte needed, so it has to be below the size; a sequence
        // cut off by the end of the string fails here.
        if (n > 0 && i + static_cast<size_t>(n) >= s.size()) return false;
        for (int k = 1; k <= n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Overlong forms and surrogates are not text.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10ffff ||
            (cp >= 0xd800 && cp <= 0xdfff))
            return false;
        out.push_back(cp);
        i += static_cast<size_t>(n) + 1;
    }
    return true;
}

std::vector<Text> allTexts() {
    std::vector<Text> out;
    const std::vector<std::string> heading = {kHeading}, body = {kBody}, toast = {kToast};
    // These have to outlive the pointers that member() returns below.
    rapidjson::Document hero, menu, quest;
    // A catalogue that does not load is skipped without a message, so its texts are simply absent
    // from the result.
    if (loadJson("json/Hero.json", hero, nullptr)) {
        if (auto* hs = member(hero, "hero"); hs && hs->IsArray()) {
            for (rapidjson::SizeType i = 0; i < hs->Size(); ++i) {
                const std::string w = "Hero.json hero[" + std::to_string(i) + "].";
                const auto& h = (*hs)[i];
                if (auto* v = member(h, "name")) addLocalised(out, w + "name", *v, heading);
                if (auto* v = member(h, "inforHero")) addLocalised(out, w + "inforHero", *v, body);
                if (auto* v = member(h, "intrinsicHero")) addLocalised(out, w + "intrinsicHero", *v, body);
                for (int k = 1; k <= 3; ++k) {
                    const std::string n = "skill" + std::to_string(k) + "Name";
                    if (auto* v = member(h, n.c_str())) addLocalised(out, w + n, *v, heading);
                }
            }
        }
        // Loading tips are drawn on the loading board; the unlock tips (11 on) and
        // the notifications are toasts; the shop question sits on its dialog too.
        if (auto* v = member(hero, "tip"))
            addNumbered(out, "Hero.json tip", *v, [&](const std::string& key) {
                // Skips a four-character prefix, so keys must be at least that long: "tip_10"
                // gives 10 and the body font, "tip_11" gives 11 and the toast font.
                return std::atoi(key.c_str() + 4) <= 10 ? body : toast;
            });
        if (auto* v = member(hero, "notification"))
            addNumbered(out, "Hero.json notification", *v, [&](const std::string& key) {
                // Two fonts on one entry mean that the text has to be covered by both.
                return key == "noti_10" ? std::vector<std::string>{kToast, kBody} : toast;
            });
    }
    if (loadJson("json/Menu.json", menu, nullptr)) {
        if (auto* items = member(menu, "items"); items && items->IsArray())
            for (rapidjson::SizeType i = 0; i < items->Size(); ++i) {
                const std::string w = "Menu.json items[" + std::to_string(i) + "].";
                if (auto* v = member((*items)[i], "nameItem")) addLocalised(out, w + "nameItem", *v, heading);
                if (auto* v = member((*items)[i], "description"))
                    addLocalised(out, w + "description", *v, body);
            }
        // Menu texts label several boards; any of the three faces may draw them.
        if (auto* texts = member(menu, "menu_text"); texts && texts->IsArray())
            for (rapidjson::SizeType i = 0; i < texts->Size(); ++i)
                addLocalised(out, "Menu.json menu_text[" + std::to_string(i) + "]", (*texts)[i],
                             {kHeading, kBody, kToast});
    }
    if (loadJson("json/Quest.json", quest, nullptr)) {
        if (auto* qs = member(quest, "quests"); qs && qs->IsArray())
            for (rapidjson::SizeType i = 0; i < qs->Size(); ++i) {
                const std::string w = "Quest.json quests[" + std::to_string(i) + "].";
                if (auto* v = member((*qs)[i], "questName")) addLocalised(out, w + "questName", *v, heading);
                if (auto* v = member((*qs)[i], "questDescription"))
                    addLocalised(out, w + "questDescription", *v, body);
            }
    }
    return out;
}

std::string fontFileFor(const std::string& assetPath) {
    const std::string built = builtAsset(assetPath);
    // The fallback's existence is not tested; if it is absent, GlyphChecker reports that it cannot
    // open it.
    return std::filesystem::exists(built) ? built : std::string(kFallback);
}

GlyphChecker::GlyphChecker() {
    // Paired with the TTF_Quit below; SDL_ttf counts its users.
    if (TTF_Init() != 0) {
        error_ = std::string("TTF_Init: ") + TTF_GetError();
        return;
    }
    // Tells the destructor that there is a TTF_Init to undo.
    ready_ = true;
}

GlyphChecker::~GlyphChecker() {
    // Fonts are closed while SDL_ttf is still running, hence before TTF_Quit. Entries whose font
    // failed to open hold null and are skipped.
    for (auto& f : fonts_)
        if (f.second) TTF_CloseFont(static_cast<TTF_Font*>(f.second));
    if (ready_) TTF_Quit();
}

// When the font cannot be opened the whole text is returned, so a caller testing for an empty
// result sees a failure and finds the reason in error(). A character that occurs twice is listed
// twice.
std::vector<uint32_t> GlyphChecker::missing(const std::string& fontFile, const std::vector<uint32_t>& text) {
    std::vector<uint32_t> out;
    auto it = fonts_.find(fontFile);
    // A failed open is stored as null too, so the same file is not tried again.
    if (it == fonts_.end()) it = fonts_.emplace(fontFile, TTF_OpenFont(fontFile.c_str(), 24)).first;
    auto* font = static_cast<TTF_Font*>(it->second);
    if (!font) {
        error_ = fontFile + ": " + TTF_GetError();
        return text;
    }
    for (uint32_t cp : text)
        if (cp != ' ' && TTF_GlyphIsProvided32(font, cp) == 0) out.push_back(cp);
    return out;
}

std::string hex(uint32_t cp) {
    // Four digits are a minimum: 0xE9 gives U+00E9 and 0x1F600 gives U+1F600. Even eight digits
    // fit the buffer.
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", cp);
    return buf;
}

}  // namespace catalogtest
