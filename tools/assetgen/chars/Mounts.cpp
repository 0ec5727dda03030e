// The eagle mount with its six skins (no rider, or one hero on its back), the
// main-menu hero previews and the menu's "!" badge.
#include <cmath>

#include "tools/assetgen/chars/Catalog.h"

namespace assetgen {

namespace {

const Color kInk = Color::hex(0x1c1820);

// A whole figure in one pose painted as a single picture: used for riders.
struct Figure {
    Skeleton skel;
    PoseState pose;
    // Bounds of this pose in the figure's own space; the painter and the seat offset both work
    // from its centre.
    Box box;
};

// Writes the ride animation into a fresh hero skeleton, looks it up again by the same name and
// freezes it at time 0 with the default skin. The bounds are taken last because they depend on
// that pose, not on the standing one.
Figure riderFigure(int hero) {
    Figure f;
    f.skel = heroSkeleton(hero);
    motion::ride(f.skel, "ride");
    f.pose = evaluate(f.skel, "default", f.skel.findAnimation("ride"), 0);
    f.box = bounds(f.skel, f.pose);
    return f;
}

// The closure shares ownership of the figure, so the skeleton and pose stay alive for as long as
// the painter is stored in a part, after the loop that made them has ended.
PartPainter figurePainter(std::shared_ptr<const Figure> f) {
    return [f](cairo_t* cr, const PartCtx& pc) {
        std::map<std::string, Surface> pics;
        for (auto& [path, part] : f->skel.parts) pics[path] = renderPart(part, 1.0 / pc.px);
        Affine view;
        // Parts are painted around their own centre, so the figure is shifted by minus its box
        // centre: a box from -30 to 50 in x gives a shift of -10.
        view.tx = -(f->box.minX + f->box.maxX) / 2;
        view.ty = -(f->box.minY + f->box.maxY) / 2;
        drawPose(cr, f->skel, f->pose, pics, view);
    };
}

// The outline follows the leading edge to the far end, then returns as a zigzag of feather tips.
// The outer flag selects six feather steps instead of five and a lower far end.
PartPainter wing(Color c, bool outer) {
    // Along +x from the joint; feathers trail below.
    return [=](cairo_t* cr, const PartCtx& pc) {
        const double L = pc.w / 2 - pc.px * 3, h = pc.h / 2 - pc.px * 3;
        cairo_new_path(cr);
        cairo_move_to(cr, -L, h * 0.5);
        cairo_curve_to(cr, -L * 0.2, h * 0.9, L * 0.5, h * 0.8, L, h * (outer ? 0.1 : 0.5));
        const int n = outer ? 6 : 5;
        for (int i = 0; i <= n; ++i) {
            // Steps from L at i = 0 back to -L at i = n. Each step adds a tip and then a notch
            // 0.35 h higher, which gives the serrated edge.
            const double x = L - i * 2 * L / n;
            // Outer feathers go from -0.9 h at the far end to -0.4 h near the joint; inner ones
            // stay at -0.7 h. 0.5 * i is already a double, so dividing by n does not truncate.
            const double y = -h * (outer ? 0.9 - 0.5 * i / n : 0.7);
            cairo_line_to(cr, x + L / n * 0.5, y);
            cairo_line_to(cr, x - L / n * 0.3, y + h * 0.35);
        }
        cairo_close_path(cr);
        fillOutlined(cr, c, kInk, pc.px * 2.5, h, -h, 0.25);
        for (int i = 1; i < n; ++i) {
            const double x = L - i * 2 * L / n;
            cairo_new_path(cr);
            cairo_move_to(cr, x + L / n * 0.2, -h * 0.4);
            cairo_line_to(cr, x + L / n * 0.5, h * 0.3);
            setColor(cr, c.shade(0.65));
            cairo_set_line_width(cr, pc.px * 1.6);
            cairo_stroke(cr);
        }
    };
}

// Bones come first because slots hang on them by name. Sprites are then added from far to near:
// far wing, tail, legs, body, rider slot, head and near wing, so moving a call changes what
// overlaps what.
Skeleton eagle() {
    Skeleton s;
    const Color brown = Color::hex(0x8a5a34), light = Color::hex(0xe8d8b8), gold = Color::hex(0xf0b830);
    s.addBone("body", "root", 0, 70);
    s.addBone("neck", "body", 55, 14, 20);
    s.addBone("head", "neck", 26, 0, -20);
    s.addBone("tail", "body", -60, 4, 185);
    s.addBone("wingB", "body", 12, 26, 120, 80);
    s.addBone("wingB2", "wingB", 80, 0, -20, 90);
    s.addBone("wingF", "body", 2, 22, 130, 80);
    s.addBone("wingF2", "wingF", 80, 0, -25, 90);
    // Turned by -90, so the +x direction in the leg painter points down.
    s.addBone("legs", "body", 10, -30, -90);
    s.addBone("rider", "body", -6, 28);
    // The 110-wide picture is centred 50 along the bone and so covers -5 to 105, which overlaps
    // the joint by 5. The inner picture covers -8 to 92 on its own bone and runs past the elbow at
    // 80, hiding the seam.
    fx::sprite(s, "wingB2", "wingB2", "cd/wingB2", 110, 60, wing(brown.shade(0.75), true), 50, -6);
    fx::sprite(s, "wingB", "wingB", "cd/wingB", 100, 56, wing(brown.shade(0.78), false), 42, -4);
    fx::sprite(
        s, "tail", "tail", "cd/tail", 70, 44,
        [=](cairo_t* cr, const PartCtx& pc) {
            cairo_new_path(cr);
            cairo_move_to(cr, -30, 6);
            cairo_line_to(cr, 30, 18);
            cairo_line_to(cr, 24, 4);
            cairo_line_to(cr, 32, 0);
            cairo_line_to(cr, 24, -6);
            cairo_line_to(cr, 30, -18);
            cairo_line_to(cr, -30, -6);
            cairo_close_path(cr);
            fillOutlined(cr, brown.shade(0.9), kInk, pc.px * 2.5, 18, -18);
        },
        28, 0);
    fx::sprite(
        s, "legs", "legs", "cd/legs", 34, 30,
        [=](cairo_t* cr, const PartCtx& pc) {
            for (int k = -1; k <= 1; k += 2) {
                cairo_new_path(cr);
                capsule(cr, -10, k * 5, 8, k * 6, 3.5, 3);
                fillOutlined(cr, gold, kInk, pc.px * 2, 6, -6);
                for (int t = -1; t <= 1; ++t) {
                    cairo_new_path(cr);
                    cairo_move_to(cr, 8, k * 6);
                    cairo_line_to(cr, 14, k * 6 + t * 3.5);
                    setColor(cr, kInk);
                    cairo_set_line_width(cr, 1.8);
                    cairo_stroke(cr);
                }
            }
        },
        8, 0);
    fx::sprite(s, "body", "body", "cd/body", 136, 74, [=](cairo_t* cr, const PartCtx& pc) {
        cairo_new_path(cr);
        ellipse(cr, 0, 0, 64, 33);
        fillOutlined(cr, brown, kInk, pc.px * 2.5, 33, -33, 0.25);
        cairo_new_path(cr);
        ellipse(cr, 14, -10, 40, 18);
        setColor(cr, light.alpha(0.9));
        cairo_fill(cr);
        for (int i = 0; i < 4; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, -30 + i * 14, 8, 7, M_PI * 1.1, M_PI * 1.9);
            setColor(cr, brown.shade(0.7));
            cairo_set_line_width(cr, pc.px * 1.6);
            cairo_stroke(cr);
        }
    });
    // Saddle blanket: the default rider attachment; hero skins replace it with saddle and hero.
    s.addPart("cd/saddle", 60, 22, [=](cairo_t* cr, const PartCtx& pc) {
        roundedRect(cr, -27, -8, 54, 16, 6);
        fillOutlined(cr, Color::hex(0xb02a2a), kInk, pc.px * 2.2, 8, -8);
        cairo_new_path(cr);
        roundedRect(cr, -27, -3, 54, 4, 2);
        setColor(cr, gold);
        cairo_fill(cr);
    });
    s.addSlot("rider", "rider", "rider");
    s.attach("default", "rider", "rider", "cd/saddle", 0, 0);
    fx::sprite(
        s, "head", "head", "cd/head", 60, 50,
        [=](cairo_t* cr, const PartCtx& pc) {
            // The beak is painted before the head, whose ellipse reaches x = 14 and covers the
            // beak's root at x = 10.
            cairo_new_path(cr);  // hooked beak
            cairo_move_to(cr, 10, 6);
            cairo_curve_to(cr, 24, 8, 30, 0, 27, -10);
            cairo_curve_to(cr, 24, -4, 18, -3, 10, -5);
            cairo_close_path(cr);
            fillOutlined(cr, gold, kInk, pc.px * 2.2, 8, -10, 0.3);
            cairo_new_path(cr);
            ellipse(cr, -2, 2, 16, 14);
            fillOutlined(cr, light, kInk, pc.px * 2.5, 16, -12, 0.2);
            cairo_new_path(cr);  // crest
            cairo_move_to(cr, -12, 10);
            cairo_line_to(cr, -26, 16);
            cairo_line_to(cr, -14, 4);
            cairo_line_to(cr, -26, 2);
            cairo_line_to(cr, -13, -2);
            cairo_close_path(cr);
            fillOutlined(cr, light.shade(0.9), kInk, pc.px * 2, 16, -2);
            cairo_new_path(cr);
            cairo_arc(cr, 4, 5, 3.2, 0, 2 * M_PI);
            fillFlat(cr, Color::hex(0xffd020), kInk, pc.px * 1.5);
            cairo_new_path(cr);
            cairo_arc(cr, 4.8, 5, 1.4, 0, 2 * M_PI);
            setColor(cr, kInk);
            cairo_fill(cr);
        },
        6, 2);
    fx::sprite(s, "wingF", "wingF", "cd/wingF", 100, 56, wing(brown.tint(0.08), false), 42, -4);
    fx::sprite(s, "wingF2", "wingF2", "cd/wingF2", 110, 60, wing(brown.tint(0.1), true), 50, -6);
    // Skins: "Free" keeps the saddle; each hero skin seats that hero.
    s.skin("Free");
    // The skin names come from kHeroNames, while addMenu lists the required skins as literals, so
    // a renamed hero must be changed in both places.
    for (int h = 0; h < 5; ++h) {
        auto fig = std::make_shared<const Figure>(riderFigure(h));
        const double scale = 0.95;  // riders read clearly on the big bird
        const std::string path = std::string("cd/rider_") + kHeroNames[h];
        const double w = fig->box.width() * scale, hgt = fig->box.height() * scale;
        s.addPart(path, w, hgt, [fig, scale](cairo_t* cr, const PartCtx& pc) {
            cairo_scale(cr, scale, scale);
            // The canvas is already scaled by 0.95, so the context is divided by it to keep
            // outlines at their intended width: a px of 0.5 becomes 0.526 and is drawn as 0.5
            // again.
            PartCtx inner{pc.w / scale, pc.h / scale, pc.px / scale};
            figurePainter(fig)(cr, inner);
        });
        // Seat: the hip sits on the saddle.
        double hx = 0, hy = 0;
        boneWorld(fig->skel, fig->pose, "hip", hx, hy);
        const double cx = (fig->box.minX + fig->box.maxX) / 2, cy = (fig->box.minY + fig->box.maxY) / 2;
        // The part is centred on the box, so the offset from hip to box centre brings the hip onto
        // the rider bone, and 6 raises it. With cy = 50 and hy = 40 the part sits at 10 * 0.95 + 6
        // = 15.5.
        s.attach(kHeroNames[h], "rider", "rider", path, (cx - hx) * scale, (cy - hy) * scale + 6);
    }
    AnimBuilder b(s, "fly");
    const double d = 0.6;
    // One wing beat as five amounts. The far wing moves 0.9 as much as the near one, and the
    // rider, a child of body, takes back 0.3 of the body's rise: a body shift of 8 gives the rider
    // -2.4, a net 5.6.
    auto beat = [](double w, double w2, double body, double head, double tail) {
        return Pose{{"wingF", R(w)},         {"wingB", R(w * 0.9)},       {"wingF2", R(w2)},
                    {"wingB2", R(w2 * 0.9)}, {"body", T(0, body)},        {"head", R(head)},
                    {"tail", R(tail)},       {"rider", T(0, -body * 0.3)}};
    };
    b.key(0, beat(0, 0, 0, 0, 0));
    b.key(d * 0.45, beat(-95, 30, 8, -4, 6), Curve::easeIn());
    b.key(d * 0.6, beat(-100, 10, 6, -3, 4));
    // Repeats the pose of time 0, so the loop joins without a jump.
    b.key(d, beat(0, 0, 0, 0, 0));
    b.done();
    return s;
}

// "idle" is filled by motion::stance, not by motion::idle; the two names here are the ones addMenu
// requires.
Skeleton preview(int hero) {
    Skeleton s = heroSkeleton(hero);
    motion::appear(s, "appear", 0.8);
    motion::stance(s, "idle", 1.2);
    return s;
}

}  // namespace

