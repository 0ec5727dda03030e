// Manifest of the generated character and effect assets: every skeleton the
// game loads by name, with the animations, bones and skins it asks for and
// the sizes its physics and placement rely on; every skill sheet frame; the
// heroes' flat pictures. Reads the generated files directly (JSON, atlas text,
// plist XML, PNG headers) so a wrong name or size fails here, not in a level.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/platform/Files.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonNode.h"

namespace {

namespace fs = std::filesystem;

fs::path assetRoot() {
    return fs::path(PEAKRIDER_TEST_ASSETS);
}

// A file that cannot be opened gives an empty string, which the callers then reject as too short
// for a PNG, as unparsable JSON or as an atlas without pages.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
}

// Also holds the page size that an atlas declares, so that the two can be compared field by field.
struct PngSize {
    int w = 0, h = 0;
};
// Reads the size from the header without decoding the picture. The signature takes 8 bytes and the
// first chunk's length and type 8 more, so the width starts at byte 16 and the height at byte 20,
// which is why 24 bytes are the least accepted.
std::optional<PngSize> pngSize(const fs::path& p) {
    const std::string d = slurp(p);
    // The length test comes first because the lambda below indexes the string without checking.
    // The letters PNG are bytes 1 to 3 of the signature.
    if (d.size() < 24 || d.compare(1, 3, "PNG") != 0) return std::nullopt;
    // PNG stores numbers with the high byte first: 00 00 01 2C gives 300. Going through uint8_t
    // keeps bytes from 0x80 up from being sign-extended into the higher ones.
    auto be = [&](size_t i) {
        return int((uint32_t(uint8_t(d[i])) << 24) | (uint32_t(uint8_t(d[i + 1])) << 16) |
                   (uint32_t(uint8_t(d[i + 2])) << 8) | uint32_t(uint8_t(d[i + 3])));
    };
    return PngSize{be(16), be(20)};
}

// googletest accepts only letters, digits and underscores in parameter names, so
// "Effect/smoke-run" becomes "Effect_smoke_run". Two names that differ only in punctuation would
// become equal, and googletest rejects duplicates.
std::string readableName(std::string s) {
    // isalnum is undefined for negative values, hence the cast to unsigned char.
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
}

// ---------------------------------------------------------------- atlas

struct Region {
    // page indexes Atlas::pages; w and h are the size on the page, after any trimming.
    int page = 0, x = 0, y = 0, w = 0, h = 0;
    int origW = 0, origH = 0;  // before its clear edges were trimmed (0: not given)
};
struct Atlas {
    // Kept in file order, since Region::page refers to a position in this list.
    std::vector<std::pair<std::string, PngSize>> pages;  // file, declared size
    std::map<std::string, Region> regions;
};

// Reads the atlas text line by line with two pieces of state: whether the next line names a page,
// and which region the properties belong to. Unknown properties are ignored. It returns false with
// a message for a malformed line or a rotated region, and false without one when the text holds no
// page.
bool parseAtlas(const std::string& text, Atlas& out, std::string& err) {
    std::istringstream in(text);
    std::string line, region;
    // True from the start, so that the first page needs no blank line before it.
    bool expectPage = true;
    // Also removes the carriage return that getline leaves on files with CRLF endings. For a line
    // of blanks alone the first erase empties the string, and the second then gets npos + 1, which
    // is 0, and does no harm.
    auto trim = [](std::string s) {
        s.erase(0, s.find_first_not_of(" \t\r"));
        s.erase(s.find_last_not_of(" \t\r") + 1);
        return s;
    };
    while (std::getline(in, line)) {
        if (trim(line).empty()) {
            expectPage = true;
            continue;
        }
        // line[0] exists here, because lines that are empty after trimming were handled above.
        const bool indented = line[0] == ' ' || line[0] == '\t';
        const std::string t = trim(line);
        const auto colon = t.find(':');
        if (expectPage) {
            out.pages.push_back({t, {}});
            expectPage = false;
            // Without this, the new page's "size" line would be stored in the last region of the
            // page before.
            region.clear();
            continue;
        }
        if (colon == std::string::npos && !indented) {
            region = t;
            // Creates the region even if no properties follow; its size then stays 0 and the
            // bounds test rejects it if an attachment uses it.
            out.regions[region].page = int(out.pages.size()) - 1;
            continue;
        }
        if (colon == std::string::npos) {
            err = "bad line: " + t;
            return false;
        }
        const std::string key = t.substr(0, colon), val = t.substr(colon + 1);
        int a = 0, b = 0;
        // Accepts a value such as " 256, 128" whatever the blanks. Values that are not two numbers
        // leave pair false, and the branches that need a pair pass them over.
        const bool pair = std::sscanf(val.c_str(), " %d , %d", &a, &b) == 2;
        // No region has been named since the page line, so the property describes the page itself.
        if (region.empty()) {
            if (key == "size" && pair) out.pages.back().second = {a, b};
        } else if (key == "xy" && pair) {
            out.regions[region].x = a;
            out.regions[region].y = b;
        } else if (key == "size" && pair) {
            out.regions[region].w = a;
            out.regions[region].h = b;
        } else if (key == "orig" && pair) {
            out.regions[region].origW = a;
            out.regions[region].origH = b;
        } else if (key == "rotate" && trim(val) != "false") {
            // A region turned on its page would cover it with width and height swapped, which the
            // size and bounds tests do not allow for.
            err = "region " + region + " is rotated";
            return false;
        }
    }
    return !out.pages.empty();
}

// ---------------------------------------------------------------- pose

struct Xf {
    // A 2D affine transform: (a, b) and (c, d) are the images of the x and y axes and (x, y) is
    // the offset, so a point (px, py) maps to (a*px + c*py + x, b*px + d*py + y).
    double a = 1, b = 0, c = 0, d = 1, x = 0, y = 0;
    // The product applies o first and then this one, so a child is placed with parent * local.
    // Swapping the operands gives another result.
    Xf operator*(const Xf& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.x + c * o.y + x, b * o.x + d * o.y + y};
    }
    // Scales first, then rotates counter-clockwise by rot degrees, then moves. With rot 90, sx 2
    // and sy 1, the point (1, 0) lands at (x, y + 2).
    static Xf local(double x, double y, double rot, double sx, double sy) {
        const double r = rot * M_PI / 180, cs = std::cos(r), sn = std::sin(r);
        return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
    }
};

struct Box {
    // Starts inside out so that the first point sets all four edges. Until then w() and h() are
    // hugely negative, so empty() has to be tested before they are used.
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    double w() const { return maxX - minX; }
    double h() const { return maxY - minY; }
    bool empty() const { return minX > maxX; }
};

// A missing member and one that is not a number both give the default. o has to be an object.
double num(const rapidjson::Value& o, const char* k, double def) {
    auto it = o.FindMember(k);
    return it != o.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : def;
}

