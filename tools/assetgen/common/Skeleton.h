#pragma once
// Skeleton model shared by every character and effect generator, with
//  - builders (bones, slots, skins, parts = painted region pictures),
//  - AnimBuilder: animations written as a list of key poses,
//  - transforms (fitHeight, mirrorX) applied before writing,
//  - a pose evaluator (setup pose or any animation time; bounding box exactly
//    as the engine computes it; cairo rendering for contact sheets),
//  - writeSkeleton(): paints the parts, packs them into STEM.png pages, writes
//    STEM.atlas and STEM.json (see the skeleton format notes) and re-reads the
//    JSON to check the names the game looks up.
//
// Conventions: skeleton space is y up, angles in degrees counter-clockwise.
// A Part is painted in a y-up space centred on the part, in the part's own
// nominal units (w × h); the painter gets the size of one pixel in those units
// so outlines can be given in pixels. The picture is stored upright: its top
// row is the attachment's +y edge.
#include <cairo.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/assetgen/Generator.h"
#include "tools/assetgen/common/Paint.h"

namespace assetgen {

struct PartCtx {
    double w = 0, h = 0;  // nominal size
    double px = 1;        // one pixel in nominal units
};
using PartPainter = std::function<void(cairo_t*, const PartCtx&)>;

struct Part {
    std::string path;
    double w = 0, h = 0;
    PartPainter paint;
    bool flipX = false;
};

struct Bone {
    std::string name;
    int parent = -1;
    double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, length = 0;
};

struct Slot {
    std::string name;
    int bone = 0;
    std::string attachment;  // setup attachment, empty = none
    unsigned color = 0xffffffffu;
    bool additive = false;
};

struct Attachment {
    std::string name, path;
    double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
};

struct Skin {
    std::string name;
    std::vector<std::pair<int, Attachment>> entries;  // slot index, attachment
};

struct Curve {
    enum Kind { Linear, Stepped, Bezier } kind = Linear;
    double c[4] = {0, 0, 1, 1};
    static Curve linear() { return {}; }
    static Curve stepped() { return {Stepped, {0, 0, 1, 1}}; }
    static Curve ease() { return {Bezier, {0.25, 0, 0.75, 1}}; }
    static Curve easeOut() { return {Bezier, {0.1, 0.6, 0.4, 1}}; }
    static Curve easeIn() { return {Bezier, {0.6, 0, 0.9, 0.4}}; }
    double apply(double u) const;
};

struct Key1 {
    double t, v;
    Curve curve;
};
struct Key2 {
    double t, x, y;
    Curve curve;
};
struct AttachKey {
    double t;
    std::string name;
};  // empty = none
struct ColorKey {
    double t;
    unsigned rgba;
    Curve curve;
};

struct BoneTimeline {
    int bone = 0;
    std::vector<Key1> rotate;
    std::vector<Key2> translate, scale;
};
struct SlotTimeline {
    int slot = 0;
    std::vector<AttachKey> attachment;
    std::vector<ColorKey> color;
};
struct Animation {
    std::string name;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    double duration() const;
};

struct Skeleton {
    std::vector<Bone> bones;
    std::vector<Slot> slots;
    std::vector<Skin> skins;
    std::vector<Animation> animations;
    std::map<std::string, Part> parts;  // by region path

