/*
 * Builds 2D skeletons in memory, evaluates their poses and writes them out as JSON, an atlas and
 * page pictures. Generators add bones, slots, parts and attachments by name, and AnimBuilder
 * collects keys that done() turns into timelines. evaluate() combines the setup pose with an
 * animation at one time into world transforms, which bounds, fitHeight and drawPose then use.
 * writeSkeleton renders and packs the parts, writes the files and checks the result. Bones refer
 * to their parents by index, and a parent always has to come before its children.
 */
#include "tools/assetgen/common/Skeleton.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>

#include "tools/assetgen/common/Packer.h"
#include "tools/assetgen/common/Trim.h"

namespace assetgen {

namespace {
constexpr double kDeg = M_PI / 180.0;
constexpr int kMargin = 1;  // transparent pixels round every region picture

// Eight digits and the closing zero fill the nine bytes. Leading zeros are kept, so 0xff becomes
// 000000ff.
std::string hex8(unsigned v) {
    char b[9];
    std::snprintf(b, sizeof b, "%08x", v);
    return b;
}
}  // namespace

// ---------------------------------------------------------------- curves

double Curve::apply(double u) const {
    // Maps the fraction of time between two keys to the fraction of the value change.
    if (kind == Linear) return u;
    // Stays on the first key's value until the next key is reached.
    if (kind == Stepped) return 0;
    // One coordinate of a cubic Bezier whose ends are fixed at 0 and 1, so only the two middle
    // control values are passed in.
    auto bez = [](double p1, double p2, double s) {
        const double i = 1 - s;
        return 3 * i * i * s * p1 + 3 * i * s * s * p2 + s * s * s;
    };
    double lo = 0, hi = 1;
    // The curve gives x and y by a parameter, not y by x, so the parameter whose x equals u is
    // found by halving. Thirty halvings narrow it to about one part in a billion. This needs x to
    // rise steadily, which holds when c[0] and c[2] lie in 0 to 1.
    for (int k = 0; k < 30; ++k) {
        const double mid = (lo + hi) / 2;
        (bez(c[0], c[2], mid) < u ? lo : hi) = mid;
    }
    return bez(c[1], c[3], (lo + hi) / 2);
}

// Takes the latest key time over all timelines and does not need sorted keys; an animation without
// keys lasts 0.
double Animation::duration() const {
    double d = 0;
    for (auto& b : bones) {
        for (auto& k : b.rotate) d = std::max(d, k.t);
        for (auto& k : b.translate) d = std::max(d, k.t);
        for (auto& k : b.scale) d = std::max(d, k.t);
    }
    for (auto& s : slots) {
        for (auto& k : s.attachment) d = std::max(d, k.t);
        for (auto& k : s.color) d = std::max(d, k.t);
    }
    return d;
}

// ---------------------------------------------------------------- building

Skeleton::Skeleton() {
    // The root is bone 0: addBone needs an existing parent, so the first one has to be here
    // already, and fitHeight moves the whole figure through this index.
    bones.push_back({"root"});
    // The default skin is the fallback when an attachment is looked up, and checkWritten insists
    // on it.
    skins.push_back({"default", {}});
}

// Returns -1 when the name is unknown; callers test for this before using the index.
int Skeleton::bone(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return int(i);
    return -1;
}

int Skeleton::slot(const std::string& name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return int(i);
    return -1;
}

int Skeleton::addBone(const std::string& name, const std::string& parent, double x, double y, double rotation,
                      double length) {
    if (bone(name) >= 0) throw std::runtime_error("duplicate bone " + name);
    const int p = bone(parent);
    // Requiring an existing parent puts every parent at a lower index than its child, which lets
    // evaluate compute world transforms in a single pass.
    if (p < 0) throw std::runtime_error("bone " + name + ": no parent " + parent);
    Bone b;
    b.name = name;
    b.parent = p;
    b.x = x;
    b.y = y;
    b.rotation = rotation;
    b.length = length;
    bones.push_back(b);
    return int(bones.size()) - 1;
}

int Skeleton::addSlot(const std::string& name, const std::string& boneName, const std::string& setup,
                      unsigned color, bool additive) {
    if (slot(name) >= 0) throw std::runtime_error("duplicate slot " + name);
    const int b = bone(boneName);
    if (b < 0) throw std::runtime_error("slot " + name + ": no bone " + boneName);
    // Slots are drawn in the order they are added, so later ones cover earlier ones. An empty
    // setup name means the slot starts with nothing shown.
    slots.push_back({name, b, setup, color, additive});
    return int(slots.size()) - 1;
}

// Creates the skin on first use, so attach can name a new one; findSkin is the lookup that leaves
// the skeleton unchanged.
Skin& Skeleton::skin(const std::string& name) {
    for (auto& s : skins)
        if (s.name == name) return s;
    skins.push_back({name, {}});
    return skins.back();
}

const Skin* Skeleton::findSkin(const std::string& name) const {
    for (auto& s : skins)
        if (s.name == name) return &s;
    return nullptr;
}

void Skeleton::addPart(const std::string& path, double w, double h, PartPainter paint) {
    // A second part with the same path replaces the first. Attachments made earlier keep the size
    // they copied from the old one.
    parts[path] = Part{path, w, h, std::move(paint), false};
}

Attachment& Skeleton::attach(const std::string& skinName, const std::string& slotName,
                             const std::string& name, const std::string& path, double x, double y,
                             double rotation) {
    const int si = slot(slotName);
    if (si < 0) throw std::runtime_error("attachment " + name + ": no slot " + slotName);
    // An empty path means the part has the same name as the attachment.
    const std::string p = path.empty() ? name : path;
    auto it = parts.find(p);
    if (it == parts.end()) throw std::runtime_error("attachment " + name + ": no part " + p);
    Attachment a;
    a.name = name;
    a.path = p;
    a.x = x;
    a.y = y;
    a.rotation = rotation;
    // The part's nominal size is only the starting size; scaleSkeleton later changes the
    // attachment's copy and leaves the part alone.
    a.width = it->second.w;
    a.height = it->second.h;
    Skin& sk = skin(skinName);
    // The same name in the same slot and skin is overwritten in place, since both copies would
    // become the same key in the JSON.
    for (auto& [s, e] : sk.entries)
        if (s == si && e.name == name) {
            e = a;
            return e;
        }
    sk.entries.emplace_back(si, a);
    return sk.entries.back().second;
}

const Animation* Skeleton::findAnimation(const std::string& name) const {
    for (auto& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

// Asking for an existing animation empties it, so building one twice replaces the first result
// instead of adding to it. Use findAnimation to read one.
Animation& Skeleton::animation(const std::string& name) {
    for (auto& a : animations)
        if (a.name == name) {
            a = Animation{name, {}, {}};
            return a;
        }
    animations.push_back({name, {}, {}});
    return animations.back();
}

// Layers two bone keys: angles and offsets add while scales multiply, so 10 and 5 degrees give 15,
// and scales 2 and 0.5 give 1. The mask keeps every channel that either key set.
BK BK::operator+(const BK& o) const {
    BK k;
    k.r = r + o.r;
    k.x = x + o.x;
    k.y = y + o.y;
    k.sx = sx * o.sx;
    k.sy = sy * o.sy;
    k.mask = mask | o.mask;
    return k;
}

// Bones present in both poses are combined, and those in only one are taken as they are.
Pose operator+(Pose a, const Pose& b) {
    for (auto& [name, k] : b) {
        auto it = a.find(name);
        if (it == a.end())
            a[name] = k;
        else
            it->second = it->second + k;
    }
    return a;
}

// Only records the key; nothing reaches the skeleton until done() runs, so keys may be given in
// any order of time.
AnimBuilder& AnimBuilder::key(double t, const Pose& pose, Curve curve) {
    keys_.emplace_back(t, pose, curve);
    return *this;
}

// The slot name "*" stands for every slot that has no colour keys of its own, as resolved in
// done().
AnimBuilder& AnimBuilder::color(const std::string& slot, double t, unsigned rgba, Curve curve) {
    colors_[slot].push_back({t, rgba, curve});
    return *this;
}

AnimBuilder& AnimBuilder::attach(const std::string& slot, double t, const std::string& name) {
    attaches_[slot].push_back({t, name});
    return *this;
}

void AnimBuilder::done() {
    Animation& a = s_.animation(name_);
    // The sort is stable, so keys at the same time stay in the order they were added.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](auto& x, auto& y) { return std::get<0>(x) < std::get<0>(y); });
    // Gathers which channels each bone uses anywhere in the animation: bit 1 for rotation, 2 for
    // translation and 4 for scale. A channel used in one key is then written for every key.
    std::map<std::string, unsigned> used;
    for (auto& [t, pose, c] : keys_)
        for (auto& [bone, k] : pose) used[bone] |= k.mask;
    // Keep bone order stable (skeleton order) for readable files.
    for (size_t bi = 0; bi < s_.bones.size(); ++bi) {
        auto u = used.find(s_.bones[bi].name);
        if (u == used.end()) continue;
        BoneTimeline tl;
        tl.bone = int(bi);
        for (auto& [t, pose, c] : keys_) {
            auto it = pose.find(u->first);
            // A key whose pose leaves this bone out still writes a default BK for it, so the bone
            // does not simply glide past that time to its next mention.
            const BK k = it == pose.end() ? BK{} : it->second;
            if (u->second & 1) tl.rotate.push_back({t, k.r, c});
            if (u->second & 2) tl.translate.push_back({t, k.x, k.y, c});
            if (u->second & 4) tl.scale.push_back({t, k.sx, k.sy, c});
        }
        // From 0 to 200 degrees the shorter way round is -160, so a player choosing that way would
        // turn backwards. Larger turns need a key between, such as 0, 100, 200.
        for (size_t i = 1; i < tl.rotate.size(); ++i)
            if (std::abs(tl.rotate[i].v - tl.rotate[i - 1].v) >= 180)
                throw std::runtime_error("animation " + name_ + ": bone " + u->first +
                                         " turns 180 degrees or more between two keys");
        a.bones.push_back(std::move(tl));
        // Names that match a bone are crossed off, so whatever remains afterwards is unknown to
        // the skeleton.
        used.erase(u);
    }
    if (!used.empty()) throw std::runtime_error("animation " + name_ + ": no bone " + used.begin()->first);
    std::set<std::string> slotNames;
    for (auto& [n, v] : colors_) slotNames.insert(n);
    for (auto& [n, v] : attaches_) slotNames.insert(n);
    // Creates a slot's timeline only when its first key arrives, so slots without keys do not
    // appear in the animation.
    auto timelineFor = [&](int si) -> SlotTimeline& {
        for (auto& st : a.slots)
            if (st.slot == si) return st;
        a.slots.push_back({si, {}, {}});
        return a.slots.back();
    };
    for (size_t si = 0; si < s_.slots.size(); ++si) {
        const std::string& sn = s_.slots[si].name;
        for (const std::string& key : {sn, std::string("*")}) {
            // Keys under "*" are used only if the slot has none under its own name, so a slot's
            // own colours replace the shared ones and are never mixed with them.
            if (auto c = colors_.find(key); c != colors_.end() && (key != "*" || !colors_.count(sn)))
                for (auto& k : c->second) timelineFor(int(si)).color.push_back(k);
            // Attachment keys have no wildcard; "*" is skipped here.
            if (auto at = attaches_.find(key); at != attaches_.end() && key != "*")
                for (auto& k : at->second) timelineFor(int(si)).attachment.push_back(k);
        }
    }
    // The loop above walks the skeleton's slots and would silently pass over a misspelt name, so
    // names are checked separately.
    for (auto& n : slotNames)
        if (n != "*" && s_.slot(n) < 0) throw std::runtime_error("animation " + name_ + ": no slot " + n);
    // Sampling expects rising times, and keys added for the same time keep their order.
    for (auto& st : a.slots) {
        std::stable_sort(st.color.begin(), st.color.end(), [](auto& x, auto& y) { return x.t < y.t; });
        std::stable_sort(st.attachment.begin(), st.attachment.end(),
                         [](auto& x, auto& y) { return x.t < y.t; });
    }
}

// ---------------------------------------------------------------- transforms

void scaleSkeleton(Skeleton& s, double k) {
    // Only lengths and positions are scaled. Angles and scale factors are ratios and stay as they
    // are.
    for (auto& b : s.bones) {
        b.x *= k;
        b.y *= k;
        b.length *= k;
    }
    for (auto& sk : s.skins)
        for (auto& [si, a] : sk.entries) {
            a.x *= k;
            a.y *= k;
            a.width *= k;
            a.height *= k;
        }
    // Translation keys are offsets in the same units as bone positions, so leaving them would make
    // movements too large or too small for the new size.
    for (auto& an : s.animations)
        for (auto& tl : an.bones)
            for (auto& key : tl.translate) {
                key.x *= k;
                key.y *= k;
            }
}

void mirrorX(Skeleton& s) {
    // Negating x and the angle at every level mirrors the whole chain about x = 0, because each
    // local transform is reflected in the same way. Scales do not change.
    for (auto& b : s.bones) {
        b.x = -b.x;
        b.rotation = -b.rotation;
    }
    for (auto& sk : s.skins)
        for (auto& [si, a] : sk.entries) {
            a.x = -a.x;
            a.rotation = -a.rotation;
        }
    for (auto& an : s.animations)
        for (auto& tl : an.bones) {
            // Keys are relative to the setup pose, so they follow the same rule as the bones they
            // move.
            for (auto& key : tl.rotate) key.v = -key.v;
            for (auto& key : tl.translate) key.x = -key.x;
        }
    // The pictures have to be mirrored too, which renderPart does later. Toggling the flag means a
    // second mirrorX restores the original.
    for (auto& [p, part] : s.parts) part.flipX = !part.flipX;
}

// ---------------------------------------------------------------- evaluation

Affine Affine::operator*(const Affine& o) const {
    // The product applies o first and then this transform, so a parent's world transform goes on
    // the left and the child's local one on the right.
    Affine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

Affine Affine::local(double x, double y, double rot, double sx, double sy) {
    // Scales first, then rotates, then moves. With rot = 90 and sx = 2, the point (1, 0) lands at
    // (0, 2) before the move.
    const double cs = std::cos(rot * kDeg), sn = std::sin(rot * kDeg);
    Affine m;
    m.a = cs * sx;
    m.b = sn * sx;
    m.c = -sn * sy;
    m.d = cs * sy;
    m.tx = x;
    m.ty = y;
    return m;
}

namespace {

// Finds the two keys around t and passes them to lerp with the eased fraction between them. With
// no keys lerp is not called, so the caller's setup value stands.
template <class K, class F>
void sample(const std::vector<K>& keys, double t, F&& lerp) {
    if (keys.empty()) return;
    // Outside the keyed range the nearest end key holds; passing it twice with 0 makes lerp return
    // it exactly. These two exits also guarantee that a following key exists further down.
    if (t <= keys.front().t) {
        lerp(keys.front(), keys.front(), 0.0);
        return;
    }
    if (t >= keys.back().t) {
        lerp(keys.back(), keys.back(), 0.0);
        return;
    }
    // Stops at the last key at or before t, so when several keys share a time the last of them
    // starts the next stretch.
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].t <= t) ++i;
    const double span = keys[i + 1].t - keys[i].t;
    const double u = span > 0 ? (t - keys[i].t) / span : 0;
    // The easing belongs to the key being left, not the one being approached.
    lerp(keys[i], keys[i + 1], keys[i].curve.apply(u));
}

// Looks in the chosen skin first and then in the default one, so a skin only needs to list what it
// changes. The result points into the skeleton, so a PoseState must not outlive it or be used
// after its attachments change.
const Attachment* findAttachment(const Skeleton& s, const Skin* skin, int slot, const std::string& name) {
    if (name.empty()) return nullptr;
    for (const Skin* sk : {skin, s.findSkin("default")}) {
        if (!sk) continue;
        for (auto& [si, a] : sk->entries)
            if (si == slot && a.name == name) return &a;
    }
    return nullptr;
}

// Blends each 8-bit channel by itself so that none carries into its neighbour; 0 and 255 at one
// half round to 128. This relies on f lying in 0 to 1.
unsigned lerpColor(unsigned a, unsigned b, double f) {
    unsigned out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        const double ca = (a >> sh) & 255, cb = (b >> sh) & 255;
        out |= unsigned(std::lround(ca + (cb - ca) * f)) << sh;
    }
    return out;
}

}  // namespace

PoseState evaluate(const Skeleton& s, const std::string& skinName, const Animation* anim, double t) {
    // Works on a copy of the bones, so evaluating leaves the skeleton untouched and each key is
    // applied to the setup values.
    std::vector<Bone> local = s.bones;
    PoseState p;
    const Skin* skin = s.findSkin(skinName);
    std::vector<std::string> names(s.slots.size());
    p.color.resize(s.slots.size());
    for (size_t i = 0; i < s.slots.size(); ++i) {
        // Every slot starts with its setup attachment and colour, which stay unless a timeline
        // replaces them.
        names[i] = s.slots[i].attachment;
        p.color[i] = s.slots[i].color;
    }
    if (anim) {
        for (auto& tl : anim->bones) {
            Bone& b = local[size_t(tl.bone)];
            const Bone& setup = s.bones[size_t(tl.bone)];
            sample(tl.rotate, t, [&](const Key1& a, const Key1& c, double f) {
                // Rotation keys are added to the setup angle: with a setup of 30 and keys 0 and
                // 20, halfway gives 40.
                b.rotation = setup.rotation + a.v + (c.v - a.v) * f;
            });
            sample(tl.translate, t, [&](const Key2& a, const Key2& c, double f) {
                b.x = setup.x + a.x + (c.x - a.x) * f;
                b.y = setup.y + a.y + (c.y - a.y) * f;
            });
            sample(tl.scale, t, [&](const Key2& a, const Key2& c, double f) {
                // Scale keys multiply the setup scale, so a key value of 1 means no change.
                b.scaleX = setup.scaleX * (a.x + (c.x - a.x) * f);
                b.scaleY = setup.scaleY * (a.y + (c.y - a.y) * f);
            });
        }
        for (auto& st : anim->slots) {
            // The last key at or before t wins. Before the first key the setup attachment stays,
            // unlike the sampled channels, which already hold their first key's value there.
            for (auto& k : st.attachment)
                if (k.t <= t) names[size_t(st.slot)] = k.name;
            sample(st.color, t, [&](const ColorKey& a, const ColorKey& c, double f) {
                // A colour key replaces the setup colour instead of combining with it.
                p.color[size_t(st.slot)] = lerpColor(a.rgba, c.rgba, f);
            });
        }
    }
    p.world.resize(local.size());
    // Relies on parents standing before their children: p.world of the parent must already be
    // filled in when the child is reached.
    for (size_t i = 0; i < local.size(); ++i) {
        const Bone& b = local[i];
        const Affine l = Affine::local(b.x, b.y, b.rotation, b.scaleX, b.scaleY);
        p.world[i] = b.parent < 0 ? l : p.world[size_t(b.parent)] * l;
    }
    p.attachment.resize(s.slots.size());
    // Names become attachments only now, after the animation has had its say; an unknown name
    // leaves the slot with a null pointer, which bounds and drawPose skip.
    for (size_t i = 0; i < s.slots.size(); ++i) p.attachment[i] = findAttachment(s, skin, int(i), names[i]);
    return p;
}

Box bounds(const Skeleton& s, const PoseState& p) {
    Box box;
    for (size_t i = 0; i < s.slots.size(); ++i) {
        const Attachment* a = p.attachment[i];
        if (!a) continue;
        const Affine m =
            p.world[size_t(s.slots[i].bone)] * Affine::local(a->x, a->y, a->rotation, a->scaleX, a->scaleY);
        // Measures the four corners of each attachment's nominal rectangle after all transforms; a
        // width of 10 puts them at -5 and 5. Clear pixels inside the picture count as well.
        for (int cx = -1; cx <= 1; cx += 2)
            for (int cy = -1; cy <= 1; cy += 2) {
                double x, y;
                m.apply(cx * a->width / 2, cy * a->height / 2, x, y);
                box.minX = std::min(box.minX, x);
                box.maxX = std::max(box.maxX, x);
                box.minY = std::min(box.minY, y);
                box.maxY = std::max(box.maxY, y);
            }
    }
    return box;
}

void fitHeight(Skeleton& s, double height, bool centreX, const std::string& skin) {
    // Measures the setup pose only, so an animation may still reach outside the fitted height.
    Box b = bounds(s, evaluate(s, skin, nullptr, 0));
    if (b.height() <= 0) throw std::runtime_error("fitHeight: empty setup pose");
    scaleSkeleton(s, height / b.height());
    // Scaling changes every position, so the box has to be measured again before the shift is
    // worked out.
    b = bounds(s, evaluate(s, skin, nullptr, 0));
    // Moving the root carries all other bones with it. If the box starts at -10, the root goes up
    // by 10 and the lowest edge sits on 0.
    s.bones[0].y -= b.minY;
    if (centreX) s.bones[0].x -= (b.minX + b.maxX) / 2;
}

void boneWorld(const Skeleton& s, const PoseState& p, const std::string& bone, double& x, double& y) {
    const int b = s.bone(bone);
    // Gives the bone's origin only, and an unknown name is an error instead of a silent zero.
    if (b < 0) throw std::runtime_error("no bone " + bone);
    x = p.world[size_t(b)].tx;
    y = p.world[size_t(b)].ty;
}

// ---------------------------------------------------------------- pictures

Surface renderPart(const Part& part, double pxPerNominal, double) {
    // Rounds up so the part is not cut off, then adds the margin on both sides: 10.2 units at 2
    // pixels each give 21 + 2 = 23 pixels.
    const int w = std::max(1, int(std::ceil(part.w * pxPerNominal))) + 2 * kMargin;
    const int h = std::max(1, int(std::ceil(part.h * pxPerNominal))) + 2 * kMargin;
    Surface surf(w, h);
    {
        Cairo cr(surf);
        // Puts the origin in the middle and turns y upwards, the space in which the painters draw.
        cairo_translate(cr, w / 2.0, h / 2.0);
        cairo_scale(cr, pxPerNominal, -pxPerNominal);
        // The third value is the size of one pixel in nominal units, 0.25 at 4 pixels per unit.
        PartCtx pc{part.w, part.h, 1.0 / pxPerNominal};
        // A part without a painter yields a clear picture of the right size.
        if (part.paint) part.paint(cr, pc);
    }
    // Flips the finished pixels, so painters need not know about mirroring.
    return part.flipX ? surf.flippedX() : surf;
}

void drawPose(cairo_t* cr, const Skeleton& s, const PoseState& p,
              const std::map<std::string, Surface>& pictures, const Affine& view) {
    // Walks the slots in order, which is also the order from back to front.
    for (size_t i = 0; i < s.slots.size(); ++i) {
        const Attachment* a = p.attachment[i];
        if (!a) continue;
        auto it = pictures.find(a->path);
        // Slots whose picture was not supplied are left out without an error.
        if (it == pictures.end()) continue;
        const Affine m = view * p.world[size_t(s.slots[i].bone)] *
                         Affine::local(a->x, a->y, a->rotation, a->scaleX, a->scaleY);
        cairo_save(cr);
        // cairo takes its matrix column by column, which matches the order a, b, c, d, tx, ty.
        cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
        cairo_transform(cr, &cm);
        const Surface& img = it->second;
        // Moves to the attachment's top left corner and turns y down again, because pictures are
        // stored from the top. The scale stretches the picture to the nominal size whatever its
        // pixel density.
        cairo_translate(cr, -a->width / 2, a->height / 2);
        cairo_scale(cr, a->width / img.width(), -a->height / img.height());
        cairo_set_source_surface(cr, img.get(), 0, 0);
        if (s.slots[i].additive) cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        // Only the low byte of the slot colour, its alpha, is used here; the other channels do not
        // tint the picture.
        cairo_paint_with_alpha(cr, (p.color[i] & 255) / 255.0);
        cairo_restore(cr);
    }
}

// ---------------------------------------------------------------- writing

namespace {

using JW = rapidjson::Writer<rapidjson::StringBuffer>;

void num(JW& w, const char* k, double v) {
    w.Key(k);
    // Values within 1e-9 of a whole number are written without a fraction, so 3.0 appears as 3.
    // They must fit an int.
    if (std::abs(v - std::round(v)) < 1e-9)
        w.Int(int(std::lround(v)));
    else
        w.Double(v);
}

void curve(JW& w, const Curve& c) {
    // Linear is the unwritten case: a key without a curve entry is linear.
    if (c.kind == Curve::Linear) return;
    w.Key("curve");
    if (c.kind == Curve::Stepped) {
        w.String("stepped");
        return;
    }
    w.StartArray();
    for (double v : c.c) w.Double(v);
    w.EndArray();
}

// Writes the document in one pass in the skeleton's own order, so the same skeleton always gives
// the same text. The writer checks nothing about meaning, so indices of bones and slots must be
// valid here.
std::string skeletonJson(const Skeleton& s, const Box& box) {
    rapidjson::StringBuffer sb;
    JW w(sb);
    w.SetMaxDecimalPlaces(3);
    w.StartObject();
    w.Key("skeleton");
    w.StartObject();
    num(w, "version", 1);
    num(w, "width", std::round(box.width() * 100) / 100);
    num(w, "height", std::round(box.height() * 100) / 100);
    w.Key("images");
    w.String("./");
    w.EndObject();

    w.Key("bones");
    w.StartArray();
    for (auto& b : s.bones) {
        w.StartObject();
        w.Key("name");
        w.String(b.name.c_str());
        // Every bone but the root gets its full transform. The root has only its position written,
        // and only when something such as fitHeight has moved it.
        if (b.parent >= 0) {
            w.Key("parent");
            w.String(s.bones[size_t(b.parent)].name.c_str());
            num(w, "x", b.x);
            num(w, "y", b.y);
            num(w, "rotation", b.rotation);
            num(w, "scaleX", b.scaleX);
            num(w, "scaleY", b.scaleY);
            num(w, "length", b.length);
        } else if (b.x != 0 || b.y != 0) {
            num(w, "x", b.x);
            num(w, "y", b.y);
        }
        w.EndObject();
    }
    w.EndArray();

    w.Key("slots");
    w.StartArray();
    for (auto& sl : s.slots) {
        w.StartObject();
        w.Key("name");
        w.String(sl.name.c_str());
        w.Key("bone");
        w.String(s.bones[size_t(sl.bone)].name.c_str());
        if (!sl.attachment.empty()) {
            w.Key("attachment");
            w.String(sl.attachment.c_str());
        }
        w.Key("color");
        w.String(hex8(sl.color).c_str());
        w.Key("blend");
        w.String(sl.additive ? "additive" : "normal");
        w.EndObject();
    }
    w.EndArray();

    w.Key("skins");
    w.StartObject();
    for (auto& sk : s.skins) {
        w.Key(sk.name.c_str());
        w.StartObject();
        // Entries are stored in the order they were attached, so going through them slot by slot
        // gathers each slot's attachments under a single key.
        for (size_t si = 0; si < s.slots.size(); ++si) {
            bool any = false;
            for (auto& [i, a] : sk.entries) {
                if (i != int(si)) continue;
                // The slot's object is opened at its first match, so slots with no attachment in
                // this skin leave no empty object behind.
                if (!any) {
                    w.Key(s.slots[si].name.c_str());
                    w.StartObject();
                    any = true;
                }
                w.Key(a.name.c_str());
                w.StartObject();
                w.Key("path");
                w.String(a.path.c_str());
                num(w, "x", a.x);
                num(w, "y", a.y);
                num(w, "rotation", a.rotation);
                if (a.scaleX != 1) num(w, "scaleX", a.scaleX);
                if (a.scaleY != 1) num(w, "scaleY", a.scaleY);
                num(w, "width", a.width);
                num(w, "height", a.height);
                w.EndObject();
            }
            if (any) w.EndObject();
        }
        w.EndObject();
    }
    w.EndObject();

    w.Key("animations");
    w.StartObject();
    for (auto& an : s.animations) {
        w.Key(an.name.c_str());
        w.StartObject();
        if (!an.bones.empty()) {
            w.Key("bones");
            w.StartObject();
            for (auto& tl : an.bones) {
                w.Key(s.bones[size_t(tl.bone)].name.c_str());
                w.StartObject();
                if (!tl.rotate.empty()) {
                    w.Key("rotate");
                    w.StartArray();
                    for (auto& k : tl.rotate) {
                        w.StartObject();
                        num(w, "time", k.t);
                        num(w, "angle", k.v);
                        curve(w, k.curve);
                        w.EndObject();
                    }
                    w.EndArray();
                }
                // Translation and scale have the same kind of key and differ only in their label,
                // so one loop writes both.
                for (auto [label, keys] :
                     {std::pair{"translate", &tl.translate}, std::pair{"scale", &tl.scale}}) {
                    if (keys->empty()) continue;
                    w.Key(label);
                    w.StartArray();
                    for (auto& k : *keys) {
                        w.StartObject();
                        num(w, "time", k.t);
                        num(w, "x", k.x);
                        num(w, "y", k.y);
                        curve(w, k.curve);
                        w.EndObject();
                    }
                    w.EndArray();
                }
                w.EndObject();
            }
            w.EndObject();
        }
        if (!an.slots.empty()) {
            w.Key("slots");
            w.StartObject();
            for (auto& st : an.slots) {
                w.Key(s.slots[size_t(st.slot)].name.c_str());
                w.StartObject();
                if (!st.attachment.empty()) {
                    w.Key("attachment");
                    w.StartArray();
                    for (auto& k : st.attachment) {
                        w.StartObject();
                        num(w, "time", k.t);
                        w.Key("name");
                        // An empty name means the slot is cleared at this time, which is written
                        // as null.
                        if (k.name.empty())
                            w.Null();
                        else
                            w.String(k.name.c_str());
                        w.EndObject();
                    }
                    w.EndArray();
                }
                if (!st.color.empty()) {
                    w.Key("color");
                    w.StartArray();
                    for (auto& k : st.color) {
                        w.StartObject();
                        num(w, "time", k.t);
                        w.Key("color");
                        w.String(hex8(k.rgba).c_str());
                        curve(w, k.curve);
                        w.EndObject();
                    }
                    w.EndArray();
                }
                w.EndObject();
            }
            w.EndObject();
        }
        w.EndObject();
    }
    w.EndObject();
    w.EndObject();
    return sb.GetString();
}

void checkWritten(const Context& ctx, const std::string& stem, const std::string& json,
                  const std::set<std::string>& regions, const std::vector<std::string>& pages,
                  const SkeletonRequirements& req, const Box& box) {
    const std::string file = stem + ".json";
    // Every failed check throws with the file name in front, so fail never returns to its caller.
    auto fail = [&](const std::string& what) { throw std::runtime_error(file + ": " + what); };
    rapidjson::Document d;
    // Reads back the text itself, so the checks cover what was really written and not the skeleton
    // in memory.
    d.Parse(json.c_str(), json.size());
    if (d.HasParseError() || !d.IsObject()) fail("does not parse");
    std::set<std::string> bones, anims, skins;
    for (auto& b : d["bones"].GetArray()) bones.insert(b["name"].GetString());
    for (auto& m : d["animations"].GetObject()) anims.insert(m.name.GetString());
    for (auto& m : d["skins"].GetObject()) {
        skins.insert(m.name.GetString());
        // Each attachment in each skin must name a region that was placed in the atlas.
        for (auto& slot : m.value.GetObject())
            for (auto& att : slot.value.GetObject())
                if (!regions.count(att.value["path"].GetString()))
                    fail(std::string("attachment ") + att.name.GetString() + " has no atlas region");
    }
    for (auto& n : req.animations)
        if (!anims.count(n)) fail("animation \"" + n + "\" missing");
    for (auto& n : req.bones)
        if (!bones.count(n)) fail("bone \"" + n + "\" missing");
    for (auto& n : req.skins)
        if (!skins.count(n)) fail("skin \"" + n + "\" missing");
    if (!skins.count("default")) fail("skin \"default\" missing");
    for (auto& p : pages)
        if (!std::filesystem::exists(ctx.outDir / p)) fail("page picture " + p + " not written");
    // Allows 3 percent either way, so a required height of 100 accepts 97 to 103. A requirement of
    // 0 skips the check.
    if (req.boxHeight > 0 && std::abs(box.height() - req.boxHeight) > 0.03 * req.boxHeight)
        fail("setup box height " + std::to_string(box.height()) + ", expected " +
             std::to_string(req.boxHeight));
    // The bottom edge may be off by 2 percent of the height. minX + maxX is twice the centre's
    // offset, so the centre may stray by 15 percent of the width: up to 15 units when the box is
    // 100 wide.
    if (req.originAtFeet &&
        (std::abs(box.minY) > 0.02 * box.height() || std::abs(box.minX + box.maxX) > 0.3 * box.width()))
        fail("origin is not at the bottom centre");
}

}  // namespace

WrittenSkeleton writeSkeleton(const Context& ctx, const std::string& stem, const Skeleton& src,
                              double density, const SkeletonRequirements& req) {
    Skeleton s = src;
    // Pixel scale per part: the largest use of it at `density`.
    std::map<std::string, double> pxPerNominal;
    for (auto& sk : s.skins)
        for (auto& [si, a] : sk.entries) {
            const Part& p = s.parts.at(a.path);
            // The resolution follows the largest use, so no attachment is stretched beyond its
            // pixels: at density 2, a part 50 wide shown 100 wide is drawn at 4 pixels per unit.
            const double k = density * std::max(a.width / p.w, a.height / p.h);
            // A path seen for the first time starts at 0 in the map. Parts that no skin uses never
            // enter it and are neither drawn nor packed.
            pxPerNominal[a.path] = std::max(pxPerNominal[a.path], k);
        }
    std::vector<std::string> names;
    std::vector<Surface> pics;              // the kept box of each part's picture
    std::vector<PixelBox> kept;             // where it sat inside the full picture
    std::vector<std::pair<int, int>> full;  // the full picture's size
    std::vector<PackRect> rects;
    // The map gives the paths in sorted order, which keeps the output repeatable. The five lists
    // filled here share one index per part.
    for (auto& [path, k] : pxPerNominal) {
        names.push_back(path);
        const Surface whole = renderPart(s.parts.at(path), k);
        // Only the non-clear pixels and a clear border go on the page; the
        // atlas's orig/offset put them back where they sat in the full picture.
        kept.push_back(opaqueBox(whole, 1));
        full.push_back({whole.width(), whole.height()});
        pics.push_back(cropTo(whole, kept.back()));
        rects.push_back({kept.back().w, kept.back().h});
    }
    // Attachments keep their nominal size (so boxes stay exact); the picture's
    // transparent margin maps inside it.
    auto pages = packTight(rects, 2048, 2);
    const std::string base = std::filesystem::path(stem).filename().string();
    const std::string dir = std::filesystem::path(stem).parent_path().string();
    std::ostringstream atlas;
    std::vector<std::string> pageFiles;
    std::set<std::string> regionNames;
    for (size_t pg = 0; pg < pages.size(); ++pg) {
        // The first page takes the plain name and later ones count from 2: hero.png, hero2.png,
        // hero3.png for a stem ending in hero.
        const std::string pageName = base + (pg ? std::to_string(pg + 1) : "") + ".png";
        Surface page(pages[pg].w, pages[pg].h);
        {
            Cairo cr(page);
            for (size_t i = 0; i < rects.size(); ++i) {
                if (rects[i].page != int(pg)) continue;
                cairo_set_source_surface(cr, pics[i].get(), rects[i].x, rects[i].y);
                cairo_paint(cr);
            }
        }
        // Without a folder in the stem no slash is added, which would otherwise turn the path into
        // an absolute one.
        const std::string rel = (dir.empty() ? "" : dir + "/") + pageName;
        ctx.writeFile(rel, page.encodePng());
        pageFiles.push_back(rel);
        // A blank line separates one page's block from the next.
        if (pg) atlas << "\n";
        atlas << pageName << "\nsize: " << pages[pg].w << "," << pages[pg].h
              << "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
        for (size_t i = 0; i < rects.size(); ++i) {
            if (rects[i].page != int(pg)) continue;
            // The atlas measures offset from the bottom left while kept counts from the top: a
            // full height of 50 with a box at y = 5 and 30 high gives 50 - 5 - 30 = 15.
            atlas << names[i] << "\n  rotate: false\n  xy: " << rects[i].x << ", " << rects[i].y
                  << "\n  size: " << rects[i].w << ", " << rects[i].h << "\n  orig: " << full[i].first << ", "
                  << full[i].second << "\n  offset: " << kept[i].x << ", "
                  << full[i].second - kept[i].y - kept[i].h << "\n  index: -1\n";
            regionNames.insert(names[i]);
        }
    }
    // The box comes from the setup pose in the default skin, and serves the JSON header, the
    // checks and the caller alike.
    const Box box = bounds(s, evaluate(s, "default", nullptr, 0));
    const std::string json = skeletonJson(s, box);
    ctx.writeFile(stem + ".atlas", atlas.str());
    ctx.writeFile(stem + ".json", json);
    // Runs after the files are written because it looks for the page pictures on disk; when it
    // throws, the files are left there.
    checkWritten(ctx, stem, json, regionNames, pageFiles, req, box);
    return {box, int(pages.size())};
}

}  // namespace assetgen
