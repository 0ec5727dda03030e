// Reader of the skeleton JSON (see docs/skeletons.md for the format rules).
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng {

using JValue = rapidjson::Value;

namespace {
// A type of its own, so that parse can turn reading errors into a null result while other
// exceptions pass through.
struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string quote(const std::string& s) {
    return "'" + s + "'";
}
}  // namespace

// Reads one document into one SkeletonData. The read steps share data_ and look up names
// registered by earlier steps, and each problem leaves by an exception, so no step has to hand an
// error code back.
class SkeletonJson {
public:
    SkeletonJson(const std::string& file, float scale) : file_(file), scale_(scale) {}

    RefPtr<SkeletonData> read(const std::string& text, Atlas* atlas);

private:
    // Being noreturn, it lets the callers carry on after a failed check without a dummy return.
    // The message runs from file to element to problem.
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw JsonError(file_ + ": " + where + ": " + what);
    }

    // Hands back the value it was given, so it serves both inside an expression and as a bare
    // check.
    const JValue& object(const JValue& v, const std::string& where) const {
        if (!v.IsObject()) fail(where, "must be an object");
        return v;
    }
    // Null means the key is absent. A key holding JSON null still returns a pointer, which callers
    // that accept null must test for.
    const JValue* member(const JValue& obj, const char* key) const {
        auto it = obj.FindMember(key);
        return it == obj.MemberEnd() ? nullptr : &it->value;
    }
    float number(const JValue& obj, const char* key, float def, const std::string& where,
                 float mul = 1) const {
        const JValue* v = member(obj, key);
        // The default is returned as given, without `mul`: a caller whose default is a length has
        // to scale it itself.
        if (!v) return def;
        if (!v->IsNumber()) fail(where, quote(key) + " must be a number");
        // Scaled in double and then narrowed, and the finite check comes after both: 10 at scale
        // 0.5 gives 5, while 1e39 does not fit a float and is refused.
        float f = static_cast<float>(v->GetDouble() * mul);
        if (!std::isfinite(f)) fail(where, quote(key) + " is out of range");
        return f;
    }
    int integer(const JValue& obj, const char* key, int def, const std::string& where) const {
        const JValue* v = member(obj, key);
        if (!v) return def;
        if (!v->IsNumber()) fail(where, quote(key) + " must be a number");
        double d = v->GetDouble();
        // 3.0 passes and 3.5 fails. The limits keep the cast below inside the range of a 32-bit
        // int.
        if (d != std::floor(d) || d < -1e9 || d > 1e9) fail(where, quote(key) + " must be a whole number");
        return static_cast<int>(d);
    }
    // The explicit length keeps text with an embedded zero character whole.
    std::string string(const JValue& v) const { return std::string(v.GetString(), v.GetStringLength()); }
    // Optional string member; `present` tells whether it was there.
    std::string text(const JValue& obj, const char* key, const std::string& def, const std::string& where,
                     bool* present = nullptr) const {
        const JValue* v = member(obj, key);
        // Set apart from the returned text, because an absent key and an empty string can
        // otherwise look the same.
        if (present) *present = v != nullptr;
        if (!v) return def;
        if (!v->IsString()) fail(where, quote(key) + " must be a string");
        return string(*v);
    }
    // Absent and empty get separate messages; names used as lookup keys come through here.
    std::string requiredText(const JValue& obj, const char* key, const std::string& where) const {
        bool present = false;
        std::string s = text(obj, key, "", where, &present);
        if (!present) fail(where, quote(key) + " is missing");
        if (s.empty()) fail(where, quote(key) + " is empty");
        return s;
    }
    Color4F color(const JValue& v, const std::string& where) const;
    Curve curve(const JValue& key, const std::string& where) const;
    float keyTime(const JValue& key, float previous, const std::string& where) const;
    int internAttachmentName(const std::string& name);

    void readBones(const JValue& root);
    void readSlots(const JValue& root);
    void readSkins(const JValue& root, Atlas* atlas);
    void readEvents(const JValue& root);
    void readAnimation(const std::string& name, const JValue& v);
    void checkAttachmentNames();

    // A reference, so the caller's string has to outlive the reader.
    const std::string& file_;
    float scale_;
    // Borrowed from the RefPtr in read, and null until read has created the data.
    SkeletonData* data_ = nullptr;
};