    Skeleton();  // creates "root" and the "default" skin
    int addBone(const std::string& name, const std::string& parent, double x, double y, double rotation = 0,
                double length = 0);
    int bone(const std::string& name) const;  // -1 if absent
    int slot(const std::string& name) const;  // -1 if absent
    int addSlot(const std::string& name, const std::string& bone, const std::string& setupAttachment = "",
                unsigned color = 0xffffffffu, bool additive = false);
    Skin& skin(const std::string& name);  // created on first use
    const Skin* findSkin(const std::string& name) const;
    void addPart(const std::string& path, double w, double h, PartPainter paint);
    // Attachment named `name` showing part `path` (default: the name) in `skin`.
    Attachment& attach(const std::string& skin, const std::string& slot, const std::string& name,
                       const std::string& path, double x, double y, double rotation = 0);
    const Animation* findAnimation(const std::string& name) const;
    Animation& animation(const std::string& name);  // replaced if it exists
};

// Key poses: per bone, a rotation offset, translate offset and scale factors.
struct BK {
    double r = 0, x = 0, y = 0, sx = 1, sy = 1;
    unsigned mask = 0;  // 1 rotate, 2 translate, 4 scale
    BK operator+(const BK& o) const;
};
inline BK R(double deg) {
    BK k;
    k.r = deg;
    k.mask = 1;
    return k;
}
inline BK T(double x, double y) {
    BK k;
    k.x = x;
    k.y = y;
    k.mask = 2;
    return k;
}
inline BK S(double sx, double sy) {
    BK k;
    k.sx = sx;
    k.sy = sy;
    k.mask = 4;
    return k;
}
inline BK S(double s) {
    return S(s, s);
}
using Pose = std::map<std::string, BK>;
Pose operator+(Pose a, const Pose& b);  // b's entries combine with a's

class AnimBuilder {
public:
    AnimBuilder(Skeleton& s, std::string name) : s_(s), name_(std::move(name)) {}
    // A key pose at time t; channels of bones the animation keys elsewhere but
    // not here return to the setup value at this key.
    AnimBuilder& key(double t, const Pose& pose, Curve curve = Curve::ease());
    // Slot colour key ("*" = every slot) and attachment key (empty name = hide).
    AnimBuilder& color(const std::string& slot, double t, unsigned rgba, Curve curve = Curve::linear());
    AnimBuilder& attach(const std::string& slot, double t, const std::string& name);
    void done();  // writes the animation into the skeleton

private:
    Skeleton& s_;
    std::string name_;
    std::vector<std::tuple<double, Pose, Curve>> keys_;
    std::map<std::string, std::vector<ColorKey>> colors_;
    std::map<std::string, std::vector<AttachKey>> attaches_;
};

// Transforms of the whole skeleton.
void scaleSkeleton(Skeleton& s, double k);  // every length
void mirrorX(Skeleton& s);                  // faces the other way (pictures flipped too)

// Pose evaluation.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx, y' = b x + d y + ty
    Affine operator*(const Affine& o) const;
    void apply(double x, double y, double& ox, double& oy) const {
        ox = a * x + c * y + tx;
        oy = b * x + d * y + ty;
    }
    static Affine local(double x, double y, double rotDeg, double sx, double sy);
};
struct Box {
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    bool empty() const { return minX > maxX; }
    double width() const { return empty() ? 0 : maxX - minX; }
    double height() const { return empty() ? 0 : maxY - minY; }
};
struct PoseState {
    std::vector<Affine> world;                  // per bone
    std::vector<const Attachment*> attachment;  // per slot, null = none
    std::vector<unsigned> color;                // per slot
};
// anim may be null (setup pose). Time is clamped to the animation's span.
PoseState evaluate(const Skeleton& s, const std::string& skin, const Animation* anim, double t);
Box bounds(const Skeleton& s, const PoseState& p);
// Scales the skeleton so its setup-pose box is `height` tall and moves it so
// the box bottom is at y = 0; horizontally the box is centred when centreX.
void fitHeight(Skeleton& s, double height, bool centreX, const std::string& skin = "default");
// Bone world position in skeleton space.
void boneWorld(const Skeleton& s, const PoseState& p, const std::string& bone, double& x, double& y);

// Renders parts (used by the writer and the contact sheet): pixel density in
// pixels per skeleton unit.
Surface renderPart(const Part& part, double unitsToPx, double attachmentScale = 1);
// Draws the pose with cairo; `view` maps skeleton space to the target (y flip included).
void drawPose(cairo_t* cr, const Skeleton& s, const PoseState& p,
              const std::map<std::string, Surface>& pictures, const Affine& view);

// What the game looks up in a skeleton; checked after writing.
struct SkeletonRequirements {
    std::vector<std::string> animations, bones, skins;
    double boxHeight = 0;       // expected setup-pose box height (0 = unchecked), 3 % tolerance
    bool originAtFeet = false;  // box bottom at y = 0, centred
};

struct WrittenSkeleton {
    Box setupBox;
    int pages = 0;
};

// Writes STEM.json, STEM.atlas and page pictures (STEM.png, STEM2.png, ...)
// with `density` pixels per skeleton unit. Throws std::runtime_error naming
// the file and the missing name when a requirement fails.
WrittenSkeleton writeSkeleton(const Context& ctx, const std::string& stem, const Skeleton& s, double density,
                              const SkeletonRequirements& req);

}  // namespace assetgen