// Eases the fraction u along a curve from (0, 0) to (1, 1) whose two control points are (c[0],
// c[1]) and (c[2], c[3]). It finds the parameter whose x equals u and returns the y there. For the
// curve 0.5, 0, 0.5, 0 at u = 0.5, the parameter is 0.5 and the result 0.125.
double bezierY(const rapidjson::Value& c, double u) {
    auto bez = [](double p1, double p2, double s) {
        const double i = 1 - s;
        return 3 * i * i * s * p1 + 3 * i * s * s * p2 + s * s * s;
    };
    double lo = 0, hi = 1;
    // Halves the interval 40 times, which leaves an error of about 1e-12. This needs x to rise
    // steadily along the curve, as it does with c[0] and c[2] between 0 and 1.
    for (int k = 0; k < 40; ++k) {
        const double m = (lo + hi) / 2;
        (bez(c[0].GetDouble(), c[2].GetDouble(), m) < u ? lo : hi) = m;
    }
    return bez(c[1].GetDouble(), c[3].GetDouble(), (lo + hi) / 2);
}

// Value of a keyed channel at t (channel names "angle", or "x"/"y").
double sampleKeys(const rapidjson::Value& keys, double t, const char* field, double def) {
    // Keys have to be in order of time. Before the first key its value holds, after the last key
    // the last one's does, and without keys the default is used.
    if (!keys.IsArray() || keys.Empty()) return def;
    const auto& arr = keys.GetArray();
    // A key without a time counts as being at 0.
    if (t <= num(arr[0], "time", 0)) return num(arr[0], field, def);
    for (rapidjson::SizeType i = 0; i + 1 < arr.Size(); ++i) {
        const double t0 = num(arr[i], "time", 0), t1 = num(arr[i + 1], "time", 0);
        // Earlier segments have been passed, so t lies between t0 and t1 and u stays within 0 and
        // 1.
        if (t < t1) {
            double u = t1 > t0 ? (t - t0) / (t1 - t0) : 0;
            auto c = arr[i].FindMember("curve");
            if (c != arr[i].MemberEnd()) {
                // A stepped key holds its value until the next key, so the fraction is pinned to
                // 0. A curve in a form not handled here is treated as linear.
                if (c->value.IsString() && std::string(c->value.GetString()) == "stepped")
                    u = 0;
                else if (c->value.IsArray() && c->value.Size() == 4)
                    u = bezierY(c->value, u);
            }
            // A key may leave the field out, which then counts as the default. Between 10 at 0 s
            // and 30 at 1 s, a linear segment gives 15 at 0.25 s.
            const double v0 = num(arr[i], field, def), v1 = num(arr[i + 1], field, def);
            return v0 + (v1 - v0) * u;
        }
    }
    return num(arr[arr.Size() - 1], field, def);
}