// Takes six or eight hex digits in either case. Six leave alpha at its initial 1: \"FF8000\" gives
// red 1, green 128/255 or about 0.502, blue 0, alpha 1.
Color4F SkeletonJson::color(const JValue& v, const std::string& where) const {
    if (!v.IsString()) fail(where, "colour must be an RRGGBBAA string");
    std::string s = string(v);
    if (s.size() != 8 && s.size() != 6) fail(where, "colour " + quote(s) + " is not RRGGBBAA");
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        int value = 0;
        for (size_t k = 0; k < 2; ++k) {
            char ch = s[i * 2 + k];
            int d = ch >= '0' && ch <= '9'   ? ch - '0'
                    : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                    : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                             : -1;
            if (d < 0) fail(where, "colour " + quote(s) + " is not RRGGBBAA");
            // Two digits make one channel: \"8A\" becomes 8 * 16 + 10 = 138, then 138 / 255, about
            // 0.541.
            value = value * 16 + d;
        }
        c[i] = static_cast<float>(value) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
}

// A key without a curve is linear, the state of a default Curve.
Curve SkeletonJson::curve(const JValue& key, const std::string& where) const {
    Curve c;
    const JValue* v = member(key, "curve");
    if (!v) return c;
    if (v->IsString()) {
        std::string s = string(*v);
        if (s == "linear") return c;
        if (s == "stepped") return Curve::stepped();
        // Does not return, so a string never reaches the array check below.
        fail(where, "unknown curve " + quote(s));
    }
    if (!v->IsArray() || v->Size() != 4)
        fail(where, "'curve' must be \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]");
    // Checked for finiteness after narrowing to float, so a number too large for a float is
    // reported here instead of reaching the curve table.
    float p[4];
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        const JValue& e = (*v)[i];
        if (!e.IsNumber()) fail(where, "'curve' values must be numbers");
        p[i] = static_cast<float>(e.GetDouble());
        if (!std::isfinite(p[i])) fail(where, "'curve' value out of range");
    }
    // x must stay inside the key span for the curve to be a function of time.
    return Curve::bezier(p[0], p[1], p[2], p[3]);
}

// A missing time counts as 0, which suits a first key but fails the order check after any later
// time. Equal times are allowed. The binary search in playback depends on this order.
float SkeletonJson::keyTime(const JValue& key, float previous, const std::string& where) const {
    float t = number(key, "time", 0, where);
    if (t < 0) fail(where, "'time' must not be negative");
    if (t < previous) fail(where, "keys are out of time order");
    return t;
}

// Gives each distinct name a small id that is also its position in attachmentNames_. The size is
// read before the name is appended, so the third distinct name gets id 2, and asking again returns
// the same id.
int SkeletonJson::internAttachmentName(const std::string& name) {
    auto [it, added] =
        data_->attachmentNameIndex_.emplace(name, static_cast<int>(data_->attachmentNames_.size()));
    if (added) data_->attachmentNames_.push_back(name);
    return it->second;
}

