// The three boss skeletons (flying, facing left) and their slash projectiles.
#include <cmath>

#include "tools/assetgen/chars/Catalog.h"

namespace assetgen {

namespace {

// Height in skeleton units that fitHeight gives each boss. addBosses also divides by it for
// pointsPerUnit and asks for it as boxHeight, so the three uses must stay tied to one value: 400 /
// 3 / 560 is about 0.238 points per unit, which shows a boss about 133 points tall.
constexpr double kBossRef = 560;

// Sets the fields in which a boss departs from the HumanStyle defaults. A number other than 1 or 2
// falls through to the third look. bossSkeleton builds the cloud's part name from the prefix, but
// writes b3 out by hand for the parry part, so those two must agree.
HumanStyle bossStyle(int boss) {
    HumanStyle st;
    switch (boss) {
        case 1:  // general with a saber, crimson armour and a long cape
            st.prefix = "b1";
            st.hairStyle = Hair::Helmet;
            st.armor = true;
            st.cape = true;
            st.robe = Color::hex(0x9a1e28);
            st.metal = Color::hex(0xd8b860);
            st.accent = Color::hex(0x2a1a2a);
            st.trim = Color::hex(0xf0d070);
            st.pants = Color::hex(0x2a2026);
            st.beard = true;
            st.hair = Color::hex(0x2a1a14);
            st.weapon = Weapon::Saber;
            st.weaponLen = 50;
            st.torsoW = 25;
            st.limbW = 8.5;
            break;
        case 2:  // sorceress in pale violet with a horsetail whisk
            st.prefix = "b2";
            st.female = true;
            st.hairStyle = Hair::Long;
            st.robe = Color::hex(0xb8a0d8);
            st.trim = Color::hex(0x5a3a8a);
            st.pants = Color::hex(0x6a4a9a);
            st.belt = Color::hex(0x3a1a5a);
            st.accent = Color::hex(0xe04a8a);
            st.cape = true;
            st.weapon = Weapon::Whisk;
            st.weaponLen = 40;
            st.skin = Color::hex(0xf4dcd0);
            break;
        default:  // lama with two golden wheels
            st.prefix = "b3";
            st.hairStyle = Hair::Bald;
            st.robe = Color::hex(0xe0a020);
            st.trim = Color::hex(0xb02020);
            st.belt = Color::hex(0xb02020);
            st.pants = Color::hex(0x8a2a1a);
            st.accent = Color::hex(0xb02020);
            st.skin = Color::hex(0xc8905a);
            st.cape = true;
            st.weapon = Weapon::Wheel;
            st.weapon2 = Weapon::Wheel;
            st.weaponLen = 30;
            st.torsoW = 27;
            st.limbW = 9.5;
            st.headR = 13;
            break;
    }
    return st;
}

// Needs the finished rig from bossSkeleton, since the keys name its bones and its parry slot. The
// poses are written before mirrorX runs, so the positive hip x of the plunge means forward and
// ends up pointing left.
void bossMoves(Skeleton& s, int boss) {
    motion::hover(s, "idle", 1.2);
    // Dive strike: rear up, plunge forward, recover. The slash comes at 0.2 s.
    Pose air = {{"legF", R(25)}, {"legF2", R(-45)}, {"legB", R(10)}, {"legB2", R(-60)}};
    AnimBuilder(s, "attack")
        .key(0, air, Curve::easeIn())
        .key(0.12, air + Pose{{"hip", T(-10, 12)}, {"torso", R(15)}, {"armF", R(140)}, {"weapon", R(40)}})
        .key(0.22,
             air + Pose{{"hip", T(18, -10)},
                        {"torso", R(-30)},
                        {"head", R(20)},
                        {"armF", R(10)},
                        {"weapon", R(-60)},
                        {"armB", R(40)}},
             Curve::easeOut())
        .key(0.5, air + Pose{{"hip", T(12, -6)}, {"torso", R(-20)}, {"armF", R(20)}, {"weapon", R(-40)}})
        .key(0.75, air)
        .done();
    // Volleys at 0 s, 0.3 s and 0.6 s: three casts.
    AnimBuilder a2(s, "attack2");
    // air names only leg bones, and the poses added to it in this method name none of those. Each
    // sum therefore keeps the flying legs while the torso, arms and weapon act.
    Pose cast =
        air +
        Pose{{"torso", R(-12)}, {"armF", R(95)}, {"armF2", R(-20)}, {"weapon", R(-20)}, {"armB", R(-30)}};
    Pose draw = air + Pose{{"torso", R(8)}, {"armF", R(150)}, {"armF2", R(10)}, {"weapon", R(30)}};
    a2.key(0, cast, Curve::easeOut());
    // The opening cast at 0 and the loop's casts at 0.3 and 0.6 are the three releases. The draw
    // keys at 0.15 and 0.45 pull the arm back between them.
    for (int i = 0; i < 3; ++i)
        a2.key(i * 0.3 + 0.15, draw, Curve::easeIn()).key(i * 0.3 + 0.3, cast, Curve::easeOut());
    a2.key(0.9, air).done();
    motion::hurt(s, "injured-red", 0.6);
    // addBosses requires attack3, attack4 and defend for this boss alone. They use the second
    // wheel and the parry slot, which the other two bosses are not given.
    if (boss == 3) {
        // Spinning wheel storm, played slowed down; three throws in 1.1 s of animation time.
        AnimBuilder a3(s, "attack3");
        a3.key(0, air);
        for (int i = 0; i < 3; ++i) {
            // Wind-ups fall at 0.15, 0.45 and 0.75, each thrown 0.15 s later, so the last throw at
            // 0.9 leaves 0.2 s to settle back into air.
            const double t = 0.15 + i * 0.3;
            a3.key(t,
                   air + Pose{{"torso", R(12)},
                              {"armF", R(160)},
                              {"armB", R(-110)},
                              {"weapon", R(60)},
                              {"weapon2", R(-60)}},
                   Curve::easeIn());
            a3.key(t + 0.15,
                   air + Pose{{"torso", R(-20)},
                              {"armF", R(60)},
                              {"armB", R(50)},
                              {"weapon", R(-60)},
                              {"weapon2", R(60)}},
                   Curve::easeOut());
        }
        a3.key(1.1, air).done();
        // Silencing strike: both wheels thrust forward, effect at 0.1 s.
        AnimBuilder(s, "attack4")
            .key(0, air, Curve::easeOut())
            .key(0.1, air + Pose{{"hip", T(10, 0)},
                                 {"torso", R(-15)},
                                 {"armF", R(95)},
                                 {"armB", R(95)},
                                 {"armF2", R(-20)},
                                 {"armB2", R(-20)}})
            .key(0.5, air + Pose{{"hip", T(8, 0)}, {"torso", R(-10)}, {"armF", R(90)}, {"armB", R(90)}})
            .key(0.8, air)
            .color("parry", 0, 0xffffff00)
            .attach("parry", 0, "parry")
            .color("parry", 0.1, 0xffffffff)
            .color("parry", 0.5, 0xffffff00)
            .attach("parry", 0.8, "")
            .done();
        // Parry flash on track 1: keys only its own slot, so it plays over anything.
        AnimBuilder(s, "defend")
            .attach("parry", 0, "parry")
            .color("parry", 0, 0xffffffff)
            .color("parry", 0.3, 0xffffff80)
            .color("parry", 0.5, 0xffffff00)
            .attach("parry", 0.5, "")
            .done();
    }
}

// Starts from the humanoid because the extra bones hang from its weapon and handF bones. The
// result is still unflipped and in nominal units; the build step in addBosses animates, mirrors
// and scales it afterwards.
Skeleton bossSkeleton(int boss) {
    const HumanStyle st = bossStyle(boss);
    Skeleton s = buildHumanoid(st);
    // With a weaponLen of 50 this bone sits 40 units along the saber. The names of the three extra
    // bones are repeated in the launch table of addBosses, so a rename has to be made in both
    // places.
    if (boss == 1) s.addBone("bone65", "weapon", st.weaponLen * 0.8, 0);
    if (boss == 2) s.addBone("bone5", "handF", 3, 0);
    if (boss == 3) {
        s.addBone("vukhi2", "weapon", 5, 0);
        // Parry flash in front of the wheels; no setup attachment.
        s.addPart("b3/parry", 60, 60, fx::spark(Color::hex(0xfff0a0), 6));
        // The slot starts empty, so idle and the other attacks show no flash. attack4 and defend
        // attach the picture themselves and clear it with an empty name at their end.
        s.addSlot("parry", "vukhi2", "", 0xffffffffu, true);
        s.attach("default", "parry", "parry", "b3/parry", 0, 0);
    }
    // A flying boss rides a wisp of cloud.
    s.addPart(st.prefix + "/cloud", 60, 18, [](cairo_t* cr, const PartCtx& pc) {
        // Five overlapping puffs at x = -22, -11, 0, 11 and 22. Their radii shrink outwards from 8
        // to 6.8 and 5.6, and odd and even ones sit 1.5 above or below the middle, which gives a
        // ragged edge.
        for (int i = -2; i <= 2; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, i * 11, (i % 2 ? 1 : -1) * 1.5, 8 - std::abs(i) * 1.2, 0, 2 * M_PI);
            setColor(cr, Color::hex(0xf4f8ff, 0.8));
            cairo_fill_preserve(cr);
            setColor(cr, Color::hex(0xa0b0d0, 0.8));
            cairo_set_line_width(cr, pc.px * 1.5);
            cairo_stroke(cr);
        }
    });
    s.addBone("cloud", "root", 0, 2);
    s.addSlot("cloud", "cloud", st.prefix + "/cloud");
    // drawn first
    std::rotate(s.slots.begin(), s.slots.end() - 1, s.slots.end());
    // Skin entries refer to slots by position, so moving the last slot to the front leaves each
    // stored index one too low. With 20 slots, old index 0 becomes 1 and old index 19 wraps to 0.
    // Without this step the body pictures would hang on the wrong slots.
    for (auto& sk : s.skins)
        for (auto& [si, a] : sk.entries) si = (si + 1) % int(s.slots.size());
    // Attached after the shuffle, so this entry is recorded against the cloud's final place and
    // needs no renumbering.
    s.attach("default", "cloud", st.prefix + "/cloud", st.prefix + "/cloud", 0, 0);
    return s;
}

// Describes one projectile; nothing is drawn until build runs. The points per unit passed in are a
// wanted size divided by the same height, so 183 units at 80 / 183 show as 80 points.
Product slash(const std::string& stem, double height, double ppu, Color core, Color edge, bool alsoStemName) {
    Product p;
    p.stem = stem;
    p.group = "projectile";
    p.pointsPerUnit = ppu;
    const std::string pre = "sb" + std::to_string(int(height));
    const std::string own = std::filesystem::path(stem).filename().string();
    // The lambda is stored in the product and runs after this function has returned, so it must
    // hold copies of the colours, names and sizes.
    p.build = [=] {
        Skeleton s;
        s.addBone("body", "root", 0, 0);
        s.addBone("core", "body", 0, 0);
        fx::sprite(s, "glow", "body", pre + "/glow", 80, 100, fx::glowDisc(edge.alpha(0.6), edge.alpha(0)), 8,
                   0, 0, true);
        fx::sprite(s, "wave", "core", pre + "/wave", 46, 100, fx::slashArc(core, edge, 160));
        // The same wobble is stored under one or two names. The first boss passes false because
        // its file name is already skill-boss and would otherwise be added twice. The keys at 0
        // and 0.2 are equal, so the wobble repeats without a jump.
        for (const std::string& name : alsoStemName ? std::vector<std::string>{"skill-boss", own}
                                                    : std::vector<std::string>{"skill-boss"})
            AnimBuilder(s, name)
                .key(0, {{"core", S(1)}}, Curve::linear())
                .key(0.1, {{"core", S(1.1, 0.92)}}, Curve::linear())
                .key(0.2, {{"core", S(1)}}, Curve::linear())
                .color("glow", 0, 0xffffffff)
                .color("glow", 0.1, 0xffffff90)
                .color("glow", 0.2, 0xffffffff)
                .done();
        fitCentred(s, height, "default");
        return s;
    };
    p.req.animations = {"skill-boss"};
    p.req.boxHeight = height;
    p.action = "skill-boss";
    return p;
}

}  // namespace

