// Regular enemies: soldiers and martial artists on the humanoid rig, the
// wooden dummy, boulder, bee nest and traps on small custom rigs, and the
// enemy projectiles. Everything faces left (built facing right, then mirrored).
#include <cmath>

#include "tools/assetgen/chars/Catalog.h"
#include "tools/assetgen/common/Random.h"

namespace assetgen {

namespace {

// Shared outline colour; the ink helper passes it for the props and the arrow, and the larger
// shapes pass it to fillOutlined themselves.
const Color kInk = Color::hex(0x1c1820);
const Color kWood = Color::hex(0xa8703c);
const Color kSteel = Color::hex(0xb8c2d0);

// ---------------------------------------------------------------- humanoids

struct Soldier {
    // Entries below fill this struct by position, so field order matters. Neighbouring fields of
    // one type, such as stem and group or ref and ppu, would still compile if swapped but give the
    // wrong name or scale.
    std::string stem, group = "enemy";
    // Height in skeleton units. soldierProduct fits the figure to it and also declares it as the
    // required box height, so the two stay in step.
    double ref;
    // Computed as wanted height over ref. H / 4.5 / 401 gives about 0.222, so a figure 401 units
    // tall comes out near 88.9 points.
    double ppu;  // points per unit at H = 400
    HumanStyle style;
    // When set, the name is both added to the rig and listed as a required bone.
    std::string launchBone;  // empty: none
    std::vector<std::string> anims;
    // Known values are throw, shoot, thrust and chop. Anything else, a misspelling included, falls
    // through to slash. It has no effect on "attack1" or "attack2".
    std::string attack = "slash";  // move used for "attack"
    // Name of an animation, not of a move; the entries below pick one from their own anims list.
    std::string action = "attack";
};

// Turns the list of animation names into motion calls on the humanoid rig. A name with no branch
// adds nothing here, yet soldierProduct still lists it as required, so a new name needs its own
// branch.
void soldierMoves(Skeleton& s, const Soldier& d) {
    for (const std::string& a : d.anims) {
        if (a == "idle")
            motion::idle(s, a, 1.1);
        else if (a == "idle2")
            motion::stance(s, a, 0.8);
        else if (a == "waiting")
            motion::alert(s, a, 0.6);
        else if (a == "die")
            motion::die(s, a, 0.9, true);
        else if (a == "injured-red")
            motion::hurt(s, a, 0.5);
        else if (a == "run")
            motion::run(s, a, 0.5);
        else if (a == "attack1")
            motion::shoot(s, a, 0, 0.8);
        else if (a == "attack2")
            motion::shoot(s, a, 35, 0.8);
        else if (a == "attack") {
            // The one name whose motion depends on the weapon: the same "attack" can be a throw, a
            // level shot, a thrust, a chop or a slash.
            if (d.attack == "throw")
                motion::throwing(s, a, 0.6, 0.3);
            else if (d.attack == "shoot")
                motion::shoot(s, a, 0, 0.8);
            else if (d.attack == "thrust")
                motion::thrust(s, a, 0.6);
            else if (d.attack == "chop")
                motion::chop(s, a, 0.6);
            else
                motion::slash(s, a, 0.55);
        }
    }
}

// The style builders set only what differs from HumanStyle's defaults. The prefix is passed in so
// that two soldiers sharing a look can still have separate names for their art.
HumanStyle taoist(const std::string& prefix, unsigned robe) {
    HumanStyle st;
    st.prefix = prefix;
    st.hairStyle = Hair::TaoistCap;
    st.robe = Color::hex(robe);
    st.trim = Color::hex(0xf0f0f0);
    st.belt = Color::hex(0x303848);
    st.pants = Color::hex(0x3a4050);
    st.trim = Color::hex(0x2a3040);
    st.weapon = Weapon::Sword;
    st.weaponLen = 40;
    return st;
}

// Shared look for a ranged and a close-combat variant; the weapon picks between them. The slimmer
// torso and limbs are set here, while a caller may still override a colour afterwards.
HumanStyle redMaiden(const std::string& prefix, Weapon w) {
    HumanStyle st;
    st.prefix = prefix;
    st.female = true;
    st.hairStyle = Hair::Bun;
    st.robe = Color::hex(0xd03a5c);
    st.trim = Color::hex(0xffd0dc);
    st.belt = Color::hex(0x5a1a2e);
    st.pants = Color::hex(0x7a2034);
    st.accent = Color::hex(0xf4c040);
    st.hair = Color::hex(0x1a1418);
    st.skin = Color::hex(0xf6d6bc);
    st.weapon = w;
    // A whisk is 34 long and any other weapon gets 12, which suits the darts.
    st.weaponLen = w == Weapon::Whisk ? 34 : 12;
    st.torsoW = 19;
    st.limbW = 6.8;
    return st;
}

HumanStyle prince(const std::string& prefix, unsigned robe) {
    HumanStyle st;
    st.prefix = prefix;
    st.hairStyle = Hair::FurHat;
    st.robe = Color::hex(robe);
    st.trim = Color::hex(0xf0c040);
    st.belt = Color::hex(0x2a1a30);
    st.pants = Color::hex(0x2e2438);
    st.weapon = Weapon::Fan;
    st.weaponLen = 19;
    st.weaponAngle = 80;
    return st;
}

// A heavier build than the other styles: wider torso, thicker limbs, a larger head and no robe
// skirt.
HumanStyle monk(const std::string& prefix, unsigned robe) {
    HumanStyle st;
    st.prefix = prefix;
    st.hairStyle = Hair::Bald;
    st.robe = Color::hex(robe);
    st.trim = Color::hex(0xf0c040);
    st.belt = Color::hex(0xf0c040);
    st.pants = Color::hex(0x5a2a1a);
    st.skin = Color::hex(0xc88a5a);
    st.weapon = Weapon::Pestle;
    st.weaponLen = 42;
    st.torsoW = 28;
    st.torsoLen = 29;
    st.limbW = 10;
    st.headR = 13;
    st.fists = true;
    st.robeSkirt = false;
    return st;
}

HumanStyle trooper(const std::string& prefix, unsigned robe, Weapon w) {
    HumanStyle st;
    st.prefix = prefix;
    st.hairStyle = Hair::Helmet;
    st.armor = true;
    st.robe = Color::hex(robe);
    st.metal = Color::hex(0xa8b0bc);
    st.trim = Color::hex(0xd8b060);
    st.accent = Color::hex(0xc02a20);
    st.pants = Color::hex(0x302a26);
    st.belt = Color::hex(0x2a2018);
    st.weapon = w;
    // Spear and bow have their own length and angle; any other weapon, such as the whip, falls to
    // 46 long at 60 degrees. A new weapon takes those values unless it gets a case in both lines.
    st.weaponLen = w == Weapon::Spear ? 64 : w == Weapon::Bow ? 36 : 46;
    st.weaponAngle = w == Weapon::Spear ? 80 : w == Weapon::Bow ? 90 : 60;
    return st;
}

// Packs a soldier into a product: a build callback that makes the skeleton on demand, and the
// requirements that the result has to meet. Both come from the same Soldier, so names and sizes
// cannot drift apart.
Product soldierProduct(const Soldier& d) {
    Product p;
    p.stem = d.stem;
    p.group = d.group;
    p.pointsPerUnit = d.ppu;
    // Captures d by copy because the callback outlives this call, and some callers pass a
    // temporary Soldier.
    p.build = [d] {
        Skeleton s = buildHumanoid(d.style);
        // Hangs off the front hand, so it follows the throwing or shooting arm. It is added before
        // the mirror so that it flips with the rest of the rig.
        if (!d.launchBone.empty()) s.addBone(d.launchBone, "handF", 3, 0);
        // Moves are authored for the right-facing rig, so they go on before mirrorX. The height
        // fit comes last and measures the finished figure.
        soldierMoves(s, d);
        mirrorX(s);
        fitHeight(s, d.ref, true);
        return s;
    };
    p.req.animations = d.anims;
    // Same condition as in the callback: a bone is required only if it was added.
    if (!d.launchBone.empty()) p.req.bones = {d.launchBone};
    p.req.boxHeight = d.ref;
    p.req.originAtFeet = true;
    p.action = d.action;
    return p;
}

// ---------------------------------------------------------------- props

// Outlined shape helper: path already built.
void ink(cairo_t* cr, const PartCtx& pc, const Color& c, double y0, double y1, double px = 2.2) {
    // Outline width is given as a multiple of pc.px. y0 is the upper edge and y1 the lower one,
    // since y points up in these drawings; callers pass the larger value first, as in 5, -5.
    fillOutlined(cr, c, kInk, pc.px * px, y0, y1);
}

// Rig for the wooden dummy. The head and arms are children of the post, so tilting the post
// carries them along, while the base stays on the root and does not move.
Skeleton dummy() {
    Skeleton s;
    // Turned 90 degrees, so the bone's x axis points up and its children are placed by height
    // along it: head at 70, arms at 52.
    s.addBone("post", "root", 0, 0, 90, 70);
    s.addBone("head", "post", 70, 0, 0, 20);
    // Angles add to the post's 90: this arm ends at 180 degrees and points left, the other at 0
    // and points right.
    s.addBone("armL", "post", 52, 0, 90, 26);
    s.addBone("armR", "post", 52, 0, -90, 26);
    s.addBone("base", "root", 0, 0);
    fx::sprite(
        s, "base", "base", "mn/base", 44, 12,
        [](cairo_t* cr, const PartCtx& pc) {
            roundedRect(cr, -21, -5, 42, 10, 3);
            ink(cr, pc, kWood.shade(0.75), 5, -5);
        },
        0, 5);
    // Returns a painter for a wooden stick centred on the origin and slightly thinner at one end.
    // The inner lambda copies len and r because they are gone once stick returns.
    auto stick = [](double len, double r) {
        return [len, r](cairo_t* cr, const PartCtx& pc) {
            capsule(cr, -len / 2, 0, len / 2, 0, r, r * 0.9);
            ink(cr, pc, kWood, r, -r);
            // Grain marks start 6 units in and stop 3 short of the far end. A length of 28 gives x
            // = -8, 1 and 10; a length of 72 gives seven marks.
            for (double x = -len / 2 + 6; x < len / 2 - 3; x += 9) {
                cairo_new_path(cr);
                cairo_move_to(cr, x, -r * 0.6);
                cairo_line_to(cr, x + 3, r * 0.5);
                setColor(cr, kWood.shade(0.6));
                cairo_set_line_width(cr, pc.px * 1.5);
                cairo_stroke(cr);
            }
        };
    };
    // The art is centred, so it is shifted along the bone to bring one end to the joint: half of
    // 28 is 14, less 1 of overlap. The post uses 36, exactly half of its 72.
    fx::sprite(s, "armL", "armL", "mn/armL", 30, 9, stick(28, 3.8), 13, 0);
    fx::sprite(s, "post", "post", "mn/post", 74, 14, stick(72, 6), 36, 0);
    fx::sprite(s, "armR", "armR", "mn/armR", 30, 9, stick(28, 3.8), 13, 0);
    // The head bone inherits the post's 90 degrees; the -90 on the sprite cancels that, so the
    // face is drawn upright, 9 units up from the joint.
    fx::sprite(
        s, "head", "head", "mn/head", 26, 24,
        [](cairo_t* cr, const PartCtx& pc) {
            roundedRect(cr, -11, -10, 22, 20, 6);
            ink(cr, pc, Color::hex(0xd8b070), 10, -10);
            // straw band and painted target
            cairo_new_path(cr);
            roundedRect(cr, -11.5, -3, 23, 4, 1.5);
            ink(cr, pc, Color::hex(0xe8d080), 1, -3, 1.5);
            cairo_new_path(cr);
            cairo_arc(cr, 0, 4.5, 3, 0, 2 * M_PI);
            fillFlat(cr, Color::hex(0xc03020), kInk, pc.px * 1.4);
        },
        9, 0, -90);
    return s;
}

// Adds the two animations to the rig from dummy(). Poses are offsets from the setup pose, so an
// empty pose returns to rest.
void dummyMoves(Skeleton& s) {
    // The head and arms turn against the post to look loosely joined. The first and last keys are
    // both the rest pose, so a repeat shows no jump.
    AnimBuilder(s, "idle")
        .key(0, {})
        .key(0.5, {{"post", R(3)}, {"head", R(-3)}, {"armL", R(4)}, {"armR", R(-4)}})
        .key(1.0, {{"post", R(-2)}, {"head", R(2)}, {"armL", R(-3)}, {"armR", R(3)}})
        .key(1.4, {})
        .done();
    // The post tips by -88 from its 90 degrees and ends almost flat at 2, while the head and arms
    // fly off. Their offsets are relative to the falling post, not to the ground. The white colour
    // key at 0.45 holds the pieces opaque until then; without it the fade would start at 0.
    AnimBuilder(s, "broken")
        .key(0, {}, Curve::easeOut())
        .key(0.12, {{"post", R(-12)}, {"head", T(0, 4)}, {"armL", R(20)}, {"armR", R(-20)}})
        .key(0.45,
             {{"post", R(-70) + T(-6, 0)},
              {"head", T(14, 20) + R(-120)},
              {"armL", T(-8, 10) + R(60)},
              {"armR", T(8, -12) + R(-90)}},
             Curve::easeIn())
        .key(0.7, {{"post", R(-88) + T(-10, 0)},
                   {"head", T(26, -40) + R(-170)},
                   {"armL", T(-20, -30) + R(100)},
                   {"armR", T(16, -46) + R(-150)}})
        .color("*", 0, 0xffffffff)
        .color("*", 0.45, 0xffffffff)
        .color("*", 0.7, 0xffffff00)
        .done();
}

// Rig for the boulder. Chips and moss hang on the rock bone but have bones of their own, so they
// can scatter when it breaks.
Skeleton boulder() {
    Skeleton s;
    s.addBone("rock", "root", 0, 0);
    s.addBone("chipL", "rock", -14, 18);
    s.addBone("chipR", "rock", 14, 26);
    s.addBone("moss", "rock", 0, 36);
    // Makes a painter for one stone. The seed picks its shape and k its shade, so one routine
    // draws both the rock and the two chips.
    auto stone = [](unsigned seed, double k) {
        return [seed, k](cairo_t* cr, const PartCtx& pc) {
            // Created anew on each draw from a fixed seed, so a stone looks the same whenever it
            // is painted. Numbers are taken in sequence; an extra rng call would change the
            // corners or cracks after it.
            Rng rng(seed);
            // Leaves a margin of three pc.px so the outline is not cut off at the edge of the
            // part.
            const double rx = pc.w / 2 - pc.px * 3, ry = pc.h / 2 - pc.px * 3;
            cairo_new_path(cr);
            for (int i = 0; i < 9; ++i) {
                // Nine corners 40 degrees apart, each pulled in to between 86 and 100 percent of
                // the radius. After cairo_new_path the first cairo_line_to acts as a move, so no
                // separate start point is needed.
                const double a = i * 2 * M_PI / 9;
                const double f = rng.range(0.86, 1.0);
                cairo_line_to(cr, rx * f * std::cos(a), ry * f * std::sin(a));
            }
            cairo_close_path(cr);
            fillOutlined(cr, Color::hex(0x8a8a94).shade(k), kInk, pc.px * 2.4, ry, -ry, 0.3);
            for (int i = 0; i < 3; ++i) {
                cairo_new_path(cr);
                const double x = rng.range(-0.5, 0.5) * rx, y = rng.range(-0.4, 0.4) * ry;
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x + rng.range(-0.3, 0.3) * rx, y - 0.25 * ry);
                setColor(cr, kInk.alpha(0.45));
                cairo_set_line_width(cr, pc.px * 1.6);
                cairo_stroke(cr);
            }
        };
    };
    // Raised by 25, half its height of 50, so the rock rests on the root and squashes towards the
    // ground when its bone is scaled.
    fx::sprite(s, "rock", "rock", "tnb/rock", 62, 50, stone(11, 1), 0, 25);
    fx::sprite(s, "chipL", "chipL", "tnb/chipL", 30, 26, stone(12, 0.9), 0, 0);
    fx::sprite(s, "chipR", "chipR", "tnb/chipR", 26, 22, stone(13, 0.95), 0, 0);
    fx::sprite(
        s, "moss", "moss", "tnb/moss", 40, 14,
        [](cairo_t* cr, const PartCtx& pc) {
            cairo_new_path(cr);
            cairo_move_to(cr, -18, -4);
            // Seven points 6 apart from x = -18 to 18, with heights going 1, 5, 1, 5, 1, 5, 1,
            // which makes three tufts over a flat lower edge.
            for (int i = 0; i <= 6; ++i) cairo_line_to(cr, -18 + i * 6, (i % 2) ? 5 : 1);
            cairo_line_to(cr, 18, -4);
            cairo_close_path(cr);
            ink(cr, pc, Color::hex(0x5aa040), 5, -4, 1.6);
        },
        0, 0);
    return s;
}

// Idle moves only the moss. On death the rock bulges briefly, then flattens while the pieces
// spread; the fade waits until 0.5 so that the break is seen first.
void boulderMoves(Skeleton& s) {
    AnimBuilder(s, "idle").key(0, {}).key(0.8, {{"moss", S(1.05, 1.15)}}).key(1.6, {}).done();
    AnimBuilder(s, "die")
        .key(0, {}, Curve::easeOut())
        .key(0.1, {{"rock", S(1.08, 0.92)}})
        .key(0.5,
             {{"rock", S(0.6, 0.35)},
              {"chipL", T(-30, 10) + R(60)},
              {"chipR", T(30, 4) + R(-70)},
              {"moss", T(0, -20) + R(20)}},
             Curve::easeIn())
        .key(0.8, {{"rock", S(0.4, 0.2)},
                   {"chipL", T(-44, -20) + R(120)},
                   {"chipR", T(44, -24) + R(-140)},
                   {"moss", T(0, -34) + R(40)}})
        .color("*", 0.5, 0xffffffff)
        .color("*", 0.8, 0xffffff00)
        .done();
}

// Rig for the hanging nest and its bees. The rope bone starts at height 100 and points down, so x
// on the rope and nest means distance downwards: the nest bone hangs at height 80.
Skeleton beeNest() {
    Skeleton s;
    s.addBone("rope", "root", 0, 100, -90, 20);
    s.addBone("nest", "rope", 20, 0, 0, 50);
    for (int i = 0; i < 3; ++i) {
        // Each bee sits on the end of an orbit bone, 36 units from a hub near the middle of the
        // nest, so turning the orbit flies it in a circle. The hubs start 120 degrees apart, and
        // the bee's own 90 degrees points it along a counterclockwise path.
        const std::string o = "orbit" + std::to_string(i), b = "bee" + std::to_string(i);
        s.addBone(o, "nest", 28, 0, i * 120.0);
        s.addBone(b, o, 36, 0, 90);
    }
    fx::sprite(
        s, "rope", "rope", "to/rope", 22, 5,
        [](cairo_t* cr, const PartCtx& pc) {
            cairo_move_to(cr, -10, 0);
            cairo_line_to(cr, 10, 0);
            setColor(cr, Color::hex(0x6a4a2a));
            cairo_set_line_width(cr, 2.6);
            cairo_stroke(cr);
            (void)pc;
        },
        10, 0);
    fx::sprite(
        s, "nest", "nest", "to/nest", 56, 48,
        [](cairo_t* cr, const PartCtx& pc) {
            // paper nest: stacked bands, hole at the bottom
            cairo_new_path(cr);
            ellipse(cr, 0, 0, 25, 21);
            fillOutlined(cr, Color::hex(0xd8a850), kInk, pc.px * 2.4, 21, -21, 0.3);
            // Bands shorten away from the middle to follow the oval: the centre one reaches 19
            // either way, the outer two only 15.
            for (int i = -2; i <= 2; ++i) {
                cairo_new_path(cr);
                cairo_move_to(cr, i * 8 - 2, -19 + std::abs(i) * 2.0);
                cairo_curve_to(cr, i * 9, -6, i * 9, 6, i * 8 - 2, 19 - std::abs(i) * 2.0);
                setColor(cr, Color::hex(0x8a6024, 0.7));
                cairo_set_line_width(cr, pc.px * 1.6);
                cairo_stroke(cr);
            }
            cairo_new_path(cr);
            // Large x is the end away from the rope, which is the bottom once the nest hangs.
            ellipse(cr, 20, 0, 4, 5);
            setColor(cr, Color::hex(0x3a2410));
            cairo_fill(cr);
        },
        24, 0);
    for (int i = 0; i < 3; ++i) {
        // Slot and bone differ for each bee, but the three share one art path, so a bee that
        // should look different would need a path of its own.
        const std::string b = "bee" + std::to_string(i);
        fx::sprite(
            s, b, b, "to/bee", 14, 12,
            [](cairo_t* cr, const PartCtx& pc) {
                cairo_new_path(cr);
                ellipse(cr, 1, 3.2, 3.2, 2.6);
                fillFlat(cr, Color::hex(0xe8f4ff, 0.85), kInk, pc.px * 1.2);
                cairo_new_path(cr);
                ellipse(cr, 0, -1, 5.5, 3.6);
                fillOutlined(cr, Color::hex(0xf8c820), kInk, pc.px * 1.6, 3.6, -3.6);
                // k takes -1 and 1, giving two stripes at x = -1.6 and 1.6.
                for (int k = -1; k <= 1; k += 2) {
                    cairo_new_path(cr);
                    cairo_move_to(cr, k * 1.6, -4.4);
                    cairo_line_to(cr, k * 1.6, 2.4);
                    setColor(cr, kInk);
                    cairo_set_line_width(cr, 1.3);
                    cairo_stroke(cr);
                }
            },
            0, 0, 0);
    }
    return s;
}

// The three animations for the nest. The bees move through their orbit bones when idle and through
// their own bones when they attack or scatter.
void beeMoves(Skeleton& s) {
    auto orbit = [&](double t, double turn) {
        // The nest sways by up to 5 degrees in time with the circling: turns of 0, 90, 180, 270
        // and 360 give 0, 5, 0, -5 and 0.
        Pose p{{"nest", R(std::sin(turn * M_PI / 180) * 5)}};
        for (int i = 0; i < 3; ++i) p["orbit" + std::to_string(i)] = R(turn);
        return p;
    };
    AnimBuilder idle(s, "idle");
    // Five keys a quarter turn and a quarter second apart make one full circle in a second. Linear
    // curves keep the speed even, and 360 degrees matches the starting pose, so the loop has no
    // visible seam.
    for (int k = 0; k <= 4; ++k) idle.key(k * 0.25, orbit(k * 0.25, k * 90.0), Curve::linear());
    idle.done();
    // Offsets are in the orbit's frame, where negative x points at the hub: bee0 goes from 36 to
    // 16 units away while growing by 30 percent, then returns.
    AnimBuilder atk(s, "attack");
    atk.key(0, {})
        .key(0.2, {{"bee0", T(-20, 0) + S(1.3)}, {"bee1", T(-16, 6)}, {"bee2", T(-18, -6)}})
        .key(0.5, {});
    atk.done();
    // The rope drops 60 units with the nest still attached, while the bees are thrown off their
    // circles. The fade covers the second half only.
    AnimBuilder(s, "die")
        .key(0, {}, Curve::easeIn())
        .key(0.2, {{"rope", R(8)}, {"nest", R(-10)}})
        .key(0.6, {{"rope", T(0, -60) + R(30)},
                   {"nest", R(-40)},
                   {"bee0", T(30, 30)},
                   {"bee1", T(-30, 40)},
                   {"bee2", T(10, 50)}})
        .color("*", 0.3, 0xffffffff)
        .color("*", 0.6, 0xffffff00)
        .done();
}

// Shared by two traps that differ in spike count and base. The prefix keeps their art apart, since
// the same part names are drawn at different sizes.
Skeleton spikes(const std::string& pre, int count, bool plate) {
    Skeleton s;
    s.addBone("base", "root", 0, 0);
    // Set at half the thickness of the base, 6 of 12 or 4 of 8, so the feet of the spikes are sunk
    // into it.
    s.addBone("spikes", "base", 0, plate ? 6 : 4);
    // The sprite is lifted 16, half of a spike's 32, so the feet lie on the bone. Scaling the bone
    // in y then makes the spikes rise and sink from their feet instead of shrinking about the
    // middle.
    fx::sprite(
        s, "spikes", "spikes", pre + "/spikes", 12.0 * count + 4, 34,
        [count](cairo_t* cr, const PartCtx& pc) {
            for (int i = 0; i < count; ++i) {
                // Centres the row with a spacing of 12: four spikes stand at -18, -6, 6 and 18,
                // three at -12, 0 and 12.
                const double x = (i - (count - 1) / 2.0) * 12;
                cairo_new_path(cr);
                cairo_move_to(cr, x - 5.5, -16);
                cairo_line_to(cr, x, 16);
                cairo_line_to(cr, x + 5.5, -16);
                cairo_close_path(cr);
                fillOutlined(cr, kSteel, kInk, pc.px * 2, 16, -16, 0.4);
                cairo_new_path(cr);
                cairo_move_to(cr, x - 1, 10);
                cairo_line_to(cr, x - 3, -12);
                setColor(cr, Color::hex(0xffffff, 0.6));
                cairo_set_line_width(cr, pc.px * 1.5);
                cairo_stroke(cr);
            }
        },
        0, 16);
    fx::sprite(
        s, "base", "base", pre + "/base", 12.0 * count + 12, plate ? 12 : 8,
        [plate](cairo_t* cr, const PartCtx& pc) {
            // The inset of two pc.px on each side leaves room for the outline.
            roundedRect(cr, -pc.w / 2 + pc.px * 2, -pc.h / 2 + pc.px * 2, pc.w - pc.px * 4, pc.h - pc.px * 4,
                        2);
            ink(cr, pc, plate ? Color::hex(0x6a5040) : Color::hex(0x5a5a66), pc.h / 2, -pc.h / 2);
            if (plate)
                for (double x = -pc.w / 2 + 6; x < pc.w / 2 - 4; x += 10) {
                    // Rivets 10 apart, starting 6 in from the left edge. With three spikes the
                    // plate is 48 wide, which gives x = -18, -8, 2 and 12.
                    cairo_new_path(cr);
                    cairo_arc(cr, x, 0, 1.3, 0, 2 * M_PI);
                    setColor(cr, kSteel);
                    cairo_fill(cr);
                }
        },
        0, plate ? 6 : 4);
    return s;
}

// A spring trap also gets "appear". The flag has to agree with the animation list given to prop,
// which names "appear" only for the spring version.
void spikeMoves(Skeleton& s, bool spring) {
    if (spring) {
        AnimBuilder(s, "appear")
            // cocked: spikes half down, still a hazard the body is measured on
            .key(0, {{"spikes", S(1, 0.4) + T(0, -2)}}, Curve::easeOut())
            .key(0.12, {{"spikes", S(1, 1.2)}})
            .key(0.22, {{"spikes", S(1, 0.95)}})
            .key(0.3, {})
            .done();
    }
    // The spring version dips by 4 percent, the fixed one by a barely visible 1 percent.
    AnimBuilder(s, "idle").key(0, {}).key(0.4, {{"spikes", S(1, spring ? 0.96 : 0.99)}}).key(0.8, {}).done();
    AnimBuilder(s, "die")
        .key(0, {}, Curve::easeIn())
        .key(0.4, {{"spikes", S(1, 0.2) + T(0, -4)}, {"base", S(1, 0.7)}})
        .color("*", 0, 0xffffffff)
        .color("*", 0.4, 0xffffff00)
        .done();
}

// Rig for the hinged board. It rests at 80 degrees, nearly upright, and turns about its lower end.
Skeleton springBoard() {
    Skeleton s;
    s.addBone("hinge", "root", -26, 6, 0);
    s.addBone("board", "hinge", 0, 0, 80, 60);
    s.addBone("base", "root", 0, 0);
    // The board art runs from -30 to 30, so a shift of 30 puts its end on the hinge.
    fx::sprite(
        s, "board", "board", "bc3/board", 64, 26,
        [](cairo_t* cr, const PartCtx& pc) {
            roundedRect(cr, -30, -5, 60, 10, 2);
            ink(cr, pc, kWood, 5, -5);
            for (int i = 0; i < 5; ++i) {  // spikes on the face
                // Five spikes 12 apart, from x = -24 to 24, standing on the upper edge of the
                // plank.
                const double x = -24 + i * 12;
                cairo_new_path(cr);
                cairo_move_to(cr, x - 4, 4);
                cairo_line_to(cr, x, 12);
                cairo_line_to(cr, x + 4, 4);
                cairo_close_path(cr);
                fillOutlined(cr, kSteel, kInk, pc.px * 1.8, 12, 4, 0.4);
            }
        },
        30, 0);
    fx::sprite(
        s, "base", "base", "bc3/base", 66, 14,
        [](cairo_t* cr, const PartCtx& pc) {
            roundedRect(cr, -31, -5, 62, 10, 3);
            ink(cr, pc, Color::hex(0x5a4a3a), 5, -5);
            cairo_new_path(cr);
            // The pin is drawn at the x of the hinge bone, -26; move both together or the board
            // will seem to turn about nothing.
            cairo_arc(cr, -26, 0, 4, 0, 2 * M_PI);
            fillFlat(cr, kSteel, kInk, pc.px * 1.5);
        },
        0, 5);
    return s;
}

// Angles are offsets from the resting 80 degrees, so each key is easiest to read as a sum.
void springBoardMoves(Skeleton& s) {
    // Starts at 80 - 64 = 16 degrees, almost flat, swings past rest to 88, falls back to 76 and
    // settles at 80.
    AnimBuilder(s, "appear")
        .key(0, {{"board", R(-64)}}, Curve::easeOut())  // cocked, not yet sprung
        .key(0.15, {{"board", R(8)}})
        .key(0.25, {{"board", R(-4)}})
        .key(0.32, {})
        .done();
    AnimBuilder(s, "idle").key(0, {}).key(0.35, {{"board", R(-2)}}).key(0.7, {}).done();
    // The board folds to 40 and then 0 degrees, lying flat as the fade ends.
    AnimBuilder(s, "die")
        .key(0, {}, Curve::easeIn())
        .key(0.25, {{"board", R(-40)}})
        .key(0.5, {{"board", R(-80)}, {"base", S(1, 0.7)}})
        .color("*", 0.2, 0xffffffff)
        .color("*", 0.5, 0xffffff00)
        .done();
}

// Packs a small custom rig into a product, as soldierProduct does for humanoids. make must return
// the skeleton with its animations already added: anims only states which names are required and
// creates none of them.
Product prop(const std::string& stem, double ref, double ppu, std::function<Skeleton()> make,
             std::vector<std::string> anims, std::string action) {
    Product p;
    p.stem = stem;
    p.group = "enemy";
    p.pointsPerUnit = ppu;
    // Copies make and ref so the callback still works after this call has returned.
    p.build = [make, ref] {
        Skeleton s = make();
        mirrorX(s);
        fitHeight(s, ref, true);
        return s;
    };
    p.req.animations = std::move(anims);
    p.req.boxHeight = ref;
    p.req.originAtFeet = true;
    p.action = std::move(action);
    return p;
}

// ---------------------------------------------------------------- projectiles

Product projectile(const std::string& stem, const std::string& anim, double height, double ppu,
                   std::function<void(Skeleton&)> make) {
    Product p;
    p.stem = stem;
    p.group = "projectile";
    p.pointsPerUnit = ppu;
    // There is no mirrorX here, so projectile art has to be drawn pointing left from the start.
    p.build = [make, height, anim] {
        Skeleton s;
        // Added before make runs, because the callbacks attach their sprites and bones to "body".
        s.addBone("body", "root", 0, 0);
        make(s);
        (void)anim;
        // Centres the box on the origin, unlike soldiers and props, which stand on it;
        // originAtFeet is therefore not requested below.
        fitCentred(s, height);
        return s;
    };
    // Must be the same name that make gives its animation; callers write it in both places.
    p.req.animations = {anim};
    p.req.boxHeight = height;
    p.action = anim;
    return p;
}

// Flying crescent used by two soldiers with different colours. Crescent and glow share the body
// bone, so one scale key moves both.
void swordWave(Skeleton& s, const std::string& pre, Color core, Color edge, const std::string& anim) {
    // Art points left: the crescent's bulge leads.
    fx::sprite(s, "glow", "body", pre + "/glow", 70, 90, fx::glowDisc(edge.alpha(0.55), edge.alpha(0)), 6, 0,
               0, true);
    fx::sprite(s, "wave", "body", pre + "/wave", 44, 96, fx::slashArc(core, edge, 150), 0, 0);
    // A 0.2 second pulse: the body gets 8 percent longer and 6 percent lower while the glow dims
    // to alpha a0, about 63 percent, then both return to the start so it can repeat.
    AnimBuilder(s, anim)
        .key(0, {{"body", S(1, 1)}}, Curve::linear())
        .key(0.1, {{"body", S(1.08, 0.94)}}, Curve::linear())
        .key(0.2, {{"body", S(1, 1)}}, Curve::linear())
        .color("glow", 0, 0xffffffff)
        .color("glow", 0.1, 0xffffffa0)
        .color("glow", 0.2, 0xffffffff)
        .done();
}

}  // namespace