// Evaluates a skeleton straight from its JSON, independently of the engine, so that names, poses
// and sizes can be tested without it. Call load once and check its result before anything else:
// the other methods index the document's members directly, and load adds to the bone list without
// clearing it.
class SkeletonFile {
public:
    bool load(const fs::path& json, std::string& err) {
        const std::string text = slurp(json);
        doc_.Parse(text.c_str(), text.size());
        if (doc_.HasParseError() || !doc_.IsObject()) {
            err = "does not parse";
            return false;
        }
        // The other methods use these four members without asking whether they exist, and
        // RapidJSON asserts on a missing one.
        for (const char* k : {"bones", "slots", "skins", "animations"})
            if (!doc_.HasMember(k)) {
                err = std::string("no ") + k;
                return false;
            }
        // Keeps the file's order, so a bone's index is its position in both the array and the
        // result of world().
        for (auto& b : doc_["bones"].GetArray()) {
            bones_.push_back(&b);
            boneIndex_[b["name"].GetString()] = int(bones_.size()) - 1;
        }
        return true;
    }
    const rapidjson::Document& doc() const { return doc_; }
    bool hasBone(const std::string& n) const { return boneIndex_.count(n) > 0; }
    bool hasAnimation(const std::string& n) const { return doc_["animations"].HasMember(n.c_str()); }
    bool hasSkin(const std::string& n) const { return doc_["skins"].HasMember(n.c_str()); }
    // Null when there is no such animation, which callers have to test before passing it to
    // duration(), since that takes a reference.
    const rapidjson::Value* animation(const std::string& n) const {
        auto it = doc_["animations"].FindMember(n.c_str());
        return it == doc_["animations"].MemberEnd() ? nullptr : &it->value;
    }
    // An animation's duration is its last key's time.
    double duration(const rapidjson::Value& anim) const {
        // Walks the whole animation at any depth and keeps the largest "time" it meets, whichever
        // channel holds it. An animation without any times has length 0.
        double d = 0;
        std::function<void(const rapidjson::Value&)> walk = [&](const rapidjson::Value& v) {
            if (v.IsObject()) {
                if (v.HasMember("time") && v["time"].IsNumber()) d = std::max(d, v["time"].GetDouble());
                for (auto& m : v.GetObject()) walk(m.value);
            } else if (v.IsArray()) {
                for (auto& e : v.GetArray()) walk(e);
            }
        };
        walk(anim);
        return d;
    }
    // Computes each bone's transform in skeleton space at time t, in the order of bones_. A null
    // animation gives the setup pose, for which t does not matter.
    std::vector<Xf> world(const rapidjson::Value* anim, double t) const {
        std::vector<Xf> w(bones_.size());
        for (size_t i = 0; i < bones_.size(); ++i) {
            const auto& b = *bones_[i];
            double x = num(b, "x", 0), y = num(b, "y", 0), r = num(b, "rotation", 0),
                   sx = num(b, "scaleX", 1), sy = num(b, "scaleY", 1);
            if (anim && anim->HasMember("bones")) {
                auto tl = (*anim)["bones"].FindMember(b["name"].GetString());
                if (tl != (*anim)["bones"].MemberEnd()) {
                    // Keys are relative to the setup pose: rotation and translation are added and
                    // scale is multiplied, hence the defaults 0 and 1. A bone set up at 30 degrees
                    // with a keyed angle of 15 ends at 45.
                    if (tl->value.HasMember("rotate")) r += sampleKeys(tl->value["rotate"], t, "angle", 0);
                    if (tl->value.HasMember("translate")) {
                        x += sampleKeys(tl->value["translate"], t, "x", 0);
                        y += sampleKeys(tl->value["translate"], t, "y", 0);
                    }
                    if (tl->value.HasMember("scale")) {
                        sx *= sampleKeys(tl->value["scale"], t, "x", 1);
                        sy *= sampleKeys(tl->value["scale"], t, "y", 1);
                    }
                }
            }
            const Xf l = Xf::local(x, y, r, sx, sy);
            // A parent has to come before its children in the file, since its transform is read
            // from the part of w already filled in. A bone without a parent is placed directly in
            // skeleton space.
            w[i] = b.HasMember("parent") ? w[size_t(boneIndex_.at(b["parent"].GetString()))] * l : l;
        }
        return w;
    }
    // Box over the visible region attachments (setup attachments unless the
    // animation keys them), as the engine measures it.
    Box box(const std::string& skin, const rapidjson::Value* anim, double t) const {
        // Picks the attachment that each slot shows at time t, places its rectangle through the
        // bone's transform and grows the box by the corners. If nothing is shown the box stays
        // empty.
        const auto w = world(anim, t);
        Box box;
        for (auto& slot : doc_["slots"].GetArray()) {
            std::string att = slot.HasMember("attachment") && slot["attachment"].IsString()
                                  ? slot["attachment"].GetString()
                                  : "";
            if (anim && anim->HasMember("slots")) {
                // The last key at or before t decides, which relies on the keys being in order of
                // time. A key whose name is not a string hides the slot from then on.
                auto st = (*anim)["slots"].FindMember(slot["name"].GetString());
                if (st != (*anim)["slots"].MemberEnd() && st->value.HasMember("attachment"))
                    for (auto& k : st->value["attachment"].GetArray())
                        if (num(k, "time", 0) <= t) att = k["name"].IsString() ? k["name"].GetString() : "";
            }
            if (att.empty()) continue;
            // The chosen skin comes first and the default skin fills in what it lacks, so a skin
            // needs to hold only the parts that differ.
            const rapidjson::Value* a = attachment(skin, slot["name"].GetString(), att);
            if (!a) a = attachment("default", slot["name"].GetString(), att);
            if (!a) continue;
            // The attachment has an offset, rotation and scale of its own within the bone, applied
            // before the bone's transform.
            const Xf m = w[size_t(boneIndex_.at(slot["bone"].GetString()))] *
                         Xf::local(num(*a, "x", 0), num(*a, "y", 0), num(*a, "rotation", 0),
                                   num(*a, "scaleX", 1), num(*a, "scaleY", 1));
            // The attachment's position is its centre, so the corners lie half a size away on
            // either side: a width of 100 at x = 20 reaches from -30 to 70.
            const double hw = num(*a, "width", 0) / 2, hh = num(*a, "height", 0) / 2;
            // All four corners are needed, because after a rotation any of them can be the
            // outermost.
            for (int cx = -1; cx <= 1; cx += 2)
                for (int cy = -1; cy <= 1; cy += 2) {
                    const double px = m.a * cx * hw + m.c * cy * hh + m.x,
                                 py = m.b * cx * hw + m.d * cy * hh + m.y;
                    box.minX = std::min(box.minX, px);
                    box.maxX = std::max(box.maxX, px);
                    box.minY = std::min(box.minY, py);
                    box.maxY = std::max(box.maxY, py);
                }
        }
        return box;
    }
    // The bone's x in the setup pose. The name has to exist, since at() throws otherwise; the
    // tests check hasBone first, but with a non-fatal expectation.
    double boneX(const std::string& bone) const { return world(nullptr, 0)[size_t(boneIndex_.at(bone))].x; }
    double boneWorldX(const std::string& bone, const rapidjson::Value* anim, double t) const {
        return world(anim, t)[size_t(boneIndex_.at(bone))].x;
    }
    // Looks up skin, then slot, then attachment name, and gives null as soon as one level is
    // missing, so that box() can try another skin.
    const rapidjson::Value* attachment(const std::string& skin, const std::string& slot,
                                       const std::string& name) const {
        auto sk = doc_["skins"].FindMember(skin.c_str());
        if (sk == doc_["skins"].MemberEnd()) return nullptr;
        auto sl = sk->value.FindMember(slot.c_str());
        if (sl == sk->value.MemberEnd()) return nullptr;
        auto at = sl->value.FindMember(name.c_str());
        return at == sl->value.MemberEnd() ? nullptr : &at->value;
    }

private:
    rapidjson::Document doc_;
    // Points at values inside doc_, so the document must not be changed after loading.
    std::vector<const rapidjson::Value*> bones_;
    std::map<std::string, int> boneIndex_;
};

// ---------------------------------------------------------------- the table

enum class Origin { Any, Feet, Centre };

// One row of the table, filled in by position, so the order of the members matters. Rows may stop
// early and leave the rest at the defaults, which switch the matching checks off.
struct SkeletonCase {
    // Path below the asset root without an extension; the tests add ".json" and ".atlas". It also
    // becomes the test's name, so each row needs its own.
    std::string stem;
    std::vector<std::string> animations;
    std::vector<std::string> bones = {};
    std::vector<std::string> skins = {};
    double height = 0;  // setup box height in units (0: unchecked), 3 % tolerance
    Origin origin = Origin::Any;
    // A value other than 0 needs at least one entry in bones, because the tests read bones.at(0).
    int facing = 0;  // +1 right, -1 left: the first listed bone lies on that side
};

const std::vector<std::string> kHero = {"idle", "run",    "landing", "jump",    "jumpx2", "injured",
                                        "die",  "revive", "attack1", "attack2", "attack3"};
// Returns a copy of the shared hero list with a hero's own animations added at the end; kHero
// itself stays as it is.
std::vector<std::string> hero(std::initializer_list<const char*> extra) {
    auto v = kHero;
    v.insert(v.end(), extra.begin(), extra.end());
    return v;
}
const std::vector<std::string> kFour = {"idle", "waiting", "attack", "die"};
const std::vector<std::string> kFive = {"idle", "waiting", "attack", "idle2", "die"};
const std::vector<std::string> kBoss = {"idle", "attack", "attack2", "injured-red"};