// Each parent is looked up among the bones already read, so a parent's index is lower than its
// child's. Skeleton::updateWorldTransform relies on this to finish in a single pass.
void SkeletonJson::readBones(const JValue& root) {
    const JValue* bones = member(root, "bones");
    if (!bones) fail("bones", "missing");
    if (!bones->IsArray() || bones->Empty()) fail("bones", "must be a non-empty array");
    for (rapidjson::SizeType i = 0; i < bones->Size(); ++i) {
        // Errors name the position until the bone's own name is known.
        std::string where = "bone #" + std::to_string(i);
        const JValue& b = object((*bones)[i], where);
        BoneData bone;
        bone.name = requiredText(b, "name", where);
        where = "bone " + quote(bone.name);
        bone.index = static_cast<int>(i);
        bool hasParent = false;
        std::string parent = text(b, "parent", "", where, &hasParent);
        if (hasParent) {
            // The bone itself is not registered yet, so it cannot be its own parent; for the first
            // bone the index is empty and any parent fails.
            auto it = data_->boneIndex_.find(parent);
            if (it == data_->boneIndex_.end())
                fail(where, "parent " + quote(parent) + " not found (parents must come first)");
            bone.parent = it->second;
        } else if (i > 0) {
            fail(where, "'parent' is missing (only the first bone is the root)");
        }
        // Lengths take the load scale; angles and scale factors are free of units and do not.
        bone.x = number(b, "x", 0, where, scale_);
        bone.y = number(b, "y", 0, where, scale_);
        bone.rotation = number(b, "rotation", 0, where);
        bone.scaleX = number(b, "scaleX", 1, where);
        bone.scaleY = number(b, "scaleY", 1, where);
        bone.length = number(b, "length", 0, where, scale_);
        // Uses bone.name, so it has to come before the move on the next line.
        if (!data_->boneIndex_.emplace(bone.name, bone.index).second) fail(where, "duplicate bone name");
        data_->bones_.push_back(std::move(bone));
    }
}

// Slots are optional, but their order matters: a slot's position is its index everywhere else and
// also its place in the setup draw order.
void SkeletonJson::readSlots(const JValue& root) {
    const JValue* slots = member(root, "slots");
    if (!slots) return;
    if (!slots->IsArray()) fail("slots", "must be an array");
    for (rapidjson::SizeType i = 0; i < slots->Size(); ++i) {
        std::string where = "slot #" + std::to_string(i);
        const JValue& s = object((*slots)[i], where);
        SlotData slot;
        slot.name = requiredText(s, "name", where);
        where = "slot " + quote(slot.name);
        slot.index = static_cast<int>(i);
        std::string bone = requiredText(s, "bone", where);
        // Needs readBones to have filled the bone index.
        slot.bone = data_->findBoneIndex(bone);
        if (slot.bone < 0) fail(where, "bone " + quote(bone) + " not found");
        // Absent and null both leave the id at -1, meaning no attachment. The skins are not read
        // yet, so a name is only interned here and compared with them at the end.
        if (const JValue* a = member(s, "attachment"); a && !a->IsNull()) {
            if (!a->IsString()) fail(where, "'attachment' must be a string or null");
            slot.attachment = internAttachmentName(string(*a));
        }
        if (const JValue* c = member(s, "color")) slot.color = color(*c, where);
        std::string blend = text(s, "blend", "normal", where);
        if (blend == "additive")
            slot.blend = BlendMode::Additive;
        else if (blend != "normal")
            fail(where, "unknown blend " + quote(blend));
        if (!data_->slotIndex_.emplace(slot.name, slot.index).second) fail(where, "duplicate slot name");
        data_->slots_.push_back(std::move(slot));
    }
}