// Puts the middle of the box, not its bottom, on the origin. The shift follows the fit because it
// is measured in fitted units: a height of 150 moves the root down by 75. bones[0] is taken to be
// the root, which a new Skeleton already has.
void fitCentred(Skeleton& s, double height, const std::string& skin) {
    fitHeight(s, height, true, skin);
    s.bones[0].y -= height / 2;
}

// Appends the enemies to the catalogue, with each projectile straight after the soldier that
// launches it. Whatever is already in out is kept.
void addEnemies(std::vector<Product>& out) {
    // Reference height in points. Sizes below are written as a share of it divided by the box
    // height: the dummy is 400 / 3.5, about 114 points, over 490 units.
    const double H = 400;
    const std::vector<std::string> basic = {"idle", "waiting", "attack", "die"};
    // The basic set plus a fighting stance, used by close-combat soldiers.
    const std::vector<std::string> melee = {"idle", "waiting", "attack", "idle2", "die"};

    out.push_back(prop(
        "Animation/Enemy_MocNhan/MocNhan", 490, H / 3.5 / 490,
        [] {
            Skeleton s = dummy();
            dummyMoves(s);
            return s;
        },
        {"idle", "broken"}, "broken"));

    // The ranged soldiers name a launch bone; close-combat ones leave it empty and get no
    // projectile.
    Soldier tc2{"Animation/Enemy_DeTuToanChan2/ToanChan2",
                "enemy",
                401,
                H / 4.5 / 401,
                taoist("tc2", 0xa4acbc),
                "b-hand",
                basic,
                "throw"};
    out.push_back(soldierProduct(tc2));
    // The same scale as the thrower, cut to 80 percent: 150 units come out about 26.6 points high.
    out.push_back(projectile(
        "Animation/Enemy_DeTuToanChan2/detu2slash", "animation", 150, H / 4.5 / 401 * 0.8,
        [](Skeleton& s) { swordWave(s, "dts", Color::hex(0xffffff), Color::hex(0x60b0ff), "animation"); }));

    Soldier hlb2{"Animation/Enemy_HongLangBa2/HLBa2",
                 "enemy",
                 401,
                 H / 4.5 / 401,
                 redMaiden("hlb2", Weapon::Darts),
                 "bone32",
                 {"idle", "waiting", "attack", "idle2", "die"},
                 "throw"};
    out.push_back(soldierProduct(hlb2));
    // Twice the thrower's scale, so a box of only 40 units still comes out about 17.7 points high.
    out.push_back(projectile(
        "Animation/Enemy_HongLangBa2/HLB2-amkhi", "attack", 40, H / 4.5 / 401 * 2, [](Skeleton& s) {
            // A bone of its own lets the star spin while the trail, attached to the body, keeps
            // pointing backwards.
            s.addBone("spin", "body", 0, 0);
            fx::sprite(
                s, "trail", "body", "amk/trail", 60, 16,
                [](cairo_t* cr, const PartCtx& pc) {
                    // Fades from nearly opaque at the left to clear at the right, behind the star
                    // as it flies left.
                    cairo_pattern_t* g = cairo_pattern_create_linear(-pc.w / 2, 0, pc.w / 2, 0);
                    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.6, 0.8, 0.9);
                    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.6, 0.8, 0);
                    cairo_set_source(cr, g);
                    ellipse(cr, 0, 0, pc.w / 2, pc.h / 2 * 0.6);
                    cairo_fill(cr);
                    // Releases our reference to the gradient; cairo_set_source holds its own, so
                    // the pattern stays valid for as long as the context needs it.
                    cairo_pattern_destroy(g);
                },
                18, 0, 0, true);
            fx::sprite(s, "star", "spin", "amk/star", 34, 34, [](cairo_t* cr, const PartCtx& pc) {
                star(cr, 0, 0, 4, 15, 4.5);
                fillOutlined(cr, Color::hex(0xd0d8e8), kInk, pc.px * 2, 15, -15, 0.4);
                cairo_new_path(cr);
                cairo_arc(cr, 0, 0, 3, 0, 2 * M_PI);
                fillFlat(cr, Color::hex(0xd03a5c), kInk, pc.px * 1.5);
            });
            AnimBuilder b(s, "attack");
            // Five keys from 0 to 360 degrees over 0.2 seconds, so a loop turns at five
            // revolutions a second without a jump.
            for (int k = 0; k <= 4; ++k) b.key(k * 0.05, {{"spin", R(90.0 * k)}}, Curve::linear());
            b.done();
        }));

    Soldier hd2{"Animation/Enemy_HoacDo2/HoacDo2", "enemy",  406,   H / 4.5 / 406,
                prince("hod2", 0x4a6ab0),          "bone22", basic, "throw"};
    out.push_back(soldierProduct(hd2));
    out.push_back(projectile(
        "Animation/Enemy_HoacDo2/HD2-amkhi", "animation", 120, H / 4.5 / 406,
        [](Skeleton& s) { swordWave(s, "hda", Color::hex(0xfff0ff), Color::hex(0xb060f0), "animation"); }));

    // "attack1" is a level shot and "attack2" one at 35 degrees. Plain "attack" uses the "shoot"
    // move, which is the same level shot as "attack1".
    Soldier lbc{"Animation/Enemy_LinhBanTen/LinhBanCung",
                "enemy",
                406,
                H * 0.25 / 406,
                trooper("lbc", 0x8a4a2a, Weapon::Bow),
                "bone17",
                {"idle", "waiting", "attack1", "attack2", "attack", "die"},
                "shoot"};
    // trooper() has no parameter for this, so it is set on the finished style. It has to happen
    // before soldierProduct, which copies the Soldier.
    lbc.style.quiver = true;
    lbc.action = "attack1";
    out.push_back(soldierProduct(lbc));
    out.push_back(
        projectile("Animation/Enemy_LinhBanTen/LBC-ten1", "animation", 24, H * 0.25 / 406, [](Skeleton& s) {
            // Placed on the line of the shaft, so scaling it in y flutters the feather evenly on
            // both sides and leaves the shaft still.
            s.addBone("feather", "body", 30, 0);
            fx::sprite(s, "shaft", "body", "arrow/shaft", 96, 12, [](cairo_t* cr, const PartCtx& pc) {
                // tip on the left
                roundedRect(cr, -36, -1.2, 80, 2.4, 1);
                ink(cr, pc, Color::hex(0x9a6a3a), 1.2, -1.2, 1.6);
                cairo_new_path(cr);
                cairo_move_to(cr, -47, 0);
                cairo_line_to(cr, -35, -5);
                cairo_line_to(cr, -37, 0);
                cairo_line_to(cr, -35, 5);
                cairo_close_path(cr);
                ink(cr, pc, kSteel, 5, -5, 1.6);
            });
            // The feather art starts at x = -8; the shift of 8 puts that point on its bone.
            fx::sprite(
                s, "feather", "feather", "arrow/feather", 20, 14,
                [](cairo_t* cr, const PartCtx& pc) {
                    // Two vanes, mirrored above and below the shaft by the sign of k.
                    for (int k = -1; k <= 1; k += 2) {
                        cairo_new_path(cr);
                        cairo_move_to(cr, -8, 0);
                        cairo_line_to(cr, 8, k * 6);
                        cairo_line_to(cr, 3, 0);
                        cairo_close_path(cr);
                        ink(cr, pc, Color::hex(0xf0f0f0), 6, -6, 1.4);
                    }
                },
                8, 0);
            AnimBuilder(s, "animation")
                .key(0, {{"feather", S(1, 1)}}, Curve::linear())
                .key(0.08, {{"feather", S(1, 0.8)}}, Curve::linear())
                .key(0.16, {{"feather", S(1, 1)}}, Curve::linear())
                .done();
        }));

    out.push_back(prop(
        "Animation/Enemy_TNB/TNB", 300, H / 3.5 / 300,
        [] {
            Skeleton s = boulder();
            boulderMoves(s);
            return s;
        },
        {"idle", "die"}, "die"));
    out.push_back(prop(
        "Animation/Enemy_ToOng/toong", 401, H / 4.5 / 401,
        [] {
            Skeleton s = beeNest();
            beeMoves(s);
            return s;
        },
        {"idle", "die", "attack"}, "idle"));
    // Four fixed spikes on a thin base: no "appear", so neither the moves nor the required list
    // has it.
    out.push_back(prop(
        "Animation/EnemyChong1/BayChong1", 200, H / 5 / 200,
        [] {
            Skeleton s = spikes("bc1", 4, false);
            spikeMoves(s, false);
            return s;
        },
        {"idle", "die"}, "die"));
    // Three spikes on the thick riveted plate. Here the spring flag is on, which supplies the
    // "appear" that the list asks for.
    out.push_back(prop(
        "Animation/EnemyChong2/BayChong2", 307.5, H * 0.25 / 307.5,
        [] {
            Skeleton s = spikes("bc2", 3, true);
            spikeMoves(s, true);
            return s;
        },
        {"appear", "idle", "die"}, "appear"));
    out.push_back(prop(
        "Animation/EnemyChong3/BayChong3", 410, H / 3 / 410,
        [] {
            Skeleton s = springBoard();
            springBoardMoves(s);
            return s;
        },
        {"appear", "idle", "die"}, "appear"));

    // Trailing fields are left out, so the attack is a slash and the action is "attack". The group
    // still has to be written because later fields follow it by position.
    out.push_back(soldierProduct({"Animation/Enemy_DeTuToanChan1/ToanChan1", "enemy", 401, H / 4.5 / 401,
                                  taoist("tc1", 0x5a6a8c), "", melee}));
    Soldier hlb1{"Animation/Enemy_HongLangBa/HLBa1", "enemy", 401,  H / 4.5 / 401,
                 redMaiden("hlb1", Weapon::Whisk),   "",      melee};
    // Only the robe is darkened; the rest of the look matches the dart thrower.
    hlb1.style.robe = Color::hex(0xb02a48);
    out.push_back(soldierProduct(hlb1));
    out.push_back(soldierProduct({"Animation/Enemy_HoacDo1/HoacDo1", "enemy", 406, H / 4.5 / 406,
                                  prince("hod1", 0x6a3a8a), "", melee}));
    // These two have no "waiting" or "idle2" but add a hurt reaction.
    const std::vector<std::string> brute = {"idle", "attack", "injured-red", "die"};
    out.push_back(soldierProduct({"Animation/Enemy_DatNhiBa/DatNhiBa1", "enemy", 406, H * 0.25 / 406,
                                  monk("dnb1", 0xb43222), "", brute, "chop"}));
    out.push_back(soldierProduct({"Animation/Enemy_DatNhiBa/DatNhiBa2", "enemy", 406, H * 0.25 / 406,
                                  monk("dnb2", 0x7a2a8a), "", brute, "chop"}));
    // Both defaults are replaced: the attack is a thrust to suit the spear, and the action is
    // "run".
    Soldier lcg{"Animation/Enemy_LinhCamGiao/LinhCamGiao",
                "enemy",
                406,
                H * 0.25 / 406,
                trooper("lcg", 0x4a5a3a, Weapon::Spear),
                "",
                {"idle", "attack", "die", "run"},
                "thrust",
                "run"};
    lcg.style.shield = true;
    out.push_back(soldierProduct(lcg));
    // The whip has no move of its own: it takes the default slash and trooper's fallback length
    // and angle.
    out.push_back(soldierProduct({"Animation/Enemy_LinhCamRoi/DoanKhacTay",
                                  "enemy",
                                  406,
                                  H * 0.25 / 406,
                                  trooper("lcr", 0x5a3a2a, Weapon::Whip),
                                  "",
                                  {"idle", "attack", "die"}}));
}

}  // namespace assetgen