// The one table behind both the file test and the engine test, built on the first call, so a new
// row is covered by the two at once.
const std::vector<SkeletonCase>& skeletonCases() {
    static const std::vector<SkeletonCase> cases = {
        // heroes: origin at the feet, facing right, setup box = reference height
        {"Animation/DuongQua/DuongQua", hero({"attack4"}), {"bone52"}, {}, 350, Origin::Feet, +1},
        {"Animation/CoLong/CoLong", hero({"skill3"}), {}, {}, 340, Origin::Feet},
        {"Animation/HoangDung/HoangDung", hero({"skill3"}), {"bone6"}, {}, 340, Origin::Feet, +1},
        {"Animation/HoangDuocSu/HoangDuocSu",
         hero({"skill1", "skill3"}),
         {"bone58"},
         {},
         300,
         Origin::Feet,
         +1},
        {"Animation/QuachTinh/QuachTinh", hero({"skill1", "skill3"}), {}, {}, 300, Origin::Feet},
        {"Animation/DuongQua/slash1", {"slash1"}},
        {"Animation/DuongQua/slash2", {"slash2"}},
        {"Animation/CoLong/skill2", {"skill2"}},
        {"Animation/CoLong/slash3", {"slash3"}},
        {"Animation/CoLong/slash4", {"slash4"}},
        {"Animation/HoangDung/Skill_1_effect", {"skill_1"}},
        {"Animation/HoangDung/Skill_2_effect1", {"skill2"}},
        {"Animation/HoangDung/Skill_2_effect2", {"skill2"}},
        {"Animation/HoangDung/Skill_2_effect3", {"skill2"}},
        {"Animation/HoangDung/Skill_3_effect", {"animation"}, {}, {}, 0, Origin::Feet},
        {"Animation/HoangDuocSu/Skill_1_effect", {"animation"}},
        {"Animation/HoangDuocSu/Skill_2_effect1", {"animation"}},
        {"Animation/HoangDuocSu/Skill_2_effect2", {"animation"}, {}, {}, 128, Origin::Feet},
        {"Animation/QuachTinh/Dragon", {"animation"}, {"bone", "bone37"}},
        {"Animation/ChimDieu/ChimDieu",
         {"fly"},
         {},
         {"Free", "DuongQua", "CoLong", "HoangDung", "HoangDuocSu", "QuachTinh"},
         0,
         Origin::Feet},
        // regular enemies: origin at the feet, facing left
        {"Animation/Enemy_MocNhan/MocNhan", {"idle", "broken"}, {}, {}, 490, Origin::Feet},
        {"Animation/Enemy_DeTuToanChan2/ToanChan2", kFour, {"b-hand"}, {}, 401, Origin::Feet, -1},
        {"Animation/Enemy_DeTuToanChan2/detu2slash", {"animation"}, {}, {}, 0, Origin::Centre},
        {"Animation/Enemy_HongLangBa2/HLBa2", kFour, {"bone32"}, {}, 401, Origin::Feet, -1},
        {"Animation/Enemy_HongLangBa2/HLB2-amkhi", {"attack"}, {}, {}, 0, Origin::Centre},
        {"Animation/Enemy_HoacDo2/HoacDo2", kFour, {"bone22"}, {}, 406, Origin::Feet, -1},
        {"Animation/Enemy_HoacDo2/HD2-amkhi", {"animation"}, {}, {}, 0, Origin::Centre},
        {"Animation/Enemy_LinhBanTen/LinhBanCung",
         {"idle", "waiting", "attack1", "attack2", "attack", "die"},
         {"bone17"},
         {},
         406,
         Origin::Feet,
         -1},
        {"Animation/Enemy_LinhBanTen/LBC-ten1", {"animation"}, {}, {}, 0, Origin::Centre},
        {"Animation/Enemy_TNB/TNB", {"idle", "die"}, {}, {}, 300, Origin::Feet},
        {"Animation/Enemy_ToOng/toong", {"idle", "die", "attack"}, {}, {}, 401, Origin::Feet},
        {"Animation/EnemyChong1/BayChong1", {"idle", "die"}, {}, {}, 200, Origin::Feet},
        {"Animation/EnemyChong2/BayChong2", {"appear", "idle", "die"}, {}, {}, 307.5, Origin::Feet},
        {"Animation/EnemyChong3/BayChong3", {"appear", "idle", "die"}, {}, {}, 410, Origin::Feet},
        {"Animation/Enemy_DeTuToanChan1/ToanChan1", kFive, {}, {}, 401, Origin::Feet},
        {"Animation/Enemy_HongLangBa/HLBa1", kFive, {}, {}, 401, Origin::Feet},
        {"Animation/Enemy_HoacDo1/HoacDo1", kFive, {}, {}, 406, Origin::Feet},
        {"Animation/Enemy_DatNhiBa/DatNhiBa1",
         {"idle", "attack", "injured-red", "die"},
         {},
         {},
         406,
         Origin::Feet},
        {"Animation/Enemy_DatNhiBa/DatNhiBa2",
         {"idle", "attack", "injured-red", "die"},
         {},
         {},
         406,
         Origin::Feet},
        {"Animation/Enemy_LinhCamGiao/LinhCamGiao",
         {"idle", "attack", "die", "run"},
         {},
         {},
         406,
         Origin::Feet},
        {"Animation/Enemy_LinhCamRoi/DoanKhacTay", {"idle", "attack", "die"}, {}, {}, 406, Origin::Feet},
        // bosses: 560 units tall, feet origin, facing left
        {"Animation/Enemy_Boss1/Boss1", kBoss, {"bone65"}, {}, 560, Origin::Feet, -1},
        {"Animation/Enemy_Boss2/Boss2", kBoss, {"bone5"}, {}, 560, Origin::Feet, -1},
        {"Animation/Enemy_Boss3/Boss3",
         {"idle", "attack", "attack2", "injured-red", "attack3", "attack4", "defend"},
         {"vukhi2"},
         {},
         560,
         Origin::Feet,
         -1},
        {"Animation/Enemy_Boss1/skill-boss", {"skill-boss"}, {}, {}, 183, Origin::Centre},
        {"Animation/Enemy_Boss2/skill-boss-2", {"skill-boss"}, {}, {}, 96, Origin::Centre},
        {"Animation/Enemy_Boss3/skill-boss-3", {"skill-boss"}, {}, {}, 96, Origin::Centre},
        // effects
        {"Effect/active_skill_eff", {"active"}},
        {"Effect/slash-break", {"slash-break"}},
        {"Effect/smoke-jumpx2", {"smoke-jumpx2"}},
        {"Effect/smoke-landing", {"smoke-landing"}},
        {"Effect/smoke-run", {"smoke-run"}},
        {"Effect/revive", {"revive"}},
        {"Effect/effect_magnet", {"effect_magnet"}},
        {"Effect/skill3", {"skill3"}, {"bone10", "bone", "bone11"}},
        {"Effect/exxp", {"exxp"}},
        {"Effect/textkill",
         {"textkill"},
         {},
         {"default", "doublekill", "triplekill", "quadrakill", "pentakill", "ultrakill", "rampage"}},
        {"Effect/star_backbroad", {"star_backbroad"}},
        {"Gold_bag", {"Gold_bag"}, {}, {}, 123, Origin::Feet},
        {"gold", {"Gold"}, {}, {}, 118, Origin::Feet},
        {"Effect_getgolden", {"Effect_coin", "Effect_goldbag", "Effect_gold"}},
        // menu
        {"UI/UI_main_menu/noti/noti", {"idle", "idle2"}},
        {"UI/UI_main_menu/PreviewDuongQua/s_DuongQua", {"appear", "idle"}, {}, {}, 0, Origin::Feet},
        {"UI/UI_main_menu/PreviewCoCo/s_CoCo", {"appear", "idle"}, {}, {}, 0, Origin::Feet},
        {"UI/UI_main_menu/PreviewHoangDung/s_HoangDung", {"appear", "idle"}, {}, {}, 0, Origin::Feet},
        {"UI/UI_main_menu/PreviewHoangDuocSu/s_HoangDuocSu", {"appear", "idle"}, {}, {}, 0, Origin::Feet},
        {"UI/UI_main_menu/PreviewQuachTinh/s_QuachTinh", {"appear", "idle"}, {}, {}, 0, Origin::Feet},
    };
    return cases;
}