void addMenu(std::vector<Product>& out) {
    {
        Product p;
        p.stem = "Animation/ChimDieu/ChimDieu";
        p.group = "mount";
        p.pointsPerUnit = 400.0 / 2048;
        p.build = [] {
            Skeleton s = eagle();
            fitHeight(s, 640, true);
            return s;
        };
        p.req.animations = {"fly"};
        p.req.skins = {"Free", "DuongQua", "CoLong", "HoangDung", "HoangDuocSu", "QuachTinh"};
        p.req.originAtFeet = true;
        p.action = "fly";
        p.sheetSkin = "DuongQua";
        out.push_back(std::move(p));
    }
    // Used for output paths, in the order of the hero indexes. The second entry differs from the
    // mount's "CoLong" skin, so the two lists are not interchangeable.
    const char* previewNames[5] = {"DuongQua", "CoCo", "HoangDung", "HoangDuocSu", "QuachTinh"};
    const double fraction[5] = {0.7, 0.6, 0.65, 0.6, 0.75};
    for (int h = 0; h < 5; ++h) {
        Product p;
        const std::string n = previewNames[h];
        p.stem = "UI/UI_main_menu/Preview" + n + "/s_" + n;
        p.group = "menu";
        // The two 400s cancel, leaving the fraction: hero 0 gets 0.7, which turns the 400-unit
        // height into 280 points.
        p.pointsPerUnit = 400 * fraction[h] / 400;
        // h is captured by value because build can run after the loop variable is gone.
        p.build = [h] {
            Skeleton s = preview(h);
            fitHeight(s, 400, true);
            return s;
        };
        p.req.animations = {"appear", "idle"};
        p.req.boxHeight = 400;
        p.req.originAtFeet = true;
        p.action = "idle";
        out.push_back(std::move(p));
    }
    {
        Product p;
        p.stem = "UI/UI_main_menu/noti/noti";
        p.group = "menu";
        p.pointsPerUnit = 0.4;
        p.build = [] {
            Skeleton s;
            s.addBone("badge", "root", 0, 0);
            fx::sprite(s, "badge", "badge", "noti/badge", 60, 60, [](cairo_t* cr, const PartCtx& pc) {
                const double r = pc.w / 2 - pc.px * 3;
                cairo_new_path(cr);
                cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
                fillOutlined(cr, Color::hex(0xe83028), Color::hex(0xffffff), pc.px * 4, r, -r, 0.3);
                text(cr, "!", 0, 0, r * 1.4, Color::hex(0xffffff), Color::hex(0x801010), pc.px * 2, true);
            });
            AnimBuilder(s, "idle")
                .key(0, {{"badge", S(1)}})
                .key(0.4, {{"badge", S(1.15)}})
                .key(0.8, {{"badge", S(1)}})
                .done();
            // The hop and the shrinking shake end by 0.6; the last two keys name no bone and
            // stretch the clip to 1.2.
            AnimBuilder(s, "idle2")
                .key(0, {})
                .key(0.15, {{"badge", T(0, 10) + R(-12)}})
                .key(0.3, {{"badge", R(12)}})
                .key(0.45, {{"badge", R(-6)}})
                .key(0.6, {})
                .key(1.2, {})
                .done();
            return s;
        };
        p.req.animations = {"idle", "idle2"};
        p.action = "idle2";
        out.push_back(std::move(p));
    }
}

}  // namespace assetgen