void addBosses(std::vector<Product>& out) {
    const double H = 400;
    // Indexed directly by boss number, so entry 0 is a filler that the loop from 1 to 3 does not
    // read.
    const char* launch[4] = {"", "bone65", "bone5", "vukhi2"};
    for (int b = 1; b <= 3; ++b) {
        Product p;
        p.stem = "Animation/Enemy_Boss" + std::to_string(b) + "/Boss" + std::to_string(b);
        p.group = "boss";
        p.pointsPerUnit = H / 3 / kBossRef;
        // The order matters: the moves are written for the unflipped, unscaled figure, so they go
        // in before mirrorX and fitHeight.
        p.build = [b] {
            Skeleton s = bossSkeleton(b);
            bossMoves(s, b);
            mirrorX(s);
            fitHeight(s, kBossRef, true);
            return s;
        };
        p.req.animations = {"idle", "attack", "attack2", "injured-red"};
        if (b == 3) p.req.animations.insert(p.req.animations.end(), {"attack3", "attack4", "defend"});
        p.req.bones = {launch[b]};
        p.req.boxHeight = kBossRef;
        p.req.originAtFeet = true;
        p.action = "attack";
        out.push_back(std::move(p));
    }
    out.push_back(slash("Animation/Enemy_Boss1/skill-boss", 183, H / 5 / 183, Color::hex(0xfff4e0),
                        Color::hex(0xff5030), false));
    out.push_back(slash("Animation/Enemy_Boss2/skill-boss-2", 96, H / 20 / 96, Color::hex(0xfff0ff),
                        Color::hex(0xc050f0), true));
    out.push_back(slash("Animation/Enemy_Boss3/skill-boss-3", 96, H / 20 / 96, Color::hex(0xfffff0),
                        Color::hex(0xf0c020), true));
}

}  // namespace assetgen