// googletest finds this by the argument's type and prints the stem instead of the raw bytes of the
// row. It has to stay in the same namespace as the type.
void PrintTo(const SkeletonCase& c, std::ostream* os) {
    *os << c.stem;
}

class CharacterSkeleton : public ::testing::TestWithParam<SkeletonCase> {};

// Checks the files of one row in steps: presence, names, atlas, then the setup pose. Failures that
// later lines could not survive are assertions and end the test; missing names are expectations,
// so one run lists them all.
TEST_P(CharacterSkeleton, HasEveryNameAndSize) {
    const SkeletonCase& c = GetParam();
    const fs::path json = assetRoot() / (c.stem + ".json"), atlasFile = assetRoot() / (c.stem + ".atlas");
    ASSERT_TRUE(fs::exists(json)) << json;
    ASSERT_TRUE(fs::exists(atlasFile)) << atlasFile;
    SkeletonFile sk;
    std::string err;
    ASSERT_TRUE(sk.load(json, err)) << json << ": " << err;
    // box() falls back on this skin, and the measurements below use it.
    EXPECT_TRUE(sk.hasSkin("default")) << c.stem;
    for (auto& a : c.animations) EXPECT_TRUE(sk.hasAnimation(a)) << c.stem << ": animation " << a;
    for (auto& b : c.bones) EXPECT_TRUE(sk.hasBone(b)) << c.stem << ": bone " << b;
    for (auto& s : c.skins) EXPECT_TRUE(sk.hasSkin(s)) << c.stem << ": skin " << s;

    // Atlas: pages exist at their declared size, every attachment's region lies inside its page.
    Atlas atlas;
    ASSERT_TRUE(parseAtlas(slurp(atlasFile), atlas, err)) << atlasFile << ": " << err;
    for (auto& [file, size] : atlas.pages) {
        // Page names are relative to the atlas file's folder, not to the asset root.
        const auto png = pngSize(atlasFile.parent_path() / file);
        ASSERT_TRUE(png) << c.stem << ": page " << file << " missing or not a PNG";
        EXPECT_EQ(png->w, size.w) << file;
        EXPECT_EQ(png->h, size.h) << file;
    }
    for (auto& skin : sk.doc()["skins"].GetObject())
        for (auto& slot : skin.value.GetObject())
            for (auto& att : slot.value.GetObject()) {
                // An attachment's "path" names its region when it is given; otherwise the
                // attachment's own name does.
                const std::string path =
                    att.value.HasMember("path") ? att.value["path"].GetString() : att.name.GetString();
                auto it = atlas.regions.find(path);
                // Has to stop the test, since the iterator is dereferenced next.
                ASSERT_NE(it, atlas.regions.end()) << c.stem << ": no region " << path;
                const Region& r = it->second;
                const PngSize& page = atlas.pages[size_t(r.page)].second;
                // Touching the page's edge is allowed: on a page 256 wide, a region at x = 200 may
                // be 56 wide but not 57.
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= page.w &&
                            r.y + r.h <= page.h)
                    << c.stem << ": region " << path << " outside its page";
            }

    const Box box = sk.box("default", nullptr, 0);
    // An empty box has edges at plus and minus 1e30, which would make each tolerance below
    // meaningless.
    ASSERT_FALSE(box.empty()) << c.stem << ": nothing visible in the setup pose";
    if (c.height > 0) {
        // The tolerance grows with the size: a height of 350 accepts 339.5 to 360.5.
        EXPECT_NEAR(box.h(), c.height, 0.03 * c.height) << c.stem << ": setup box height";
    }
    if (c.origin == Origin::Feet) {
        // The lowest point may be off the ground by 2 % of the box's height, above or below.
        EXPECT_NEAR(box.minY, 0, 0.02 * box.h()) << c.stem << ": feet not at y = 0";
        // Weapons and poses make a figure lopsided, so the middle may be off by a fifth of the
        // width. A box from -80 to 120 has its middle at 20 against a limit of 40 and passes.
        EXPECT_LT(std::abs(box.minX + box.maxX) / 2, 0.2 * box.w()) << c.stem << ": not centred on x = 0";
    } else if (c.origin == Origin::Centre) {
        // Centred skeletons are held to 5 % of the box in both directions.
        EXPECT_NEAR((box.minY + box.maxY) / 2, 0, 0.05 * box.h()) << c.stem;
        EXPECT_NEAR((box.minX + box.maxX) / 2, 0, 0.05 * box.w()) << c.stem;
    }
    if (c.facing != 0) {
        // Multiplying by facing turns both directions into one test: for facing -1 a bone at x =
        // -12 gives 12 and passes. A bone exactly at 0 fails either way.
        EXPECT_GT(c.facing * sk.boneX(c.bones.at(0)), 0) << c.stem << ": faces the wrong way";
    }
    // Every animation has a length (the game waits for its completion).
    for (auto& a : c.animations)
        if (const auto* anim = sk.animation(a)) {
            // An animation that is absent was already reported by the name check, so here it is
            // just passed over.
            EXPECT_GT(sk.duration(*anim), 0) << c.stem << ": " << a;
        }
}

INSTANTIATE_TEST_SUITE_P(Inventory, CharacterSkeleton, ::testing::ValuesIn(skeletonCases()),
                         [](const auto& info) { return readableName(info.param.stem); });

// The same table through the engine's own loader and pose: the names resolve,
// and the setup-pose box the game measures has the size and origin above.
class CharacterSkeletonInEngine : public ::testing::TestWithParam<SkeletonCase> {
protected:
    // Files is one shared instance, so the root it had is remembered and put back after each test;
    // otherwise later tests would read from this folder.
    void SetUp() override {
        savedRoot_ = eng::Files::instance().assetRoot();
        eng::Files::instance().setAssetRoot(assetRoot().string());
    }
    // The root goes back last, so that the reset and the drain still run with the root the test
    // used.
    void TearDown() override {
        eng::Director::reset();
        eng::ReleasePool::instance().drain();
        eng::Files::instance().setAssetRoot(savedRoot_);
    }
    std::string savedRoot_;
};