// Resolves each attachment to its atlas region and works out its corners once, at load, so that
// drawing a slot takes no more than the bone's matrix.
void SkeletonJson::readSkins(const JValue& root, Atlas* atlas) {
    const JValue* skins = member(root, "skins");
    if (!skins) fail("skins", "missing (the \"default\" skin must exist)");
    if (!skins->IsObject()) fail("skins", "must be an object");
    if (!member(*skins, "default")) fail("skins", "the \"default\" skin is missing");
    // "default" first, then the others in file order.
    std::vector<const JValue::Member*> order;
    // SkeletonData::getDefaultSkin returns the first skin, so this order is required: red,
    // default, blue becomes default, red, blue.
    for (auto it = skins->MemberBegin(); it != skins->MemberEnd(); ++it)
        if (string(it->name) == "default")
            order.insert(order.begin(), &*it);
        else
            order.push_back(&*it);
    for (const JValue::Member* m : order) {
        Skin skin;
        skin.name_ = string(m->name);
        std::string where = "skin " + quote(skin.name_);
        // RapidJSON keeps repeated member names of an object, so a second skin with the same name
        // does reach this check.
        if (data_->skinIndex_.count(skin.name_)) fail(where, "duplicate skin name");
        const JValue& slots = object(m->value, where);
        for (auto s = slots.MemberBegin(); s != slots.MemberEnd(); ++s) {
            std::string slotName = string(s->name);
            int slot = data_->findSlotIndex(slotName);
            std::string slotWhere = where + ", slot " + quote(slotName);
            if (slot < 0) fail(slotWhere, "slot not found");
            const JValue& atts = object(s->value, slotWhere);
            for (auto a = atts.MemberBegin(); a != atts.MemberEnd(); ++a) {
                RegionAttachment att;
                att.name = string(a->name);
                std::string aw = slotWhere + ", attachment " + quote(att.name);
                const JValue& v = object(a->value, aw);
                // The attachment's name doubles as its region path unless a path is given, which
                // lets skins show different regions under one name.
                att.path = text(v, "path", att.name, aw);
                // Without an atlas no region can be found, so the first attachment read fails the
                // load.
                const AtlasRegion* region = atlas ? atlas->findRegion(att.path) : nullptr;
                if (!region)
                    fail(aw, "region " + quote(att.path) + " not found in the atlas" +
                                 (atlas ? " " + atlas->fileName() : std::string()));
                att.region = region;
                att.x = number(v, "x", 0, aw, scale_);
                att.y = number(v, "y", 0, aw, scale_);
                att.rotation = number(v, "rotation", 0, aw);
                att.scaleX = number(v, "scaleX", 1, aw);
                att.scaleY = number(v, "scaleY", 1, aw);
                att.width = number(v, "width", static_cast<float>(region->origWidth), aw, scale_);
                att.height = number(v, "height", static_cast<float>(region->origHeight), aw, scale_);
                // The default passed to number is not scaled, so it is replaced here: a region 100
                // wide at load scale 0.5 gives a width of 50.
                if (!member(v, "width")) att.width = static_cast<float>(region->origWidth) * scale_;
                if (!member(v, "height")) att.height = static_cast<float>(region->origHeight) * scale_;

                // The trimmed picture sits inside the full rectangle at its offset.
                float sx = att.width / static_cast<float>(region->origWidth) * att.scaleX;
                float sy = att.height / static_cast<float>(region->origHeight) * att.scaleY;
                // The rectangle is centred on the attachment's origin. With original width 100,
                // att.width 50 and scaleX 1, sx is 0.5; offset 10 and trimmed width 60 then give
                // x0 = -25 + 5 = -20 and x1 = -20 + 30 = 10.
                float x0 = -att.width * 0.5f * att.scaleX + static_cast<float>(region->offsetX) * sx;
                float y0 = -att.height * 0.5f * att.scaleY + static_cast<float>(region->offsetY) * sy;
                float x1 = x0 + static_cast<float>(region->width) * sx;
                float y1 = y0 + static_cast<float>(region->height) * sy;
                float r = degToRad(att.rotation), cs = std::cos(r), sn = std::sin(r);
                // The untrimmed rectangle: with the numbers above it runs from -25 to 25, however
                // much of the picture was trimmed away.
                const float wx0 = -att.width * 0.5f * att.scaleX, wy0 = -att.height * 0.5f * att.scaleY;
                const float wx1 = wx0 + static_cast<float>(region->origWidth) * sx;
                const float wy1 = wy0 + static_cast<float>(region->origHeight) * sy;
                // Same corner order as the texture coordinates below; the two arrays are paired by
                // index, so they must change together.
                const float local[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
                const float whole[8] = {wx0, wy0, wx1, wy0, wx1, wy1, wx0, wy1};
                for (int k = 0; k < 4; ++k) {
                    float px = local[k * 2], py = local[k * 2 + 1];
                    // Rotates about the attachment's centre and then moves it to its place on the
                    // bone: at rotation 90 the point (10, 0) becomes (0, 10) before x and y are
                    // added.
                    att.corners[k * 2] = att.x + px * cs - py * sn;
                    att.corners[k * 2 + 1] = att.y + px * sn + py * cs;
                    px = whole[k * 2], py = whole[k * 2 + 1];
                    att.boxCorners[k * 2] = att.x + px * cs - py * sn;
                    att.boxCorners[k * 2 + 1] = att.y + px * sn + py * cs;
                    // Each input is finite, but their products can still overflow, so the results
                    // are tested as well.
                    if (!std::isfinite(att.corners[k * 2]) || !std::isfinite(att.corners[k * 2 + 1]) ||
                        !std::isfinite(att.boxCorners[k * 2]) || !std::isfinite(att.boxCorners[k * 2 + 1]))
                        fail(aw, "size or position out of range");
                }
                // Page footprint: a rotated picture lies turned clockwise, so its
                // bottom-left corner is the footprint's top-left.
                const float u = region->u, v0 = region->v, u2 = region->u2, v2 = region->v2;
                // v2 is the picture's bottom edge here, since the first pair belongs to the
                // bottom-left corner.
                const float plain[8] = {u, v2, u2, v2, u2, v0, u, v0};
                // The picture's bottom edge runs down the footprint's left side, from (u, v0) to
                // (u, v2).
                const float turned[8] = {u, v0, u, v2, u2, v2, u2, v0};
                std::copy(region->rotate ? turned : plain, (region->rotate ? turned : plain) + 8, att.uvs);

                // Interned before att is moved from on the next line. The id, together with the
                // slot, forms the key that Skin::find looks up.
                int nameId = internAttachmentName(att.name);
                skin.attachments_.emplace(Skin::key(slot, nameId), std::move(att));
            }
        }
        // Registered before the push, while the size still equals the index the skin is about to
        // get.
        data_->skinIndex_.emplace(skin.name_, static_cast<int>(data_->skins_.size()));
        data_->skins_.push_back(std::move(skin));
    }
}

// Has to run before the animations: their event keys take defaults from these declarations and
// keep pointers into events_, which therefore must not grow afterwards.
void SkeletonJson::readEvents(const JValue& root) {
    const JValue* events = member(root, "events");
    if (!events) return;
    if (!events->IsObject()) fail("events", "must be an object");
    for (auto it = events->MemberBegin(); it != events->MemberEnd(); ++it) {
        EventData e;
        e.name = string(it->name);
        std::string where = "event " + quote(e.name);
        const JValue& v = object(it->value, where);
        // These values are the defaults for event keys that leave them out.
        e.intValue = integer(v, "int", 0, where);
        e.floatValue = number(v, "float", 0, where);
        e.stringValue = text(v, "string", "", where);
        if (!data_->eventIndex_.emplace(e.name, static_cast<int>(data_->events_.size())).second)
            fail(where, "duplicate event name");
        data_->events_.push_back(std::move(e));
    }
}

// Reads each kind of timeline, resolving names to indices so that playback needs no lookup by
// name. The duration is the latest key time found in any of them; an animation without keys lasts
// 0.
void SkeletonJson::readAnimation(const std::string& name, const JValue& v) {
    SkeletonAnimation anim;
    anim.name_ = name;
    const std::string where = "animation " + quote(name);
    object(v, where);
    float duration = 0;
    // Checks the type and passes the value through, so that the loops below can index it as an
    // array.
    auto keys = [&](const JValue& tl, const std::string& w) -> const JValue& {
        if (!tl.IsArray()) fail(w, "must be an array of keys");
        return tl;
    };

    if (const JValue* bones = member(v, "bones")) {
        object(*bones, where + ", bones");
        for (auto b = bones->MemberBegin(); b != bones->MemberEnd(); ++b) {
            std::string boneName = string(b->name);
            std::string bw = where + ", bone " + quote(boneName);
            int bone = data_->findBoneIndex(boneName);
            if (bone < 0) fail(bw, "bone not found");
            object(b->value, bw);
            static const struct {
                const char* key;
                BoneTimeline::Kind kind;
            } kinds[] = {{"rotate", BoneTimeline::Rotate},
                         {"translate", BoneTimeline::Translate},
                         {"scale", BoneTimeline::Scale}};
            for (const auto& k : kinds) {
                const JValue* tl = member(b->value, k.key);
                // A bone may key any subset of the three kinds; each one present becomes a
                // timeline of its own.
                if (!tl) continue;
                std::string tw = bw + ", " + k.key;
                keys(*tl, tw);
                BoneTimeline t;
                t.kind = k.kind;
                t.bone = bone;
                // Starts again for each timeline, as time order is required within one timeline
                // and not between them.
                float last = 0;
                for (rapidjson::SizeType i = 0; i < tl->Size(); ++i) {
                    std::string kw = tw + " key #" + std::to_string(i);
                    const JValue& key = object((*tl)[i], kw);
                    last = keyTime(key, last, kw);
                    t.times.push_back(last);
                    if (k.kind == BoneTimeline::Rotate) {
                        t.xs.push_back(number(key, "angle", 0, kw));
                        // Unused by rotation, but sample reads xs and ys at the same index, so
                        // both must have one entry for each key.
                        t.ys.push_back(0);
                    } else if (k.kind == BoneTimeline::Translate) {
                        // Omitted values default to no change: 0 here, because translation is
                        // added to the setup pose, and 1 for scale below, because scale is
                        // multiplied.
                        t.xs.push_back(number(key, "x", 0, kw, scale_));
                        t.ys.push_back(number(key, "y", 0, kw, scale_));
                    } else {
                        t.xs.push_back(number(key, "x", 1, kw));
                        t.ys.push_back(number(key, "y", 1, kw));
                    }
                    // The curve shapes the way from this key to the next, so the one on the last
                    // key has no effect.
                    t.curves.push_back(curve(key, kw));
                }
                // Timelines without keys are dropped, because playback reads times.front()
                // unchecked.
                if (t.times.empty()) continue;
                // Times are in order, so the last one is the largest.
                duration = std::max(duration, t.times.back());
                anim.bones_.push_back(std::move(t));
            }
        }
    }

    if (const JValue* slots = member(v, "slots")) {
        object(*slots, where + ", slots");
        for (auto s = slots->MemberBegin(); s != slots->MemberEnd(); ++s) {
            std::string slotName = string(s->name);
            std::string sw = where + ", slot " + quote(slotName);
            int slot = data_->findSlotIndex(slotName);
            if (slot < 0) fail(sw, "slot not found");
            object(s->value, sw);
            if (const JValue* tl = member(s->value, "attachment")) {
                std::string tw = sw + ", attachment";
                keys(*tl, tw);
                AttachmentTimeline t;
                t.slot = slot;
                float last = 0;
                for (rapidjson::SizeType i = 0; i < tl->Size(); ++i) {
                    std::string kw = tw + " key #" + std::to_string(i);
                    const JValue& key = object((*tl)[i], kw);
                    last = keyTime(key, last, kw);
                    t.times.push_back(last);
                    const JValue* n = member(key, "name");
                    if (n && !n->IsNull() && !n->IsString()) fail(kw, "'name' must be a string or null");
                    // A missing or null name becomes -1, which hides the slot from this key on.
                    // These keys carry no curve, since a name cannot be blended.
                    t.names.push_back(n && n->IsString() ? internAttachmentName(string(*n)) : -1);
                }
                if (!t.times.empty()) {
                    duration = std::max(duration, t.times.back());
                    anim.attachments_.push_back(std::move(t));
                }
            }
            if (const JValue* tl = member(s->value, "color")) {
                std::string tw = sw + ", color";
                keys(*tl, tw);
                ColorTimeline t;
                t.slot = slot;
                float last = 0;
                for (rapidjson::SizeType i = 0; i < tl->Size(); ++i) {
                    std::string kw = tw + " key #" + std::to_string(i);
                    const JValue& key = object((*tl)[i], kw);
                    last = keyTime(key, last, kw);
                    t.times.push_back(last);
                    const JValue* c = member(key, "color");
                    // Unlike the bone values, a colour has no default: each key has to state one.
                    if (!c) fail(kw, "'color' is missing");
                    t.colors.push_back(color(*c, kw));
                    t.curves.push_back(curve(key, kw));
                }
                if (!t.times.empty()) {
                    duration = std::max(duration, t.times.back());
                    anim.colors_.push_back(std::move(t));
                }
            }
        }
    }

    if (const JValue* dord = member(v, "drawOrder")) {
        std::string tw = where + ", drawOrder";
        keys(*dord, tw);
        const int n = static_cast<int>(data_->slots_.size());
        float last = 0;
        for (rapidjson::SizeType i = 0; i < dord->Size(); ++i) {
            std::string kw = tw + " key #" + std::to_string(i);
            const JValue& key = object((*dord)[i], kw);
            last = keyTime(key, last, kw);
            // Grows together with orders, one entry each for every key, because playback uses one
            // index for both.
            anim.drawOrder_.times.push_back(last);
            std::vector<int> order;
            const JValue* offsets = member(key, "offsets");
            if (offsets && !offsets->IsArray()) fail(kw, "'offsets' must be an array");
            // Without offsets the order stays empty, which playback takes as a return to setup
            // order.
            if (offsets && !offsets->Empty()) {
                // Each listed slot moves from its setup place by its offset; the
                // others keep their relative order in the places left over.
                std::vector<std::pair<int, int>> moves;
                for (rapidjson::SizeType j = 0; j < offsets->Size(); ++j) {
                    std::string ow = kw + " offset #" + std::to_string(j);
                    const JValue& o = object((*offsets)[j], ow);
                    std::string slotName = requiredText(o, "slot", ow);
                    int slot = data_->findSlotIndex(slotName);
                    if (slot < 0) fail(ow, "slot " + quote(slotName) + " not found");
                    moves.emplace_back(slot, integer(o, "offset", 0, ow));
                }
                // Sorting by slot puts repeated slots side by side, so comparing with the previous
                // entry is enough to find them.
                std::sort(moves.begin(), moves.end());
                // -1 marks a place not yet taken.
                order.assign(static_cast<size_t>(n), -1);
                std::vector<char> moved(static_cast<size_t>(n), 0);
                for (size_t j = 0; j < moves.size(); ++j) {
                    auto [slot, offset] = moves[j];
                    if (j > 0 && moves[j - 1].first == slot)
                        fail(kw, "slot " + quote(data_->slots_[static_cast<size_t>(slot)].name) +
                                     " listed twice");
                    long target = static_cast<long>(slot) + offset;
                    // The range test comes first, as it guards the index used in the last test.
                    if (target < 0 || target >= n || order[static_cast<size_t>(target)] != -1)
                        fail(kw, "offset of slot " + quote(data_->slots_[static_cast<size_t>(slot)].name) +
                                     " leads outside the slot list or onto another moved slot");
                    order[static_cast<size_t>(target)] = slot;
                    moved[static_cast<size_t>(slot)] = 1;
                }
                // With four slots and slot 0 moved by 2, the places are -, -, 0, - and fill up to
                // 1, 2, 0, 3. The inner loop stays in range, because there are as many free places
                // as unmoved slots.
                int next = 0;
                for (int& o : order) {
                    if (o != -1) continue;
                    while (moved[static_cast<size_t>(next)]) ++next;
                    o = next++;
                }
            }
            anim.drawOrder_.orders.push_back(std::move(order));
        }
        if (!anim.drawOrder_.times.empty()) duration = std::max(duration, anim.drawOrder_.times.back());
    }

    if (const JValue* evs = member(v, "events")) {
        std::string tw = where + ", events";
        keys(*evs, tw);
        float last = 0;
        for (rapidjson::SizeType i = 0; i < evs->Size(); ++i) {
            std::string kw = tw + " key #" + std::to_string(i);
            const JValue& key = object((*evs)[i], kw);
            last = keyTime(key, last, kw);
            std::string evName = requiredText(key, "name", kw);
            // The event must be declared, since the key refers to its declaration for the name and
            // for the values it omits.
            auto it = data_->eventIndex_.find(evName);
            if (it == data_->eventIndex_.end())
                fail(kw, "event " + quote(evName) + " not declared in 'events'");
            const EventData& ed = data_->events_[static_cast<size_t>(it->second)];
            SkeletonEvent e;
            // Stays valid because events_ is complete by now and belongs to the same SkeletonData
            // as this animation.
            e.data = &ed;
            e.time = last;
            e.intValue = integer(key, "int", ed.intValue, kw);
            e.floatValue = number(key, "float", ed.floatValue, kw);
            e.stringValue = text(key, "string", ed.stringValue, kw);
            // keyTime has enforced time order, on which the early exit in collectEvents depends.
            anim.events_.push_back(std::move(e));
        }
        if (!anim.events_.empty()) duration = std::max(duration, anim.events_.back().time);
    }

    anim.duration_ = duration;
    // As with skins, the size before the push is the new animation's index.
    data_->animationIndex_.emplace(name, static_cast<int>(data_->animations_.size()));
    data_->animations_.push_back(std::move(anim));
}

// A name no skin provides for that slot shows nothing; worth a warning, since
// it is usually a typo in the generator.
void SkeletonJson::checkAttachmentNames() {
    // Searches every skin, not just the default: an attachment that a single skin provides is
    // still legitimate.
    auto known = [&](int slot, int nameId) {
        for (const Skin& s : data_->skins_)
            if (s.find(slot, nameId)) return true;
        return false;
    };
    for (const SlotData& s : data_->slots_)
        if (s.attachment >= 0 && !known(s.index, s.attachment))
            logWarn(file_ + ": slot " + quote(s.name) + ": attachment " +
                    quote(data_->attachmentNames_[static_cast<size_t>(s.attachment)]) + " is in no skin");
}

// Runs the steps in order of dependency: slots name bones, skins name slots, and animations name
// bones, slots and events.
RefPtr<SkeletonData> SkeletonJson::read(const std::string& text, Atlas* atlas) {
    rapidjson::Document doc;
    // Iterative parsing: deep nesting in a damaged file must not exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError())
        throw JsonError(file_ + ": malformed JSON at byte " + std::to_string(doc.GetErrorOffset()) + ": " +
                        rapidjson::GetParseError_En(doc.GetParseError()));
    if (!doc.IsObject()) throw JsonError(file_ + ": the top level must be an object");

    // Owned by this local RefPtr, so an exception from any step below also disposes of the
    // half-built data; data_ merely borrows it.
    RefPtr<SkeletonData> data = adoptRef(new SkeletonData());
    data_ = data.get();
    data_->fileName_ = file_;
    data_->scale_ = scale_;
    // Attachments point at regions inside the atlas, so the data holds a reference to it.
    data_->atlas_ = RefPtr<Atlas>(atlas);
    if (const JValue* sk = member(doc, "skeleton")) {
        object(*sk, "skeleton");
        data_->width_ = number(*sk, "width", 0, "skeleton", scale_);
        data_->height_ = number(*sk, "height", 0, "skeleton", scale_);
    }
    readBones(doc);
    readSlots(doc);
    readSkins(doc, atlas);
    readEvents(doc);
    if (const JValue* anims = member(doc, "animations")) {
        object(*anims, "animations");
        for (auto it = anims->MemberBegin(); it != anims->MemberEnd(); ++it) {
            std::string name = string(it->name);
            // Checked here because readAnimation ignores the outcome when it registers the name.
            if (data_->animationIndex_.count(name))
                fail("animation " + quote(name), "duplicate animation name");
            readAnimation(name, it->value);
        }
    }
    // Comes last and only logs, so a name found in no skin does not stop the load.
    checkAttachmentNames();
    return data;
}

RefPtr<SkeletonData> SkeletonData::parse(const std::string& json, const std::string& fileName, Atlas* atlas,
                                         float scale, std::string* error) {
    // Written as a negated comparison so that NaN is refused along with zero and negative scales;
    // infinity is caught by the second test.
    if (!(scale > 0) || !std::isfinite(scale)) {
        if (error) *error = fileName + ": load scale " + std::to_string(scale) + " must be positive";
        return {};
    }
    try {
        return SkeletonJson(fileName, scale).read(json, atlas);
    } catch (const JsonError& e) {
        // The message already carries file, element and problem, so it is passed on unchanged.
        // `error` may be null.
        if (error) *error = e.what();
        return {};
    }
}

}  // namespace eng
