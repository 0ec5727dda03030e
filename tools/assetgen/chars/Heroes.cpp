// The five heroes: looks, rigs and their moves, plus the shared hero list
// used by the eagle riders and the menu previews.
#include <cmath>

#include "tools/assetgen/chars/Catalog.h"

namespace assetgen {

// The position in this list is the hero number that heroStyle, heroSkeleton, heroMoves, kHeroRef
// and the tables in addHeroes all index by. Reordering or inserting a name means changing every
// one of them in step.
const char* const kHeroNames[5] = {"DuongQua", "CoLong", "HoangDung", "HoangDuocSu", "QuachTinh"};

namespace {
// Reference heights (skeleton units) the game's load scale H / 5 / ref expects.
constexpr double kHeroRef[5] = {350, 340, 340, 300, 300};
}  // namespace

// Starts from a default HumanStyle and overrides only what sets the hero apart, so a field left
// out of a case keeps the struct's default. Hero 0, for example, sets no skin, and heroes 1 and 4
// set no weaponAngle.
HumanStyle heroStyle(int hero) {
    HumanStyle st;
    switch (hero) {
        case 0:  // DuongQua: dark indigo wanderer with a heavy black sword and a cape
            st.prefix = "dq";
            st.hair = Color::hex(0x1e1a22);
            st.robe = Color::hex(0x34487a);
            st.trim = Color::hex(0xd0a850);
            st.pants = Color::hex(0x262a38);
            st.belt = Color::hex(0x7a2028);
            st.boots = Color::hex(0x2e2624);
            st.accent = Color::hex(0x5a3a6a);
            st.hairStyle = Hair::Topknot;
            st.weapon = Weapon::HeavySword;
            // heroSkeleton also uses this length to place bone52, so changing it moves the launch
            // point along with the sword.
            st.weaponLen = 50;
            st.weaponAngle = 55;
            st.cape = true;
            break;
        case 1:  // CoLong: white robes, long black hair, golden needles
            st.prefix = "cl";
            st.female = true;
            st.hair = Color::hex(0x18161e);
            st.robe = Color::hex(0xf6f6fa);
            st.trim = Color::hex(0xa8c8f0);
            st.pants = Color::hex(0xe4e6ee);
            st.belt = Color::hex(0x88aee0);
            st.boots = Color::hex(0xdcdce6);
            st.accent = Color::hex(0x9ad0ff);
            st.skin = Color::hex(0xf8dcc4);
            st.hairStyle = Hair::Long;
            st.weapon = Weapon::Needles;
            st.weaponLen = 14;
            st.torsoW = 19;
            st.limbW = 6.8;
            break;
        case 2:  // HoangDung: green dress, ponytail, jade staff
            st.prefix = "hd";
            st.female = true;
            st.hair = Color::hex(0x2a1c18);
            st.robe = Color::hex(0x46b45e);
            st.trim = Color::hex(0xf2d45a);
            st.pants = Color::hex(0x2c6c3c);
            st.belt = Color::hex(0xe2762e);
            st.boots = Color::hex(0x6a4428);
            st.accent = Color::hex(0xf0607e);
            st.skin = Color::hex(0xf6d2b0);
            st.hairStyle = Hair::Ponytail;
            st.weapon = Weapon::Staff;
            st.weaponLen = 62;
            st.weaponAngle = 75;
            st.torsoW = 19;
            st.limbW = 6.8;
            break;
        case 3:  // HoangDuocSu: white-bearded elder in teal with a jade flute
            st.prefix = "hds";
            st.hair = Color::hex(0xdcdce4);
            st.robe = Color::hex(0x22948e);
            st.trim = Color::hex(0xeee4c0);
            st.pants = Color::hex(0x1c5c5a);
            st.belt = Color::hex(0x3a2e2a);
            st.boots = Color::hex(0x2e2a2a);
            st.accent = Color::hex(0x70e0c0);
            st.skin = Color::hex(0xeec29c);
            st.hairStyle = Hair::Elder;
            st.beard = true;
            st.weapon = Weapon::Flute;
            st.weaponLen = 30;
            st.weaponAngle = 40;
            break;
        // Hero 4 lands here, and so does any number outside 0 to 3, so a bad index yields this
        // look instead of an error.
        default:  // QuachTinh: broad brawler in ochre with wrapped fists
            st.prefix = "qt";
            st.hair = Color::hex(0x201a16);
            st.robe = Color::hex(0xc0702a);
            st.trim = Color::hex(0x6a3a1a);
            st.pants = Color::hex(0x4a3424);
            st.belt = Color::hex(0x2e2218);
            st.boots = Color::hex(0x3a2a1e);
            st.accent = Color::hex(0xd83020);
            st.skin = Color::hex(0xe0a878);
            st.hairStyle = Hair::Topknot;
            st.robeSkirt = false;
            st.weapon = Weapon::None;
            st.fists = true;
            st.headband = true;
            st.torsoW = 25;
            st.torsoLen = 28;
            st.limbW = 9;
            st.headR = 12;
            break;
    }
    return st;
}

// Builds the body from the style, then hangs extra named bones on it for heroes 0, 2 and 3. Heroes
// 1 and 4 get the plain humanoid.
Skeleton heroSkeleton(int hero) {
    Skeleton s = buildHumanoid(heroStyle(hero));
    const HumanStyle st = heroStyle(hero);
    // Launch points the game reads.
    if (hero == 0) s.addBone("bone52", "weapon", st.weaponLen, 0);
    // Sits part of the way along the staff: 62 * 0.6 gives an offset of 37.2.
    if (hero == 2) s.addBone("bone6", "weapon", st.weaponLen * 0.6, 0);
    // Hangs on the hand with a fixed offset, so unlike the other two it does not follow weaponLen.
    if (hero == 3) s.addBone("bone58", "handF", 3, 0);
    return s;
}

namespace {

// Adds the animations to the skeleton in place. The first eight are shared by all heroes, and the
// switch adds attack1 to attack3 plus the hero's extras. The name strings must match those
// addHeroes lists as required.
void heroMoves(Skeleton& s, int hero) {
    motion::idle(s, "idle", 1.0);
    motion::run(s, "run", hero == 4 ? 0.44 : 0.48);
    motion::landing(s, "landing");
    motion::jump(s, "jump");
    motion::flip(s, "jumpx2", 0.5);
    motion::hurt(s, "injured", 0.8);
    motion::die(s, "die", 1.2);
    motion::revive(s, "revive", 1.0);
    switch (hero) {
        case 0:
            motion::slash(s, "attack1", 0.4);
            motion::chop(s, "attack2", 0.45);
            motion::spinSlash(s, "attack3", 0.45);
            motion::thrust(s, "attack4", 0.6);
            break;
        case 1:
            motion::throwing(s, "attack1", 0.4, 0.18);
            motion::slash(s, "attack2", 0.4);
            motion::spinSlash(s, "attack3", 0.45);
            motion::whirl(s, "skill3", 0.4);
            break;
        case 2:
            motion::spinSlash(s, "attack1", 0.45);
            motion::thrust(s, "attack2", 0.5);
            motion::chop(s, "attack3", 0.45);
            motion::throwing(s, "skill3", 0.6, 0.25);
            break;
        case 3:
            motion::slash(s, "attack1", 0.4);
            motion::thrust(s, "attack2", 0.5);
            motion::chop(s, "attack3", 0.45);
            motion::summon(s, "skill1", 0.6);
            motion::throwing(s, "skill3", 0.6, 0.25);
            break;
        // Punch serves twice under different names, with 0.45 for attack1 and 0.6 for skill3.
        default:
            motion::punch(s, "attack1", 0.45);
            motion::chop(s, "attack2", 0.5);
            motion::spinSlash(s, "attack3", 0.45);
            motion::summon(s, "skill1", 0.7);
            motion::punch(s, "skill3", 0.6);
            break;
    }
}

}  // namespace

// Appends one product per hero and leaves existing entries in the list alone. No skeleton is made
// here; that happens when a product's build function is called.
void addHeroes(std::vector<Product>& out) {
    for (int h = 0; h < 5; ++h) {
        Product p;
        // Folder and file share the hero's name, as in Animation/DuongQua/DuongQua. The leading
        // std::string is needed because two char pointers cannot be joined with +.
        p.stem = std::string("Animation/") + kHeroNames[h] + "/" + kHeroNames[h];
        p.group = "hero";
        // Makes every hero's reference height come to 80 points: 350 units at about 0.229, or 300
        // units at about 0.267.
        p.pointsPerUnit = 80.0 / kHeroRef[h];
        const double ref = kHeroRef[h];
        // Captures by value because h and ref are gone by the time the function may run. The moves
        // are added before fitHeight, so the fit is applied to a skeleton that already has its
        // animations.
        p.build = [h, ref] {
            Skeleton s = heroSkeleton(h);
            heroMoves(s, h);
            fitHeight(s, ref, true);
            return s;
        };
        p.req.animations = {"idle", "run",    "landing", "jump",    "jumpx2", "injured",
                            "die",  "revive", "attack1", "attack2", "attack3"};
        // Rows follow the hero number and name what heroMoves adds beyond the common eleven. A
        // null fills the second slot when there is only one extra.
        const char* extra[5][2] = {{"attack4", nullptr},
                                   {"skill3", nullptr},
                                   {"skill3", nullptr},
                                   {"skill1", "skill3"},
                                   {"skill1", "skill3"}};
        for (auto* e : extra[h])
            if (e) p.req.animations.push_back(e);
        // Mirrors the bones added in heroSkeleton, with null for the two heroes that have none.
        const char* bone[5] = {"bone52", nullptr, "bone6", "bone58", nullptr};
        if (bone[h]) p.req.bones.push_back(bone[h]);
        // The same value that build passes to fitHeight, so the required height and the fitted
        // height stay tied together.
        p.req.boxHeight = ref;
        p.req.originAtFeet = true;
        p.action = "run";
        out.push_back(std::move(p));
    }
}

}  // namespace assetgen