// Repeats the main checks with the engine's classes, so that a difference between its reading of
// the files and SkeletonFile's shows up. The paths are relative to the asset root set in SetUp.
TEST_P(CharacterSkeletonInEngine, LoadsAndMeasures) {
    const SkeletonCase& c = GetParam();
    std::string error;
    eng::SkeletonData* data =
        eng::SkeletonData::createFromFiles(c.stem + ".json", c.stem + ".atlas", 1, &error);
    ASSERT_NE(data, nullptr) << c.stem << ": " << error;
    for (auto& a : c.animations) {
        const auto* anim = data->findAnimation(a);
        // Has to stop the test, since the duration is read through this pointer next.
        ASSERT_NE(anim, nullptr) << c.stem << ": animation " << a;
        EXPECT_GT(anim->getDuration(), 0) << c.stem << ": " << a;
    }
    for (auto& b : c.bones) EXPECT_GE(data->findBoneIndex(b), 0) << c.stem << ": bone " << b;
    for (auto& s : c.skins) EXPECT_NE(data->findSkin(s), nullptr) << c.stem << ": skin " << s;
    eng::SkeletonNode* node = eng::SkeletonNode::create(data);
    ASSERT_NE(node, nullptr);
    node->setToSetupPose();
    // Advances by no time, so the box measured next belongs to the setup pose and not to a later
    // moment.
    node->update(0);
    const eng::Rect box = node->getBoundingBox();
    // The limits below are fractions of the box, so its height has to be positive before they mean
    // anything.
    ASSERT_GT(box.size.height, 0) << c.stem;
    if (c.height > 0) {
        EXPECT_NEAR(box.size.height, c.height, 0.03 * c.height) << c.stem;
    }
    // Only the feet origin is repeated here; the centred skeletons are measured in the file test
    // alone.
    if (c.origin == Origin::Feet) {
        EXPECT_NEAR(box.getMinY(), 0, 0.02 * box.size.height) << c.stem;
        EXPECT_LT(std::abs(box.getMidX()), 0.2 * box.size.width) << c.stem;
    }
    if (c.facing != 0) {
        const eng::Bone* b = node->findBone(c.bones.at(0));
        // Ends the test before the bone is dereferenced.
        ASSERT_NE(b, nullptr);
        EXPECT_GT(c.facing * b->getWorldX(), 0) << c.stem << ": faces the wrong way";
    }
}

INSTANTIATE_TEST_SUITE_P(Inventory, CharacterSkeletonInEngine, ::testing::ValuesIn(skeletonCases()),
                         [](const auto& info) { return readableName(info.param.stem); });

// ---------------------------------------------------------------- timings

struct DurationCase {
    std::string stem, animation;
    // Seconds, with both limits included: for a range of 0.05 to 0.5, a last key at 0.5 passes and
    // one at 0.6 fails.
    double min, max;
};

void PrintTo(const DurationCase& c, std::ostream* os) {
    *os << c.stem << " " << c.animation;
}

class CharacterTiming : public ::testing::TestWithParam<DurationCase> {};

// Measures the length as the time of the last key in the JSON, without the engine, and compares it
// with the row's limits.
TEST_P(CharacterTiming, FitsTheGameTimers) {
    const auto& c = GetParam();
    SkeletonFile sk;
    std::string err;
    ASSERT_TRUE(sk.load(assetRoot() / (c.stem + ".json"), err)) << c.stem << ": " << err;
    const auto* a = sk.animation(c.animation);
    ASSERT_TRUE(a) << c.stem << ": " << c.animation;
    const double d = sk.duration(*a);
    EXPECT_GE(d, c.min) << c.stem << ": " << c.animation;
    EXPECT_LE(d, c.max) << c.stem << ": " << c.animation;
}

// A skeleton may appear in several rows, once for each animation that has a timer to fit.
const std::vector<DurationCase> kTimings = {
    // removed from the scene after 0.5 s
    {"Effect_getgolden", "Effect_coin", 0.05, 0.5},
    {"Effect_getgolden", "Effect_goldbag", 0.05, 0.5},
    {"Effect_getgolden", "Effect_gold", 0.05, 0.5},
    // the boss state leaves at the end of the volley, which fires at 0, 0.3 and 0.6 s
    {"Animation/Enemy_Boss1/Boss1", "attack2", 0.7, 3},
    {"Animation/Enemy_Boss2/Boss2", "attack2", 0.7, 3},
    {"Animation/Enemy_Boss3/Boss3", "attack2", 0.7, 3},
    {"Animation/Enemy_Boss3/Boss3", "attack3", 0.7, 3},
    {"Animation/Enemy_Boss3/Boss3", "attack4", 0.1, 3},
    {"Animation/Enemy_Boss1/Boss1", "attack", 0.2, 3},
    // one-shot hero moves short enough to chain, long enough to see
    {"Animation/DuongQua/DuongQua", "attack1", 0.2, 1},
    {"Animation/DuongQua/DuongQua", "injured", 0.3, 2},
    {"Animation/CoLong/CoLong", "jumpx2", 0.2, 1},
};

// The stem alone would repeat, so the animation's name is added to keep the test names distinct.
INSTANTIATE_TEST_SUITE_P(Inventory, CharacterTiming, ::testing::ValuesIn(kTimings), [](const auto& info) {
    return readableName(info.param.stem + "_" + info.param.animation);
});

// Structural promises the game code makes use of.
TEST(CharacterRules, DefendKeysOnlySlots) {
    SkeletonFile sk;
    std::string err;
    ASSERT_TRUE(sk.load(assetRoot() / "Animation/Enemy_Boss3/Boss3.json", err)) << err;
    const auto* a = sk.animation("defend");
    ASSERT_TRUE(a);
    // Either no "bones" member or an empty one passes; what is ruled out is a bone with keys.
    EXPECT_FALSE(a->HasMember("bones") && a->operator[]("bones").MemberCount() > 0)
        << "defend plays on track 1 over other animations and must not move bones";
    // Makes sure the animation does something: without bone keys, its slot keys are what is left
    // to change the picture.
    EXPECT_TRUE(a->HasMember("slots"));
}

TEST(CharacterRules, SpringTrapsStartUnsprung) {
    for (const char* stem : {"Animation/EnemyChong2/BayChong2", "Animation/EnemyChong3/BayChong3"}) {
        SkeletonFile sk;
        std::string err;
        ASSERT_TRUE(sk.load(assetRoot() / (std::string(stem) + ".json"), err)) << err;
        const auto* appear = sk.animation("appear");
        ASSERT_TRUE(appear);
        // Compares the box's height at time 0 with that at the last key. If the sprung trap is 400
        // high, the first frame has to be lower than 280.
        const double first = sk.box("default", appear, 0).h(),
                     last = sk.box("default", appear, sk.duration(*appear)).h();
        EXPECT_LT(first, 0.7 * last) << stem << ": the first frame of appear must show the trap closed";
    }
}

