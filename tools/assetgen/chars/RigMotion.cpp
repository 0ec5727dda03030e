// Motion library for the humanoid rig. Angles are offsets from the setup
// pose (counter-clockwise positive; the figure faces +x, so a negative torso
// angle leans forward and a positive arm angle swings the arm forward/up).
#include "tools/assetgen/chars/Rig.h"

namespace assetgen::motion {

namespace {
// Relies on bone() returning a negative value for an unknown name, so index 0 counts as present.
bool has(const Skeleton& s, const char* b) {
    return s.bone(b) >= 0;
}
// Drops bones the skeleton lacks (weapon2 on one-weapon figures and so on).
Pose only(const Skeleton& s, Pose p) {
    // erase() returns the iterator after the removed entry, so the loop must step either by that
    // or by next(), not both; using the erased iterator again would be invalid. The pose is taken
    // by value, which leaves the caller's copy whole. If no names match, the result is an empty
    // pose.
    for (auto it = p.begin(); it != p.end();) it = has(s, it->first.c_str()) ? std::next(it) : p.erase(it);
    return p;
}
}  // namespace

// A breathing loop: setup pose at both ends, one offset pose in the middle, so it repeats without
// a jump. The amplitude a multiplies the angles and the hip drop; a = 2 gives a torso angle of 3
// degrees and a hip drop of 1.6.
void idle(Skeleton& s, const std::string& name, double d, double a) {
    AnimBuilder b(s, name);
    b.key(0, {});
    // The 1.02 torso stretch is not multiplied by a, so it stays the same at any amplitude, even
    // 0. Head and torso turn in opposite directions, as do the two arms, which keeps the figure
    // from tilting as one block.
    b.key(d / 2, only(s, {{"hip", T(0, -0.8 * a)},
                          {"torso", R(1.5 * a) + S(1.02, 1)},
                          {"head", R(-2 * a)},
                          {"armF", R(-4 * a)},
                          {"armB", R(4 * a)},
                          {"armF2", R(5 * a)},
                          {"weapon", R(-3 * a)},
                          {"legF", R(1 * a)},
                          {"legF2", R(-2 * a)},
                          {"legB", R(-1 * a)},
                          {"legB2", R(-2 * a)}}));
    b.key(d, {});
    b.done();
}

// A guard loop that sinks and returns. The guard pose is repeated bone for bone as the end pose of
// alert(), so a change to these numbers has to be made there too or the step from alert to stance
// will show a jump.
void stance(Skeleton& s, const std::string& name, double d) {
    Pose guard = only(s, {{"hip", T(0, -2.5)},
                          {"torso", R(-8)},
                          {"head", R(6)},
                          {"armF", R(55)},
                          {"armF2", R(20)},
                          {"weapon", R(-10)},
                          {"armB", R(-20)},
                          {"armB2", R(40)},
                          {"legF", R(22)},
                          {"legF2", R(-28)},
                          {"legB", R(-18)},
                          {"legB2", R(-20)},
                          {"footF", R(4)},
                          {"footB", R(16)}});
    // These are small changes on top of guard: the hip goes from -2.5 to -4, legF from 22 to 25
    // and legF2 from -28 to -34. The added part is not filtered here, so it can bring back bones
    // that guard had dropped; that is why the key below passes low through only() again.
    Pose low = guard +
               Pose{{"hip", T(0, -1.5)}, {"legF2", R(-6)}, {"legB2", R(-6)}, {"legF", R(3)}, {"legB", R(-2)}};
    AnimBuilder b(s, name);
    b.key(0, guard).key(d / 2, only(s, low)).key(d, guard).done();
}

// One full stride made of four quarter poses. The second half is the first with the legF and legB
// values swapped and the arm sign flipped, and the last key repeats the first, so the loop closes.
// Edit the keys in mirrored pairs to keep both steps equal.
void run(Skeleton& s, const std::string& name, double d) {
    // Holds the angles that stay constant through the stride. Its bones do not overlap those set
    // in the lambda, so neither part changes the other when they are added.
    Pose common = only(s, {{"torso", R(-12)}, {"head", R(8)}, {"armF2", R(30)}, {"armB2", R(40)}});
    // Builds one stride key from the leg angles, one arm swing and the hip height. Each foot is
    // derived from its own leg so that it partly cancels the leg's angle: legF 38 with legF2 -12
    // gives -11.4 + 4.8 = -6.6, while legB -32 with legB2 -55 gives 9.6 + 22 = 31.6. The arms take
    // opposite signs from a single value.
    auto pose = [&](double legF, double legF2, double legB, double legB2, double arm, double up) {
        return common + only(s, {{"hip", T(0, up)},
                                 {"legF", R(legF)},
                                 {"legF2", R(legF2)},
                                 {"footF", R(-legF * 0.3 - legF2 * 0.4)},
                                 {"legB", R(legB)},
                                 {"legB2", R(legB2)},
                                 {"footB", R(-legB * 0.3 - legB2 * 0.4)},
                                 {"armF", R(-arm)},
                                 {"armB", R(arm)},
                                 {"weapon", R(arm * 0.25)}});
    };
    AnimBuilder b(s, name);
    // Here legF is forward at 38 and armF is back at -40, so each arm swings against the leg of
    // the same letter. The hip is low (-1.5) when the legs are spread and high (2.5) at the
    // quarter keys, when they pass each other, giving two bobs per stride.
    b.key(0, pose(38, -12, -32, -55, 40, -1.5), Curve::linear());
    // legB2 is folded to -85 so the leg coming forward clears the ground while legF stands under
    // the body. The arms pass through 0 on their way to the other side.
    b.key(d * 0.25, pose(0, -25, 14, -85, 0, 2.5), Curve::linear());
    b.key(d * 0.5, pose(-32, -55, 38, -12, -40, -1.5), Curve::linear());
    b.key(d * 0.75, pose(14, -85, 0, -25, 0, 2.5), Curve::linear());
    b.key(d, pose(38, -12, -32, -55, 40, -1.5), Curve::linear());
    b.done();
}

// An airborne loop with a fixed length of 0.6, not an impact: no key moves the hip, and the first
// and last keys are the same pose.
void landing(Skeleton& s, const std::string& name) {
    Pose fall = only(s, {{"torso", R(-6)},
                         {"head", R(6)},
                         {"armF", R(70)},
                         {"armF2", R(20)},
                         {"armB", R(-60)},
                         {"armB2", R(30)},
                         {"legF", R(28)},
                         {"legF2", R(-40)},
                         {"legB", R(-8)},
                         {"legB2", R(-50)},
                         {"footF", R(10)},
                         {"footB", R(20)},
                         {"weapon", R(-10)}});
    // The limbs drift only a little: armF goes from 70 to 78, armB from -60 to -68, and legF2 and
    // legB2 move in opposite directions to -46 and -44.
    Pose flutter = fall + only(s, {{"armF", R(8)}, {"armB", R(-8)}, {"legF2", R(-6)}, {"legB2", R(6)}});
    AnimBuilder b(s, name);
    b.key(0, fall).key(0.3, flutter).key(0.6, fall).done();
}

// Push-off and tuck on fixed times, with no length parameter. It starts already crouched and ends
// tucked, not in the setup pose, so whatever plays next begins from the tuck. No key raises the
// hip above its setup height; the clip itself adds no upward travel.
void jump(Skeleton& s, const std::string& name) {
    Pose crouch = only(s, {{"hip", T(0, -5)},
                           {"torso", R(-14)},
                           {"legF", R(30)},
                           {"legF2", R(-50)},
                           {"legB", R(12)},
                           {"legB2", R(-45)},
                           {"footF", R(20)},
                           {"footB", R(30)},
                           {"armF", R(-30)},
                           {"armB", R(-20)}});
    Pose extend = only(s, {{"torso", R(-4)},
                           {"head", R(4)},
                           {"armF", R(110)},
                           {"armF2", R(-10)},
                           {"armB", R(-30)},
                           {"legF", R(-6)},
                           {"legB", R(-14)},
                           {"legB2", R(-10)},
                           {"footF", R(-25)},
                           {"footB", R(-25)},
                           {"weapon", R(20)}});
    Pose tuck = only(s, {{"torso", R(-10)},
                         {"head", R(8)},
                         {"armF", R(80)},
                         {"armF2", R(30)},
                         {"armB", R(-40)},
                         {"armB2", R(40)},
                         {"legF", R(60)},
                         {"legF2", R(-80)},
                         {"legB", R(25)},
                         {"legB2", R(-70)},
                         {"footF", R(10)},
                         {"footB", R(10)}});
    AnimBuilder b(s, name);
    // The tuck is keyed twice so the pose holds from 0.32 to 0.45 instead of still changing at the
    // end.
    b.key(0, crouch, Curve::easeOut()).key(0.1, extend).key(0.32, tuck).key(0.45, tuck).done();
}

// A forward somersault: the body tucks while the hip makes one full negative turn, then opens into
// a bent-knee pose for the remaining time.
void flip(Skeleton& s, const std::string& name, double d) {
    Pose tuck = only(s, {{"hip", T(0, 6)},
                         {"torso", R(-25)},
                         {"head", R(10)},
                         {"armF", R(60)},
                         {"armF2", R(40)},
                         {"armB", R(20)},
                         {"armB2", R(50)},
                         {"legF", R(75)},
                         {"legF2", R(-100)},
                         {"legB", R(65)},
                         {"legB2", R(-95)}});
    AnimBuilder b(s, name);
    b.key(0, {});
    // Each key adds a quarter turn at an even spacing, so the spin rate is constant: with d = 1
    // the hip is at -90, -180, -270 and -360 at 0.16, 0.32, 0.48 and 0.64. Steps of 90 degrees
    // also leave no doubt about the turning direction. The hip is added after filtering, so this
    // counts on the rig having that bone.
    for (int i = 1; i <= 4; ++i) b.key(d * 0.16 * i, tuck + Pose{{"hip", R(-90.0 * i)}}, Curve::linear());
    // The hip stays at -360, which looks the same as 0. Ending on 0 instead would put a full turn
    // back into the last 36% of the clip.
    b.key(d, Pose{{"hip", R(-360)}} + only(s, {{"legF", R(20)}, {"legF2", R(-30)}, {"armF", R(40)}}));
    b.done();
}

// A knock backwards: the hip shifts against the facing direction and the torso takes a positive,
// backward lean. The hit pose is reached early, at 0.16 of d, and most of the time goes to
// recovery.
void hurt(Skeleton& s, const std::string& name, double d, bool red) {
    Pose hit = only(s, {{"hip", T(-5, 0)},
                        {"torso", R(22)},
                        {"head", R(18)},
                        {"armF", R(60)},
                        {"armF2", R(30)},
                        {"armB", R(-50)},
                        {"legF", R(20)},
                        {"legF2", R(-20)},
                        {"legB", R(-10)},
                        {"legB2", R(-5)},
                        {"weapon", R(30)}});
    AnimBuilder b(s, name);
    // The third key eases the torso from 22 to 14 while the other bones hold, so the figure starts
    // to recover before it returns to the setup pose.
    b.key(0, {}, Curve::easeOut()).key(d * 0.16, hit).key(d * 0.5, hit + Pose{{"torso", R(-8)}}).key(d, {});
    // Colours are written as red, green, blue, alpha. The tint peaks at 0.12 of d, just before the
    // hit pose, then fades through a paler red back to white. When red is false no colour keys are
    // added at all.
    if (red)
        b.color("*", 0, 0xffffffff)
            .color("*", d * 0.12, 0xff5050ff)
            .color("*", d * 0.45, 0xffa0a0ff)
            .color("*", d, 0xffffffff);
    b.done();
}

// A backward fall: recoil, topple, hit the ground, bounce once and lie still. The hip turns by +90
// in total, which lays a figure facing +x on its back. hipY sets how far the hip drops, so rigs of
// different heights can share the motion.
void die(Skeleton& s, const std::string& name, double d, bool fade, double hipY) {
    Pose recoil = only(s, {{"torso", R(25)},
                           {"head", R(20)},
                           {"armF", R(80)},
                           {"armB", R(-60)},
                           {"legF", R(25)},
                           {"legF2", R(-30)}});
    // About halfway down: with hipY = 40 the hip has dropped 18 and turned 50 degrees.
    Pose falling = only(s, {{"hip", R(50) + T(-8, -hipY * 0.45)},
                            {"torso", R(10)},
                            {"head", R(10)},
                            {"armF", R(100)},
                            {"armB", R(30)},
                            {"legF", R(40)},
                            {"legF2", R(-50)},
                            {"legB", R(20)},
                            {"legB2", R(-40)}});
    // The hip comes to rest 15 above the level that lies hipY below its setup position, which
    // leaves room for the thickness of the lying body; hipY = 40 gives an offset of -25. revive()
    // starts from the same hip formula, so keep the two in step.
    Pose down = only(s, {{"hip", R(90) + T(-14, -hipY + 15)},
                         {"torso", R(0)},
                         {"head", R(-8)},
                         {"armF", R(140)},
                         {"armF2", R(-10)},
                         {"armB", R(120)},
                         {"legF", R(10)},
                         {"legF2", R(-10)},
                         {"legB", R(5)},
                         {"legB2", R(-15)},
                         {"weapon", R(40)}});
    AnimBuilder b(s, name);
    b.key(0, {}, Curve::easeOut()).key(d * 0.15, recoil).key(d * 0.45, falling, Curve::easeIn());
    // The bounce lifts the hip by 3 and drops it back between 0.62 and 0.82 of d. The final key
    // repeats the lying pose, so the clip ends on the ground, not in the setup pose.
    b.key(d * 0.62, down, Curve::easeOut())
        .key(d * 0.72, down + Pose{{"hip", T(0, 3)}})
        .key(d * 0.82, down)
        .key(d, down);
    b.color("*", 0, 0xffffffff).color("*", d * 0.1, 0xff6060ff).color("*", d * 0.4, 0xffffffff);
    // The white key at 0.8 keeps the body opaque until then; without it the fade would already
    // begin at the previous colour key, at 0.4. Only the alpha byte changes, so the figure
    // vanishes without darkening.
    if (fade) b.color("*", d * 0.8, 0xffffffff).color("*", d, 0xffffff00);
    b.done();
}

// Gets up from the ground: lying, kneeling, a raised-arm pose, then setup. Pass the same hipY as
// to die(), or the hip will jump between the two clips.
void revive(Skeleton& s, const std::string& name, double d, double hipY) {
    Pose down = only(s, {{"hip", R(90) + T(-14, -hipY + 15)},
                         {"head", R(-8)},
                         {"armF", R(140)},
                         {"armB", R(120)},
                         {"legF", R(10)},
                         {"legF2", R(-10)},
                         {"legB2", R(-15)},
                         {"weapon", R(40)}});
    // Most of the hip's turn is undone here, from 90 to 10 degrees, while it is still 0.45 of hipY
    // below its setup height. The next pose has no hip entry, which brings the hip fully back up.
    Pose kneel = only(s, {{"hip", R(10) + T(0, -hipY * 0.45)},
                          {"torso", R(-20)},
                          {"head", R(10)},
                          {"armF", R(40)},
                          {"armB", R(-20)},
                          {"legF", R(80)},
                          {"legF2", R(-100)},
                          {"legB", R(-30)},
                          {"legB2", R(-95)},
                          {"footF", R(20)},
                          {"footB", R(-60)}});
    Pose rise = only(s, {{"torso", R(-2)},
                         {"head", R(-6)},
                         {"armF", R(120)},
                         {"armF2", R(-20)},
                         {"armB", R(-40)},
                         {"weapon", R(20)}});
    AnimBuilder b(s, name);
    b.key(0, down).key(d * 0.3, kneel).key(d * 0.65, rise, Curve::easeOut()).key(d, {});
    // The first tint has full alpha, so the body is visible from the start even if the death clip
    // faded it out. It then goes from a dull blue-grey through pale yellow to plain white.
    b.color("*", 0, 0x8080a0ff).color("*", d * 0.5, 0xffffd0ff).color("*", d, 0xffffffff);
    b.done();
}

// A one-armed overhead cut. From wind to strike armF, weapon and torso all turn the negative way,
// by 135, 75 and 32 degrees, so their motions add up to one downward sweep.
void slash(Skeleton& s, const std::string& name, double d) {
    Pose wind = only(s, {{"torso", R(10)},
                         {"head", R(-4)},
                         {"armF", R(135)},
                         {"armF2", R(-20)},
                         {"weapon", R(30)},
                         {"armB", R(-30)},
                         {"legF", R(15)},
                         {"legF2", R(-15)},
                         {"legB", R(-10)}});
    Pose strike = only(s, {{"hip", T(4, -2)},
                           {"torso", R(-22)},
                           {"head", R(12)},
                           {"armF", R(0)},
                           {"armF2", R(-15)},
                           {"weapon", R(-45)},
                           {"armB", R(40)},
                           {"legF", R(30)},
                           {"legF2", R(-30)},
                           {"legB", R(-25)},
                           {"legB2", R(-15)}});
    AnimBuilder b(s, name);
    // The blade travels between 0.25 and 0.5 of d; with d = 0.4 that is 0.1 to 0.2. Keying strike
    // twice holds the end of the cut until 0.75 so that it can be read before the recovery.
    b.key(0, {})
        .key(d * 0.25, wind, Curve::easeIn())
        .key(d * 0.5, strike, Curve::easeOut())
        .key(d * 0.75, strike)
        .key(d, {});
    b.done();
}

// A heavier cut than slash(): both arms are raised in the wind-up, the hip goes from 1 above to 5
// below its setup height, and the weapon turns 110 degrees.
void chop(Skeleton& s, const std::string& name, double d) {
    Pose wind = only(s, {{"hip", T(-2, 1)},
                         {"torso", R(14)},
                         {"head", R(-6)},
                         {"armF", R(150)},
                         {"armF2", R(-5)},
                         {"weapon", R(60)},
                         {"armB", R(120)},
                         {"legF", R(10)},
                         {"legB", R(-10)}});
    Pose strike = only(s, {{"hip", T(5, -5)},
                           {"torso", R(-30)},
                           {"head", R(20)},
                           {"armF", R(30)},
                           {"armF2", R(-10)},
                           {"weapon", R(-50)},
                           {"armB", R(20)},
                           {"legF", R(35)},
                           {"legF2", R(-40)},
                           {"legB", R(-30)},
                           {"legB2", R(-20)},
                           {"footB", R(25)}});
    AnimBuilder b(s, name);
    // The wind-up takes 0.3 of d and the blow only 0.2, so the strike is faster than its
    // preparation.
    b.key(0, {})
        .key(d * 0.3, wind, Curve::easeIn())
        .key(d * 0.5, strike, Curve::easeOut())
        .key(d * 0.75, strike)
        .key(d, {});
    b.done();
}

// A full turn with the weapon arm stretched out. It works like flip(), but with no lift of the hip
// and with the arm held in the cutting pose throughout.
void spinSlash(Skeleton& s, const std::string& name, double d) {
    Pose ext = only(s, {{"torso", R(-10)},
                        {"armF", R(95)},
                        {"armF2", R(-25)},
                        {"weapon", R(-20)},
                        {"armB", R(-60)},
                        {"legF", R(40)},
                        {"legF2", R(-60)},
                        {"legB", R(20)},
                        {"legB2", R(-70)}});
    AnimBuilder b(s, name);
    b.key(0, {});
    // The four quarter turns finish at 0.68 of d. The key after the loop holds the hip at -360, so
    // the last 0.32 only folds the limbs back and does not unwind the spin.
    for (int i = 1; i <= 4; ++i) b.key(d * 0.17 * i, ext + Pose{{"hip", R(-90.0 * i)}}, Curve::linear());
    b.key(d, Pose{{"hip", R(-360)}});
    b.done();
}

// A straight stab: the body draws back, then the hip moves 14 forward, from -4 to 10. The weapon
// turns from 20 to -60 as armF2 opens from -60 to -35.
void thrust(Skeleton& s, const std::string& name, double d) {
    Pose wind = only(s, {{"hip", T(-4, -2)},
                         {"torso", R(12)},
                         {"armF", R(90)},
                         {"armF2", R(-60)},
                         {"weapon", R(20)},
                         {"armB", R(60)},
                         {"legF", R(25)},
                         {"legF2", R(-30)},
                         {"legB", R(-5)},
                         {"legB2", R(-30)}});
    Pose lunge = only(s, {{"hip", T(10, -6)},
                          {"torso", R(-25)},
                          {"head", R(18)},
                          {"armF", R(105)},
                          {"armF2", R(-35)},
                          {"weapon", R(-60)},
                          {"armB", R(-70)},
                          {"legF", R(55)},
                          {"legF2", R(-55)},
                          {"legB", R(-40)},
                          {"legB2", R(-5)},
                          {"footB", R(30)}});
    AnimBuilder b(s, name);
    // The lunge takes just 0.15 of d and is then held until 0.78, leaving a short recovery.
    b.key(0, {})
        .key(d * 0.3, wind, Curve::easeIn())
        .key(d * 0.45, lunge, Curve::easeOut())
        .key(d * 0.78, lunge)
        .key(d, {});
    b.done();
}

// An overarm throw timed by rel, the moment of release, on the same time scale as d. It needs 0 <
// rel < d, otherwise the keys are out of order.
void throwing(Skeleton& s, const std::string& name, double d, double rel) {
    Pose wind = only(s, {{"torso", R(15)},
                         {"head", R(-5)},
                         {"armF", R(160)},
                         {"armF2", R(20)},
                         {"armB", R(40)},
                         {"legF", R(15)},
                         {"legB", R(-15)}});
    Pose release = only(s, {{"hip", T(3, -2)},
                            {"torso", R(-20)},
                            {"head", R(10)},
                            {"armF", R(80)},
                            {"armF2", R(-20)},
                            {"armB", R(-40)},
                            {"legF", R(30)},
                            {"legF2", R(-30)},
                            {"legB", R(-25)}});
    AnimBuilder b(s, name);
    // The wind-up is placed relative to rel and the hold halfway through what is left. With d =
    // 0.6 and rel = 0.3 the keys fall at 0, 0.18, 0.3, 0.45 and 0.6, so a projectile spawned at
    // rel leaves as armF reaches 80.
    b.key(0, {})
        .key(rel * 0.6, wind, Curve::easeIn())
        .key(rel, release, Curve::easeOut())
        .key(rel + (d - rel) * 0.5, release)
        .key(d, {});
    b.done();
}

// A punch with armF: armF2 is folded to 100 in the wind-up and opens to -35 on the hit while the
// hip drives 11 forward. armB pulls back from 50 to -40 as a counterweight.
void punch(Skeleton& s, const std::string& name, double d) {
    Pose wind = only(s, {{"hip", T(-3, -3)},
                         {"torso", R(12)},
                         {"armF", R(60)},
                         {"armF2", R(100)},
                         {"armB", R(50)},
                         {"armB2", R(80)},
                         {"legF", R(25)},
                         {"legF2", R(-35)},
                         {"legB", R(-15)},
                         {"legB2", R(-25)}});
    Pose hit = only(s, {{"hip", T(8, -4)},
                        {"torso", R(-28)},
                        {"head", R(18)},
                        {"armF", R(110)},
                        {"armF2", R(-35)},
                        {"armB", R(-40)},
                        {"armB2", R(60)},
                        {"legF", R(50)},
                        {"legF2", R(-50)},
                        {"legB", R(-35)},
                        {"footB", R(25)}});
    AnimBuilder b(s, name);
    b.key(0, {})
        .key(d * 0.3, wind, Curve::easeIn())
        .key(d * 0.45, hit, Curve::easeOut())
        .key(d * 0.8, hit)
        .key(d, {});
    b.done();
}

// Both arms go up, then slam down. The body rises before it drops, which makes the slam look
// heavier.
void summon(Skeleton& s, const std::string& name, double d) {
    Pose up = only(s, {{"hip", T(0, 3)},
                       {"torso", R(8)},
                       {"head", R(-15)},
                       {"armF", R(165)},
                       {"armF2", R(-10)},
                       {"armB", R(170)},
                       {"armB2", R(-10)},
                       {"legF", R(10)},
                       {"legB", R(-10)}});
    Pose slam = only(s, {{"hip", T(2, -8)},
                         {"torso", R(-35)},
                         {"head", R(25)},
                         {"armF", R(40)},
                         {"armF2", R(-20)},
                         {"armB", R(50)},
                         {"legF", R(45)},
                         {"legF2", R(-60)},
                         {"legB", R(-35)},
                         {"legB2", R(-40)}});
    AnimBuilder b(s, name);
    // The raised pose is not quite still: the hip creeps from 3 to 5 between 0.35 and 0.5 of d,
    // then falls to -8 by 0.65.
    b.key(0, {})
        .key(d * 0.35, up)
        .key(d * 0.5, up + Pose{{"hip", T(0, 2)}}, Curve::easeIn())
        .key(d * 0.65, slam, Curve::easeOut())
        .key(d * 0.85, slam)
        .key(d, {});
    b.done();
}

// A spin with no way in or out: it begins and ends in the outstretched pose, and a torso angle of
// -360 looks the same as 0, so it can be looped. The turn is put on the torso, where spinSlash()
// uses the hip.
void whirl(Skeleton& s, const std::string& name, double d) {
    Pose arms = only(s, {{"armF", R(100)},
                         {"armF2", R(-30)},
                         {"armB", R(-100)},
                         {"armB2", R(30)},
                         {"legF", R(20)},
                         {"legF2", R(-40)},
                         {"legB", R(-10)},
                         {"legB2", R(-30)},
                         {"hip", T(0, 3)}});
    AnimBuilder b(s, name);
    // Counting from 0 puts the first key at time 0, and 0.25 * 4 puts the last exactly at d, so
    // the speed is even across the loop point.
    for (int i = 0; i <= 4; ++i) b.key(d * 0.25 * i, arms + Pose{{"torso", R(-90.0 * i)}}, Curve::linear());
    b.done();
}

// A startled hop back that settles into the guard and then steps forward to its starting place.
void alert(Skeleton& s, const std::string& name, double d) {
    Pose jumpBack = only(s, {{"hip", T(-4, 4)},
                             {"torso", R(6)},
                             {"head", R(-6)},
                             {"armF", R(80)},
                             {"armF2", R(-20)},
                             {"weapon", R(10)},
                             {"armB", R(-30)},
                             {"legF", R(30)},
                             {"legF2", R(-40)},
                             {"legB", R(-5)},
                             {"legB2", R(-30)}});
    Pose guard = only(s, {{"hip", T(-6, -2.5)},
                          {"torso", R(-8)},
                          {"head", R(6)},
                          {"armF", R(55)},
                          {"armF2", R(20)},
                          {"weapon", R(-10)},
                          {"armB", R(-20)},
                          {"armB2", R(40)},
                          {"legF", R(22)},
                          {"legF2", R(-28)},
                          {"legB", R(-18)},
                          {"legB2", R(-20)},
                          {"footF", R(4)},
                          {"footB", R(16)}});
    AnimBuilder b(s, name);
    // The guard here is shifted back by 6, and the last key adds 6 again, so the hip ends at (0,
    // -2.5). That is exactly the first pose of stance(), which can follow without a jump.
    b.key(0, {}).key(d * 0.35, jumpBack).key(d * 0.7, guard).key(d, guard + Pose{{"hip", T(6, 0)}});
    b.done();
}

// A bow shot at an angle of aim degrees, positive upwards. The angle goes fully into both arms,
// with 0.3 of it also in torso and head; aim = 20 gives armF 105, armB 120, torso 6 and weapon -4.
void shoot(Skeleton& s, const std::string& name, double aim, double d) {
    Pose draw = only(s, {{"torso", R(aim * 0.3)},
                         {"head", R(aim * 0.3)},
                         {"armF", R(85 + aim)},
                         {"armF2", R(-35)},
                         {"weapon", R(-aim * 0.2)},
                         {"armB", R(100 + aim)},
                         {"armB2", R(120)},
                         {"legF", R(20)},
                         {"legF2", R(-15)},
                         {"legB", R(-20)}});
    // Built from draw so the release keeps the same aim. For aim = 20, armB drops from 120 to 90,
    // armB2 opens from 120 to 60, and the torso goes from 6 to 10.
    Pose loose = draw + only(s, {{"armB", R(-30)}, {"armB2", R(-60)}, {"torso", R(4)}});
    AnimBuilder b(s, name);
    // The third key pulls armB2 a further 10 degrees, to 130, before letting go. The release then
    // takes only 0.05 of d, which gives it a snap, and the loose pose is held until 0.75.
    b.key(0, {})
        .key(d * 0.3, draw)
        .key(d * 0.45, draw + Pose{{"armB2", R(10)}})
        .key(d * 0.5, loose, Curve::easeOut())
        .key(d * 0.75, loose)
        .key(d, {});
    b.done();
}

// A still sitting pose with a single key, so it needs no length. Both legs are raised forward and
// bent back by 80 to sit astride the mount.
void ride(Skeleton& s, const std::string& name) {
    Pose sit = only(s, {{"torso", R(-8)},
                        {"head", R(8)},
                        {"armF", R(60)},
                        {"armF2", R(30)},
                        {"armB", R(-30)},
                        {"legF", R(80)},
                        {"legF2", R(-80)},
                        {"legB", R(70)},
                        {"legB2", R(-80)},
                        {"weapon", R(-20)}});
    AnimBuilder b(s, name);
    b.key(0, sit).done();
}

// An entrance: the figure grows out of a crouch while fading in, strikes a pose, then relaxes into
// the setup pose.
void appear(Skeleton& s, const std::string& name, double d) {
    Pose crouch = only(s, {{"hip", T(0, -8)},
                           {"torso", R(-20)},
                           {"head", R(10)},
                           {"armF", R(30)},
                           {"armB", R(-30)},
                           {"legF", R(50)},
                           {"legF2", R(-80)},
                           {"legB", R(-10)},
                           {"legB2", R(-70)},
                           {"footB", R(-20)}});
    Pose pose = only(s, {{"torso", R(4)},
                         {"head", R(-4)},
                         {"armF", R(120)},
                         {"armF2", R(-30)},
                         {"weapon", R(-20)},
                         {"armB", R(-40)},
                         {"legF", R(14)},
                         {"legB", R(-12)}});
    AnimBuilder b(s, name);
    // The root scales the whole figure from 0.6 to 1.05, a slight overshoot. The next key has no
    // root entry, which lets the size settle back to normal while the pose itself is held.
    b.key(0, crouch + Pose{{"root", S(0.6)}}, Curve::easeOut()).key(d * 0.4, pose + Pose{{"root", S(1.05)}});
    b.key(d * 0.7, pose).key(d, {});
    // Only the alpha changes, so there is no colour shift. The figure is opaque at 0.3 of d,
    // before it reaches full size at 0.4.
    b.color("*", 0, 0xffffff00).color("*", d * 0.3, 0xffffffff);
    b.done();
}

// A floating loop with dangling legs. Both ends use base, and the hip rises by 4 in the middle.
void hover(Skeleton& s, const std::string& name, double d) {
    Pose base = only(s, {{"legF", R(25)},
                         {"legF2", R(-45)},
                         {"legB", R(10)},
                         {"legB2", R(-60)},
                         {"footF", R(-20)},
                         {"footB", R(-20)},
                         {"torso", R(-4)}});
    // The lower legs drift in opposite directions, legF2 from -45 to -53 and legB2 from -60 to
    // -52, so they do not swing as a pair. Both parts of the sum are already filtered, so it needs
    // no further only().
    Pose up = base +
              only(s, {{"hip", T(0, 4)}, {"armF", R(6)}, {"armB", R(-6)}, {"legF2", R(-8)}, {"legB2", R(8)}});
    AnimBuilder b(s, name);
    b.key(0, base).key(d / 2, up).key(d, base).done();
}

}  // namespace assetgen::motion