// Follows the two head bones through the animation and requires their path to reach from left of x
// = 0 to beyond the right edge of the view.
TEST(CharacterRules, DragonHeadsSweepTheScreen) {
    SkeletonFile sk;
    std::string err;
    ASSERT_TRUE(sk.load(assetRoot() / "Animation/QuachTinh/Dragon.json", err)) << err;
    const auto* a = sk.animation("animation");
    ASSERT_TRUE(a);
    for (const char* head : {"bone", "bone37"}) {
        double lo = 1e30, hi = -1e30;
        const double d = sk.duration(*a);
        // Takes 41 evenly spaced samples, both ends included. For an animation of 2 s that is one
        // every 0.05 s.
        for (int i = 0; i <= 40; ++i) {
            const double x = sk.boneWorldX(head, a, d * i / 40);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        EXPECT_LT(lo, 0) << head << " starts off the left edge";
        EXPECT_GT(hi, 3270) << head << " must cross a 16:9 view (about 3270 units)";
    }
}

TEST(CharacterRules, BannerIsAboutThreeHundredByEighty) {
    SkeletonFile sk;
    std::string err;
    ASSERT_TRUE(sk.load(assetRoot() / "Effect/textkill.json", err)) << err;
    // Measures the setup pose with each skin; slots that a skin does not fill are taken from the
    // default skin by box().
    for (const char* skin : {"default", "doublekill", "rampage"}) {
        const Box b = sk.box(skin, nullptr, 0);
        EXPECT_GT(b.w(), 250) << skin;
        EXPECT_LT(b.w(), 400) << skin;
        EXPECT_GT(b.h(), 60) << skin;
        EXPECT_LT(b.h(), 140) << skin;
    }
}

TEST(CharacterRules, ResultGlowIsFiveHundredWide) {
    SkeletonFile sk;
    std::string err;
    ASSERT_TRUE(sk.load(assetRoot() / "Effect/star_backbroad.json", err)) << err;
    // Accepts widths from 485 to 515.
    EXPECT_NEAR(sk.box("default", nullptr, 0).w(), 500, 15);
}

// The glow is soft: its atlas holds half the pixels per unit a picture shown
// at its size gets (0.72, not 1.44), and the attachments keep their size.
TEST(CharacterRules, SoftGlowsArePackedAtHalfDensity) {
    // Pixels per skeleton unit: half of 2.4 px per point at each effect's scale.
    struct Case {
        const char* name;
        // The expected density, met within 15 %. The expression for Effect/active_skill_eff comes
        // to about 0.074 pixels per unit.
        double perUnit;
        // The exact number of attachments expected, or 0 to ask only for at least one.
        int parts;
    } cases[] = {
        {"Effect/star_backbroad", 0.72, 2},
        {"Effect/active_skill_eff", 1.2 * 80.0 / 325 / 3 * 0.75, 0},
        {"Effect/revive", 1.2 * 80.0 / 325 / 3 * 0.5, 0},
        {"Effect/effect_magnet", 1.2 * 80.0 / 325 / 3 * 1.43, 0},
    };
    for (const Case& c : cases) {
        // The messages below print just the region's path, so the trace adds which effect it
        // belongs to.
        SCOPED_TRACE(c.name);
        SkeletonFile sk;
        std::string err;
        ASSERT_TRUE(sk.load(assetRoot() / (std::string(c.name) + ".json"), err)) << err;
        Atlas atlas;
        ASSERT_TRUE(parseAtlas(slurp(assetRoot() / (std::string(c.name) + ".atlas")), atlas, err)) << err;
        int seen = 0;
        for (auto& skin : sk.doc()["skins"].GetObject())
            for (auto& slot : skin.value.GetObject())
                for (auto& att : slot.value.GetObject()) {
                    // Read without a fallback on the attachment's name, so each attachment of
                    // these effects has to have a "path".
                    const std::string path = att.value["path"].GetString();
                    ASSERT_TRUE(atlas.regions.count(path)) << path;
                    const Region& r = atlas.regions[path];
                    // The attachment's width spans the picture before trimming, so the untrimmed
                    // width is used when the atlas gives one. An original width of 360 over 500
                    // units gives 0.72, and a trimmed width would make the density look too low.
                    const double perUnit = (r.origW > 0 ? r.origW : r.w) / att.value["width"].GetDouble();
                    EXPECT_GT(perUnit, c.perUnit * 0.85) << path;
                    EXPECT_LT(perUnit, c.perUnit * 1.15) << path;
                    ++seen;
                }
        // Without this, a file with no attachments would pass because the loops had nothing to
        // check.
        EXPECT_GT(seen, 0);
        if (c.parts) {
            EXPECT_EQ(seen, c.parts);
        }
    }
}

// Compares the eagle's box with each rider's skin against the box without a rider, all in the
// setup pose.
TEST(CharacterRules, EagleRidersChangeOnlyTheRider) {
    SkeletonFile sk;
    std::string err;
    ASSERT_TRUE(sk.load(assetRoot() / "Animation/ChimDieu/ChimDieu.json", err)) << err;
    const Box free = sk.box("Free", nullptr, 0);
    for (const char* h : {"DuongQua", "CoLong", "HoangDung", "HoangDuocSu", "QuachTinh"}) {
        const Box ridden = sk.box(h, nullptr, 0);
        // A rider can only add to the height; the 1 % is slack for small differences. If the free
        // eagle is 300 high, a ridden one may be from 297 to just under 480.
        EXPECT_GE(ridden.h(), free.h() * 0.99) << h;
        EXPECT_LT(ridden.h(), free.h() * 1.6) << h << ": the rider dwarfs the eagle";
    }
}

// ---------------------------------------------------------------- sheets

enum class Shape { Any, Square, Wide, Tall };

struct SheetCase {
    std::string plist;
    // Needs at least one name, because the first one becomes part of the test's name.
    std::vector<std::string> frames;
    Shape shape = Shape::Any;
    bool sameSize = false;  // one animation cycle: every frame the same size
};

// Numbers start at 1: series("skill1_firedown_", 5) gives skill1_firedown_1.png to
// skill1_firedown_5.png.
std::vector<std::string> series(const std::string& prefix, int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back(prefix + std::to_string(i) + ".png");
    return v;
}

// One sheet may take several rows when its frames have different shapes, as skill.plist does.
const std::vector<SheetCase>& sheetCases() {
    static const std::vector<SheetCase> cases = {
        {"Animation/skill.plist", {"tieuhonchuong.png", "cham.png", "mthv.png"}, Shape::Wide},
        {"Animation/skill.plist", {"skill1.png", "star2.png"}, Shape::Square},
        {"Animation/QuachTinh/fire_eff.plist", series("skill1_firedown_", 5), Shape::Tall, true},
        {"Animation/QuachTinh/rock_eff.plist", series("skill1_broken_", 8), Shape::Any, true},
        {"Animation/QuachTinh/chidori_eff.plist", series("skill2_lightning_", 3), Shape::Tall, true},
    };
    return cases;
}

// Frame cell sizes by name, from the plist's frames dictionary: the source
// size (a trimmed frame keeps only part of its cell on the sheet), else the
// frame rect's size.
std::map<std::string, std::pair<int, int>> plistFrames(const std::string& xml, std::string& texture) {
    // Searches the text for known tags instead of parsing the XML, so a key and its string have to
    // stand next to each other without blanks. The texture name is returned through the parameter,
    // which is left as it was when the plist has none.
    std::map<std::string, std::pair<int, int>> out;
    const auto framesAt = xml.find("<key>frames</key>");
    size_t pos = framesAt;
    // Starting one past the last hit moves on to the next key, and on the first pass steps over
    // the "frames" key itself.
    while ((pos = xml.find("<key>", pos + 1)) != std::string::npos) {
        const auto end = xml.find("</key>", pos);
        // 5 is the length of "<key>".
        const std::string key = xml.substr(pos + 5, end - pos - 5);
        // The keys after this one describe the sheet, not frames.
        if (key == "metadata") break;
        // The ending tells a frame's name from the property keys inside its dictionary, such as
        // "frame" or "sourceSize".
        if (key.size() > 4 && key.compare(key.size() - 4, 4, ".png") == 0) {
            // The first frame rect after the name belongs to it. The 24 below is the length of
            // this search text, so the two have to change together.
            const auto f = xml.find("<key>frame</key><string>", end);
            int x, y, w, h;
            if (f != std::string::npos &&
                std::sscanf(xml.c_str() + f + 24, "{{%d,%d},{%d,%d}}", &x, &y, &w, &h) == 4)
                out[key] = {w, h};
            // The end of this frame's dictionary. A source size found beyond it belongs to a later
            // frame and must not be used.
            const auto next = xml.find("</dict>", end);
            // When present it replaces the rect's size: a frame of 40 by 60 with a source size of
            // 64 by 64 is recorded as 64 by 64. The 29 below is the length of this search text.
            const auto src = xml.find("<key>sourceSize</key><string>", end);
            if (src != std::string::npos && src < next &&
                std::sscanf(xml.c_str() + src + 29, "{%d,%d}", &w, &h) == 2)
                out[key] = {w, h};
        }
    }
    const auto t = xml.find("<key>textureFileName</key><string>");
    if (t != std::string::npos) {
        // 34 is the length of the search text above, so s is where the file name begins.
        const auto s = t + 34;
        texture = xml.substr(s, xml.find("</string>", s) - s);
    }
    return out;
}

void PrintTo(const SheetCase& c, std::ostream* os) {
    *os << c.plist;
}

class CharacterSheet : public ::testing::TestWithParam<SheetCase> {};

// Checks a sheet from its files alone: the plist names a readable PNG in its own folder, each
// listed frame is there, and its cell has the row's shape.
TEST_P(CharacterSheet, HasEveryFrame) {
    const auto& c = GetParam();
    const fs::path plist = assetRoot() / c.plist;
    ASSERT_TRUE(fs::exists(plist)) << plist;
    std::string texture;
    const auto frames = plistFrames(slurp(plist), texture);
    ASSERT_FALSE(texture.empty()) << c.plist << ": no textureFileName";
    EXPECT_TRUE(pngSize(plist.parent_path() / texture)) << c.plist << ": texture " << texture;
    // The size of the first listed frame, against which the later ones are compared when the row
    // is one animation cycle.
    std::optional<std::pair<int, int>> first;
    for (auto& name : c.frames) {
        auto it = frames.find(name);
        // Stops the test before the iterator is dereferenced for the size.
        ASSERT_NE(it, frames.end()) << c.plist << ": frame " << name;
        const auto [w, h] = it->second;
        if (c.shape == Shape::Square) {
            EXPECT_EQ(w, h) << name;
        }
        if (c.shape == Shape::Wide) {
            EXPECT_GT(w, h) << name;
        }
        if (c.shape == Shape::Tall) {
            EXPECT_GT(h, w) << name;
        }
        if (c.sameSize && first) {
            EXPECT_EQ(it->second, *first) << name;
        }
        if (!first) first = it->second;
    }
}

// Through the engine's frame cache, as the game preloads them at start-up.
TEST_P(CharacterSheet, LoadsInTheFrameCache) {
    const auto& c = GetParam();
    const std::string saved = eng::Files::instance().assetRoot();
    // This fixture has no SetUp of its own, so the test sets the shared asset root here and puts
    // it back at its end.
    eng::Files::instance().setAssetRoot(assetRoot().string());
    std::string error;
    EXPECT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile(c.plist, &error))
        << c.plist << ": " << error;
    for (auto& name : c.frames) {
        // Frames are looked up by bare name, without the sheet they came from.
        const eng::SpriteFrame* f = eng::SpriteFrameCache::instance().getSpriteFrameByName(name);
        ASSERT_NE(f, nullptr) << c.plist << ": " << name;
        EXPECT_GT(f->getOriginalSizeInPixels().width, 0) << name;
    }
    eng::Director::reset();
    eng::ReleasePool::instance().drain();
    eng::Files::instance().setAssetRoot(saved);
}

INSTANTIATE_TEST_SUITE_P(Inventory, CharacterSheet, ::testing::ValuesIn(sheetCases()), [](const auto& info) {
    // The first frame is added because a plist that appears in two rows would otherwise give the
    // same test name twice.
    return readableName(info.param.plist + "_" + info.param.frames.front());
});

struct PictureCase {
    std::string path;
    Shape shape;
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.path;
}

class CharacterPicture : public ::testing::TestWithParam<PictureCase> {};

// Square and Tall are the shapes compared here; a row with another shape asks only for a readable
// picture.
TEST_P(CharacterPicture, ExistsWithItsShape) {
    const auto& c = GetParam();
    const auto s = pngSize(assetRoot() / c.path);
    // pngSize gives no value both for a missing file and for one that is not a PNG, so this covers
    // the two cases and allows the reads below.
    ASSERT_TRUE(s) << c.path;
    if (c.shape == Shape::Square) {
        EXPECT_EQ(s->w, s->h) << c.path;
    }
    if (c.shape == Shape::Tall) {
        EXPECT_GT(s->h, s->w) << c.path;
    }
}

INSTANTIATE_TEST_SUITE_P(Inventory, CharacterPicture,
                         ::testing::Values(PictureCase{"Animation/DuongQua/blash.png", Shape::Square},
                                           // the radar disc fills a square picture's width
                                           PictureCase{"Animation/CoLong/blash.png", Shape::Square},
                                           PictureCase{"Animation/HoangDung/blash.png", Shape::Square},
                                           PictureCase{"Animation/HoangDuocSu/blash.png", Shape::Square},
                                           PictureCase{"Animation/HoangDuocSu/skill3.png", Shape::Square},
                                           PictureCase{"Animation/QuachTinh/blash.png", Shape::Square},
                                           // hilt up, tip down: a tall picture
                                           PictureCase{"Animation/DuongQua/Sword.png", Shape::Tall}),
                         [](const auto& info) { return readableName(info.param.path); });

}  // namespace
