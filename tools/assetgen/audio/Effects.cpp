// Every sound effect: one small recipe per file. Recipes are plain functions
// of a seeded Fx, so the same seed always gives the same file.
#include <cmath>

#include "tools/assetgen/audio/Sounds.h"

namespace assetgen::audio {
namespace {

// Synthesizes the game's sound effects from code and offers them to the asset generator. At
// program start kRegisterAll walks the kEffects table and adds one SoundDef per row, whose render
// function builds an Fx with a silent buffer and a freshly seeded Rng, runs the row's recipe on it
// and passes the buffer to finishEffect. The generators registered at the end then write the
// sounds group by group through writeGroup. A recipe has one Rng for all its parts, used in call
// order, so adding, removing or moving a call that draws from it changes the random details of the
// parts after it.
struct Fx {
    Buffer b;
    Rng rng;
    bool loop;
    double len;
    Out o() { return Out::of(b, loop); }
};
using Recipe = void (*)(Fx&);

// Rows are filled by position, so a row that sets together must also spell out loop before it, as
// hdskill2 does with false, 7. Rows that stop at the recipe are one-shots that start alone.
struct Entry {
    const char* name;
    const char* group;
    double seconds;
    Recipe recipe;
    bool loop = false;
    int together = 1;  // copies that start in the same frame
};

// The same three strings are spelled again as generator names in the ASSETGEN_REGISTER lines. The
// rows and the writeGroup calls share these constants, so a row is written with the group whose
// constant it carries.
const char* const kUi = "sfx-ui-run";
const char* const kHeroes = "sfx-heroes";
const char* const kEnemies = "sfx-enemies";

// A hurt or dying cry with a body impact.
void cry(Fx& f, double at, double dur, double f0a, double f0b, double F1, double F2, double F3,
         double growl = 0, double breath = 0.25) {
    // f0a and f0b are the pitch at the start and at the end, and F1 to F3 fill the voice's three
    // formant fields. The level is fixed at 0.6, so callers shape a cry by pitch, length, growl
    // and breath and not by loudness.
    Voice v;
    v.f0a = f0a;
    v.f0b = f0b;
    v.dur = dur;
    v.f1 = F1;
    v.f2 = F2;
    v.f3 = F3;
    v.growl = growl;
    v.breath = breath;
    v.amp = 0.6f;
    voice(f.o(), at, v, f.rng);
}
// The thud and the noise burst start at 0 and the cry 0.02 s later, so the impact is heard first.
// The cry falls from a quarter above f0 down to f0: 135 gives 168.75 to 135. It ends at 0.26 s,
// inside the shortest hurt row of 0.3 s.
void hurt(Fx& f, double f0, double F1, double F2, double F3, double growl = 0) {
    thud(f.o(), 0.0, 0.55f, 120, 0.09, &f.rng);
    noise(f.o(), 0.0, {0.03, 0.35f, {0.0005, 0.025, 0, 0.005}, Filt::Band, 2500, -1, 0.8}, f.rng);
    cry(f, 0.02, 0.24, f0 * 1.25, f0, F1, F2, F3, growl, 0.22);
}
// The cry runs 0.2 s past fallAt, so the body lands while the voice is still sounding. With fallAt
// 0.8 the cry lasts 1.0 s and the fall comes at 0.8. Pitch drops from 1.35 to 0.62 times f0. A row
// that makes fallAt later needs enough seconds for the cry and the 0.25 s of noise after the fall.
void death(Fx& f, double f0, double F1, double F2, double F3, double growl = 0, double fallAt = 0.55) {
    cry(f, 0.0, fallAt + 0.2, f0 * 1.35, f0 * 0.62, F1, F2, F3, growl, 0.3);
    thud(f.o(), fallAt, 0.8f, 75, 0.22, &f.rng);
    noise(f.o(), fallAt, {0.25, 0.25f, {0.002, 0.2, 0, 0.02}, Filt::Low, 700, 200, 0.8}, f.rng);
}
// The killing blow that opens an enemy's death; `weight` scales its body.
void blow(Fx& f, double weight, double freq) {
    // Weight scales both the thud's level and its time figure: 1.2 gives 0.6 and 0.072. The noise
    // burst below stays the same for light and heavy enemies.
    thud(f.o(), 0.0, static_cast<float>(0.5 * weight), freq, 0.06 * weight, &f.rng);
    noise(f.o(), 0.0, {0.04, 0.45f, {0.0005, 0.03, 0, 0.005}, Filt::Band, 2600, 1500, 0.8}, f.rng);
}
// Spreads count bells over span, beginning at from. Each has a slot of span / count and may slip
// by up to 60% of it, so they stay in order while sounding uneven. Eight in 0.42 s gives slots of
// 0.0525 s and a slip of at most 0.0315 s. A count of zero adds nothing.
void clinks(Fx& f, int count, double span, double lo, double hi, float amp, double from = 0) {
    for (int k = 0; k < count; ++k) {
        // The time is drawn in a statement of its own, so it takes its random number before the
        // pitch below does. The level falls along the row: of eight bells the last has 1 - 0.5 * 7
        // / 8, about 0.56 of amp.
        double at = from + span * k / count + f.rng.range(0, span / count * 0.6);
        bell(f.o(), at, f.rng.range(lo, hi), 0.25, amp * static_cast<float>(1.0 - 0.5 * k / count),
             kClankRatios, 0.07);
    }
}
// Unlike clinks, the times are drawn freely over the whole stretch, so pops may bunch up or fall
// together, which gives the irregular sound of fire or breaking. Each pop lasts 0.012 s and has a
// level of 0.3 to 1.0 times amp and a centre of 0.6 to 1.6 times fc: 1500 gives 900 to 2400 Hz.
void crackle(Fx& f, double from, double to, int count, float amp, double fc) {
    for (int k = 0; k < count; ++k) {
        double at = f.rng.range(from, to);
        noise(f.o(), at,
              {0.012,
               amp * static_cast<float>(f.rng.range(0.3, 1.0)),
               {0.0003, 0.008, 0, 0.002},
               Filt::Band,
               fc * f.rng.range(0.6, 1.6),
               -1,
               1.2},
              f.rng);
    }
}
// Ten small high bells, dur / 10 apart with up to 0.03 s of slip. They keep their order as long as
// dur is above 0.3; the shortest used here is 0.4. The last one has 0.37 of amp.
void sparkle(Fx& f, double at, double dur, float amp) {
    for (int k = 0; k < 10; ++k)
        bell(f.o(), at + dur * k / 10.0 + f.rng.range(0, 0.03), f.rng.range(2600, 5200), 0.3,
             amp * static_cast<float>(1.0 - 0.07 * k), kBellRatios, 0.09);
}

// The lambdas here must not capture anything, because Recipe is a plain function pointer; what a
// recipe needs from its row reaches it through Fx. The name becomes the file name, so it has to be
// unique across the table. In tone and noise settings the -1 sits in the place where gliding
// sounds give their end frequency.
const Entry kEffects[] = {
    // Menus.
    {"btclick", kUi, 0.1,
     [](Fx& f) {
         woodblock(f.o(), 0, 0.8f, 1500);
         noise(f.o(), 0, {0.012, 0.4f, {0.0003, 0.01, 0, 0.002}, Filt::Band, 4200, -1, 1.0}, f.rng);
     }},
    {"scrollslide", kUi, 0.22,
     [](Fx& f) {
         whoosh(f.o(), 0, 0.2, 700, 2800, 0.9f, f.rng, 1.6);
         woodblock(f.o(), 0.0, 0.15f, 2400);
     }},
    {"unlockhero", kUi, 2.2,
     [](Fx& f) {
         // A rising D major pentatonic run from D4 to F sharp 5. The last pluck starts at 0.455 s,
         // so the gong at 0.5 and the two bells at 0.52 arrive as its goal. Changing the 0.065
         // step means moving those as well.
         const int notes[] = {62, 64, 66, 69, 71, 74, 76, 78};
         for (int k = 0; k < 8; ++k) pluck(f.o(), 0.065 * k, midiHz(notes[k]), 1.2, 0.5f, 0.75, 1.2, f.rng);
         bell(f.o(), 0.52, midiHz(86), 1.6, 0.35f, kBellRatios, 0.9);
         bell(f.o(), 0.52, midiHz(81), 1.6, 0.3f, kBellRatios, 0.8);
         bell(f.o(), 0.5, midiHz(38), 1.6, 0.35f, kGongRatios, 1.0, 0.03);
         sparkle(f, 0.55, 0.8, 0.12f);
         // The reverb works on the whole buffer and so comes after all the parts; a part added
         // below it would stay dry. Its last argument is true in the looped recipes and false in
         // the one-shots, and has to agree with the row's loop flag.
         reverbMono(f.b, 0.7, 0.4, 0.35f, false);
     }},
    {"upgradelevel", kUi, 1.2,
     [](Fx& f) {
         // The sweep climbs two octaves in 0.26 s and the first bell strikes as it ends. Its top
         // of 1320 Hz is nearly the pitch of the second bell, note 88 at about 1319 Hz, so the two
         // sound in tune.
         tone(f.o(), 0,
              {Wave::Square, 330, 1320, 0.26, 0.3f, {0.01, 0.3, 1, 0.03}, 0, 0, 0.3, Filt::Low, 2500, 0.8});
         bell(f.o(), 0.26, midiHz(81), 0.9, 0.5f, kBellRatios, 0.45);
         bell(f.o(), 0.4, midiHz(88), 0.8, 0.5f, kBellRatios, 0.45);
         reverbMono(f.b, 0.5, 0.5, 0.25f, false);
     }},
    // Run.
    {"getcoin", kUi, 0.36,
     [](Fx& f) {
         // Two notes a fourth apart, the second taking over exactly when the first ends at 0.07 s.
         // It lasts until 0.35 s, just inside the 0.36 s buffer.
         tone(f.o(), 0,
              {Wave::Square, midiHz(83), -1, 0.07, 0.4f, {0.002, 0.1, 1, 0.005}, 0, 0, 0.5, Filt::Low, 5000});
         tone(f.o(), 0.07,
              {Wave::Square, midiHz(88), -1, 0.28, 0.4f, {0.002, 0.28, 0, 0.02}, 0, 0, 0.5, Filt::Low, 5000});
     }},
    {"getcoinbag", kUi, 0.75,
     [](Fx& f) {
         thud(f.o(), 0, 0.4f, 160, 0.06, &f.rng);
         clinks(f, 8, 0.42, 2300, 4300, 0.45f);
     }},
    {"getcoinbullion", kUi, 1.2,
     [](Fx& f) {
         thud(f.o(), 0, 0.7f, 90, 0.15, &f.rng);
         bell(f.o(), 0, 520, 1.0, 0.5f, kClankRatios, 0.45);
         bell(f.o(), 0.09, midiHz(91), 1.0, 0.3f, kBellRatios, 0.5);
         bell(f.o(), 0.09, midiHz(95), 1.0, 0.25f, kBellRatios, 0.5);
         sparkle(f, 0.12, 0.6, 0.1f);
     }},
    {"getitem", kUi, 0.8,
     [](Fx& f) {
         const int notes[] = {84, 88, 91, 96};
         for (int k = 0; k < 4; ++k)
             tone(f.o(), 0.055 * k,
                  {Wave::Triangle, midiHz(notes[k]), -1, 0.35, 0.4f, {0.003, 0.3, 0, 0.05}});
         sparkle(f, 0.2, 0.4, 0.08f);
         reverbMono(f.b, 0.4, 0.5, 0.2f, false);
     }},
    {"bird", kUi, 1.4,
     [](Fx& f) {
         // Each item holds start, first pitch, last pitch and length. The first item names the
         // array type so that the second can be a bare list. The first call ends at 0.22 s and the
         // second starts at 0.26, which leaves a short gap between them.
         for (auto [at, a, b, d] : {std::array<double, 4>{0, 2500, 2150, 0.22}, {0.26, 2900, 1600, 0.62}}) {
             tone(f.o(), at,
                  {Wave::Saw, a, b, d, 0.5f, {0.03, d, 0.6, 0.12}, 12, 0.5, 0.5, Filt::Band, 2600, 1.6});
             // The noise shares the tone's start, length and both pitches, so the breathy part
             // glides along with the call.
             noise(f.o(), at, {d, 0.12f, {0.03, d, 0.5, 0.1}, Filt::Band, a, b, 3}, f.rng);
         }
         reverbMono(f.b, 0.8, 0.3, 0.3f, false);
     }},
    {"revive", kUi, 1.8,
     [](Fx& f) {
         // Three copies 0.6% apart beat slowly against each other and sound thicker than one. Both
         // ends of the glide take the same factor, so the copies stay equally far apart all the
         // way up.
         for (double det : {1.0, 1.006, 0.994})
             tone(f.o(), 0, {Wave::Triangle, 260 * det, 1050 * det, 1.1, 0.25f, {0.3, 1, 1, 0.3}});
         texture(
             f.o(), 0, 1.1, 0.06,
             [](double t) {
                 // t counts seconds from the start of the texture. Level and centre rise together:
                 // at 1.1 s the level is 0.165 and the centre 8600 Hz, so the shimmer is strongest
                 // as the bells at 1.0 s come in.
                 return GrainParams{static_cast<float>(0.15 * t), 2000 + 6000 * t, 3, Filt::Band};
             },
             f.rng);
         bell(f.o(), 1.0, midiHz(84), 0.8, 0.45f, kBellRatios, 0.5);
         bell(f.o(), 1.0, midiHz(91), 0.8, 0.35f, kBellRatios, 0.5);
         bell(f.o(), 0, midiHz(79), 0.5, 0.2f, kBellRatios,
              0.25);  // the button's answer while the swell rises
         reverbMono(f.b, 0.7, 0.4, 0.3f, false);
     }},
    {"stagewin", kUi, 2.8,
     [](Fx& f) {
         const int notes[] = {67, 71, 74, 79};
         for (int k = 0; k < 4; ++k) pluck(f.o(), 0.11 * k, midiHz(notes[k]), 1.4, 0.5f, 0.7, 1.4, f.rng);
         // The flute enters with the gong and the drum, after the last pluck at 0.33 s. Its first
         // note lasts 0.35 s, so the higher one at 0.8 follows without a gap.
         flute(f.o(), 0.45, midiHz(86), 0.35, 0.45f, f.rng, -1.0);
         flute(f.o(), 0.8, midiHz(91), 1.3, 0.5f, f.rng, -0.7);
         bell(f.o(), 0.45, midiHz(43), 2.2, 0.35f, kGongRatios, 1.2, 0.02);
         taiko(f.o(), 0.45, 0.5f, 80, 0.4, &f.rng);
         reverbMono(f.b, 0.75, 0.4, 0.3f, false);
     }},
    {"stagefail", kUi, 2.6,
     [](Fx& f) {
         const int notes[] = {69, 67, 64, 62, 57};
         for (int k = 0; k < 5; ++k) pluck(f.o(), 0.28 * k, midiHz(notes[k]), 1.2, 0.5f, 0.4, 1.3, f.rng);
         // The last pluck of the falling line starts at 1.12 s; this octave drop from 220 to 110
         // Hz and the drum just after it come in while that pluck still rings.
         tone(f.o(), 1.35,
              {Wave::Saw, 220, 110, 1.0, 0.25f, {0.05, 1, 1, 0.4}, 4, 0.25, 0.5, Filt::Low, 800});
         taiko(f.o(), 1.4, 0.6f, 55, 0.6, &f.rng);
         reverbMono(f.b, 0.8, 0.5, 0.3f, false);
     }},
    {"mcattack", kUi, 0.26,
     [](Fx& f) {  // heard on every attack, so it answers the button at once
         whoosh(f.o(), 0, 0.24, 2800, 650, 1.0f, f.rng, 1.8, 0.22);
         noise(f.o(), 0, {0.012, 0.25f, {0.0005, 0.01, 0, 0.002}, Filt::High, 5000, -1, 0.7}, f.rng);
     }},
    {"mcjump", kUi, 0.26,
     [](Fx& f) {
         tone(f.o(), 0,
              {Wave::Sine, 210, 560, 0.16, 0.5f, {0.005, 0.16, 0, 0.04}, 0, 0, 0.5, Filt::None, 0, 0, 1.6});
         whoosh(f.o(), 0.01, 0.2, 500, 1800, 0.35f, f.rng, 1.0);
     }},

    // DuongQua.
    {"dqhit", kHeroes, 0.35, [](Fx& f) { hurt(f, 135, 650, 1100, 2500, 0.1); }},
    {"dqdie", kHeroes, 1.1, [](Fx& f) { death(f, 145, 750, 1200, 2600, 0.1); }},
    {"dqskill1", kHeroes, 0.75,
     [](Fx& f) {
         whoosh(f.o(), 0, 0.3, 3600, 700, 1.0f, f.rng, 1.5);
         bell(f.o(), 0.12, 1250, 0.6, 0.25f, kClankRatios, 0.3);
         kick(f.o(), 0.12, 0.4f, 0.1, 160, 60);
     }},
    {"dqskill2", kHeroes, 0.75,
     [](Fx& f) {
         // The whistle and the noise both last 0.3 s, and the bell and thud below strike at 0.3.
         // The four numbers belong together: a longer build-up needs a later strike.
         tone(f.o(), 0, {Wave::Sine, 2300, 900, 0.3, 0.3f, {0.05, 0.3, 1, 0.02}});
         noise(f.o(), 0, {0.3, 0.25f, {0.1, 0.3, 1, 0.02}, Filt::Band, 3000, 1200, 2}, f.rng);
         bell(f.o(), 0.3, 880, 0.45, 0.35f, kClankRatios, 0.18);
         thud(f.o(), 0.3, 0.8f, 80, 0.15, &f.rng);
     }},
    {"dqskill3", kHeroes, 0.6,
     [](Fx& f) {
         kick(f.o(), 0, 0.9f, 0.2, 220, 55);
         whoosh(f.o(), 0, 0.32, 300, 1400, 0.8f, f.rng, 0.9);
         noise(f.o(), 0.02, {0.25, 0.4f, {0.005, 0.2, 0, 0.03}, Filt::Low, 1800, 400, 0.7}, f.rng);
     }},
    // CoLong.
    {"clhit", kHeroes, 0.32, [](Fx& f) { hurt(f, 300, 800, 1500, 2900); }},
    {"cldie", kHeroes, 1.05, [](Fx& f) { death(f, 330, 850, 1400, 2900); }},
    {"clskill1", kHeroes, 0.2,
     [](Fx& f) {
         tone(f.o(), 0, {Wave::Sine, 4200, 5400, 0.14, 0.4f, {0.003, 0.14, 0, 0.03}, 30, 0.3});
         hat(f.o(), 0, 0.4f, f.rng, 0.01);
     }},
    {"clskill2", kHeroes, 0.45,
     [](Fx& f) {
         whoosh(f.o(), 0, 0.12, 1800, 5000, 0.6f, f.rng, 1.4);
         noise(f.o(), 0.1, {0.05, 0.8f, {0.0005, 0.03, 0, 0.01}, Filt::High, 2500, -1, 0.7}, f.rng);
         bell(f.o(), 0.1, 2200, 0.35, 0.3f, kClankRatios, 0.12);
     }},
    {"clskill3", kHeroes, 2.0,
     [](Fx& f) {
         // Shield hum: detuned partials whose beats repeat a whole number of times per loop.
         size_t n = f.b.size();
         for (auto [ratio, amp] : {std::array<double, 2>{1, 0.3}, {1.5, 0.18}, {2, 0.15}, {3, 0.08}})
             for (double det : {-1.0, 1.0}) {
                 // A loop needs whole cycles or it clicks at the seam, hence loopFreq with the
                 // buffer's size. The pair around 220 Hz is 218.5 and 221.5, which beats 3 times a
                 // second, or 6 times in the 2 s loop. The flat envelope {0, 0, 1, 0} keeps the
                 // level from dipping at the ends.
                 double freq = loopFreq(220 * ratio + det * 1.5, n);
                 tone(f.o(), 0, {Wave::Sine, freq, -1, f.len, static_cast<float>(amp), {0, 0, 1, 0}});
             }
         texture(
             f.o(), 0, f.len, 0.05,
             [](double t) {
                 // This swells once a second, between 0.01 and 0.11, and meets itself at the seam
                 // only because the row lasts a whole number of seconds. A row length of 1.5 would
                 // leave a jump there.
                 return GrainParams{static_cast<float>(0.05 * (1.2 + std::sin(2 * kPi * t))), 5200, 4,
                                    Filt::Band};
             },
             f.rng);
         reverbMono(f.b, 0.5, 0.5, 0.25f, true);
     },
     true},
    // HoangDung.
    {"hdhit", kHeroes, 0.3, [](Fx& f) { hurt(f, 345, 900, 1700, 3000); }},
    {"hddie", kHeroes, 1.0, [](Fx& f) { death(f, 360, 900, 1600, 3000, 0, 0.5); }},
    {"hdskill1", kHeroes, 0.95,
     [](Fx& f) {
         tone(f.o(), 0, {Wave::Triangle, 600, 1800, 0.4, 0.35f, {0.05, 0.4, 1, 0.05}, 7, 0.4});
         bell(f.o(), 0.3, midiHz(93), 0.65, 0.4f, kBellRatios, 0.35);
         texture(
             f.o(), 0, 0.9, 0.05,
             [](double t) {
                 // The shimmer dies away from 0.12 to about 0.02 at 0.9 s, so it does not stop
                 // abruptly.
                 return GrainParams{static_cast<float>(0.12 * std::exp(-2 * t)), 4500, 3, Filt::Band};
             },
             f.rng);
         reverbMono(f.b, 0.5, 0.4, 0.2f, false);
     }},
    // Seven of these start together, so each is well below the common level.
    {"hdskill2", kHeroes, 0.16,
     [](Fx& f) {
         noise(f.o(), 0, {0.1, 0.5f, {0.005, 0.1, 0, 0.02}, Filt::Band, 3000, 6500, 2}, f.rng);
         tone(f.o(), 0, {Wave::Sine, 1900, 1200, 0.08, 0.3f, {0.002, 0.08, 0, 0.01}});
     },
     false, 7},
    {"hdskill3", kHeroes, 0.5,
     [](Fx& f) {
         // The square wave rises to 880 Hz and the sine below falls from 880 to 440, starting 0.02
         // s before the rise ends, so the two are heard as one up and down movement.
         tone(f.o(), 0,
              {Wave::Square, 260, 880, 0.22, 0.35f, {0.005, 0.22, 1, 0.05}, 0, 0, 0.3, Filt::Low, 1800, 2});
         tone(f.o(), 0.2, {Wave::Sine, 880, 440, 0.25, 0.35f, {0.002, 0.25, 0, 0.05}});
         woodblock(f.o(), 0.0, 0.2f, 700);
     }},
    // HoangDuocSu.
    {"hdshit", kHeroes, 0.36, [](Fx& f) { hurt(f, 112, 600, 1000, 2400, 0.3); }},
    {"hdsdie", kHeroes, 1.2, [](Fx& f) { death(f, 118, 650, 1050, 2400, 0.3, 0.7); }},
    {"hdsskill1", kHeroes, 0.55,
     [](Fx& f) {
         whoosh(f.o(), 0, 0.38, 800, 3200, 0.9f, f.rng, 1.3);
         whoosh(f.o(), 0.05, 0.45, 200, 600, 0.5f, f.rng, 0.8);
     }},
    {"hdsskill2", kHeroes, 0.34,
     [](Fx& f) {
         whoosh(f.o(), 0, 0.2, 1200, 2500, 0.35f, f.rng, 1.0);
         for (int k = 0; k < 5; ++k) {
             // The time is drawn once and shared by the knock and its click, so they stay
             // together. The slip of up to 0.015 s is less than the 0.035 s step, which keeps the
             // five knocks in order.
             double at = 0.02 + 0.035 * k + f.rng.range(0, 0.015);
             woodblock(f.o(), at, 0.4f, f.rng.range(1900, 3100));
             noise(f.o(), at, {0.01, 0.3f, {0.0003, 0.008, 0, 0.002}, Filt::High, 3000, -1, 0.7}, f.rng);
         }
     }},
    {"hdsskill3", kHeroes, 2.0,
     [](Fx& f) {
         // Whirlwind: the swirl turns four times per loop.
         size_t n = f.b.size();
         double len = f.len;
         texture(
             f.o(), 0, len, 0.06,
             [len](double t) {
                 // Dividing by len ties the swirl to the loop, so it closes at the seam whatever
                 // length the row has, provided the 4 stays a whole number.
                 double s = std::sin(2 * kPi * 4 * t / len);
                 // Loudness and centre move together: the level goes between 0.28 and 0.52, and
                 // the centre 1.1 octaves either way from 900 Hz, about 420 to 1930 Hz. The power
                 // of two makes the swing even to the ear.
                 return GrainParams{static_cast<float>(0.4 + 0.12 * s), 900 * std::pow(2.0, 1.1 * s), 3,
                                    Filt::Band};
             },
             f.rng);
         texture(
             f.o(), 0, len, 0.08,
             [](double) {
                 return GrainParams{0.25f, 260, 0.8, Filt::Low};
             },
             f.rng);
         // Two faint whistles 3.5 Hz apart, which gives 7 beats in the 2 s loop. loopFreq keeps
         // each at whole cycles, so the beating closes at the seam too.
         for (double w : {1400.0, 1403.5})
             tone(f.o(), 0, {Wave::Sine, loopFreq(w, n), -1, len, 0.03f, {0, 0, 1, 0}});
         reverbMono(f.b, 0.4, 0.5, 0.2f, true);
     },
     true},
    // QuachTinh.
    {"qthit", kHeroes, 0.38, [](Fx& f) { hurt(f, 100, 550, 950, 2300, 0.4); }},
    {"qtdie", kHeroes, 1.3, [](Fx& f) { death(f, 104, 600, 1000, 2300, 0.4, 0.8); }},
    {"qtskill1", kHeroes, 0.85,
     [](Fx& f) {
         thud(f.o(), 0, 1.0f, 55, 0.3, &f.rng);
         noise(f.o(), 0, {0.6, 0.35f, {0.01, 0.5, 0, 0.1}, Filt::Low, 600, 150, 0.7}, f.rng);
         crackle(f, 0.04, 0.5, 14, 0.5f, 1500);
     }},
    {"qtskill2", kHeroes, 0.95,
     [](Fx& f) {
         noise(f.o(), 0, {0.05, 1.0f, {0.0003, 0.04, 0, 0.01}, Filt::High, 1800, -1, 0.7}, f.rng);
         tone(f.o(), 0,
              {Wave::Saw, 90, 70, 0.5, 0.3f, {0.005, 0.5, 0, 0.1}, 45, 1.5, 0.5, Filt::Band, 1200, 2});
         crackle(f, 0.0, 0.45, 30, 0.6f, 4500);
         noise(f.o(), 0.05, {0.85, 0.35f, {0.05, 0.8, 0, 0.2}, Filt::Low, 400, 90, 0.7}, f.rng);
     }},
    {"qtskill3", kHeroes, 2.0,
     [](Fx& f) {
         // Fire and crackling force: roar, sparks and a hum of whole-cycle harmonics.
         size_t n = f.b.size();
         double len = f.len;
         texture(
             f.o(), 0, len, 0.07,
             [len](double t) {
                 // The roar swells three times per loop between 0.35 and 0.55; as above, the count
                 // has to be whole for the ends to meet.
                 return GrainParams{static_cast<float>(0.45 + 0.1 * std::sin(2 * kPi * 3 * t / len)), 420,
                                    0.8, Filt::Low};
             },
             f.rng);
         crackle(f, 0, len, 60, 0.45f, 2800);
         // Harmonics of 55 Hz with levels of 0.06 / h, except that the third is doubled: it gets
         // 0.04, more than the second's 0.03, which colours the hum.
         for (int h = 1; h <= 8; ++h)
             tone(f.o(), 0,
                  {Wave::Sine,
                   loopFreq(55.0 * h, n),
                   -1,
                   len,
                   static_cast<float>(0.06 / h * (h == 3 ? 2 : 1)),
                   {0, 0, 1, 0}});
         reverbMono(f.b, 0.4, 0.6, 0.15f, true);
     },
     true},

    // Regular enemies.
    {"tc1at", kEnemies, 0.38,
     [](Fx& f) {
         whoosh(f.o(), 0, 0.24, 2800, 900, 0.9f, f.rng, 1.6);
         bell(f.o(), 0.17, 1800, 0.2, 0.18f, kClankRatios, 0.08);
     }},
    {"tc1die", kEnemies, 0.75,
     [](Fx& f) {  // a grunt, then the sword clatters down
         // The parts tell a small story in order: the blow at 0, the grunt from 0.02 to 0.30 s,
         // then three clinks from 0.36 s on. The other enemy deaths that begin with blow are built
         // the same way.
         blow(f, 1.0, 130);
         cry(f, 0.02, 0.28, 165, 110, 700, 1150, 2500, 0.1, 0.25);
         clinks(f, 3, 0.2, 1600, 2600, 0.35f, 0.36);
     }},
    {"tc2at", kEnemies, 0.45,
     [](Fx& f) {
         whoosh(f.o(), 0, 0.32, 1500, 4200, 0.7f, f.rng, 3);
         tone(f.o(), 0, {Wave::Saw, 620, 300, 0.3, 0.25f, {0.01, 0.3, 0, 0.05}, 0, 0, 0.5, Filt::Low, 1500});
     }},
    {"tc2die", kEnemies, 0.8,
     [](Fx& f) {  // "eh-aah": a catch of breath and a falling cry
         blow(f, 0.8, 150);
         // Two cries make one voice: the first rises to 195 Hz and the second starts from 195,
         // 0.01 s before the first ends. Change both numbers together or the pitch will jump.
         cry(f, 0.02, 0.13, 150, 195, 620, 1000, 2400, 0, 0.3);
         cry(f, 0.14, 0.34, 195, 100, 660, 1050, 2400, 0, 0.25);
         noise(f.o(), 0.5, {0.2, 0.3f, {0.01, 0.18, 0, 0.03}, Filt::Low, 420, 200, 0.7}, f.rng);
     }},
    {"hd1at", kEnemies, 0.32,
     [](Fx& f) {
         whoosh(f.o(), 0, 0.12, 1200, 400, 0.5f, f.rng, 1.0);
         thud(f.o(), 0.1, 1.0f, 100, 0.1, &f.rng);
     }},
    {"hd1die", kEnemies, 0.95,
     [](Fx& f) {  // a big man's growl and a heavy fall
         blow(f, 1.2, 95);
         cry(f, 0.02, 0.5, 105, 62, 560, 900, 2200, 0.6, 0.25);
         thud(f.o(), 0.58, 0.9f, 60, 0.2, &f.rng);
     }},
    {"hd2at", kEnemies, 0.45,
     [](Fx& f) {
         texture(
             f.o(), 0, 0.4, 0.02,
             [](double t) {
                 // The first sine opens and closes the sound at zero over its 0.4 s, so that
                 // figure must match the texture's length. The second flutters 22 times a second
                 // between 0.2 and 1.0 of it.
                 return GrainParams{static_cast<float>(0.5 * std::sin(kPi * t / 0.4) *
                                                       (0.6 + 0.4 * std::sin(2 * kPi * 22 * t))),
                                    1500 + 800 * t, 2.5, Filt::Band};
             },
             f.rng);
     }},
    {"hd2die", kEnemies, 0.85,
     [](Fx& f) {  // a wheeze, then the fan's ribs rattle on the ground
         blow(f, 0.8, 140);
         cry(f, 0.02, 0.36, 135, 90, 500, 1500, 2800, 0.2, 0.7);
         for (int k = 0; k < 4; ++k)
             woodblock(f.o(), 0.42 + 0.045 * k + f.rng.range(0, 0.015), 0.35f, f.rng.range(1200, 1800));
     }},
    {"hlb1at", kEnemies, 0.36,
     [](Fx& f) {
         // Three swishes 0.06 s apart start at 5200, 4600 and 4000 Hz and all fall to 2200. The
         // decimals in that sum matter: an int computed from k would be a narrowing conversion
         // inside the braces and would not compile.
         for (int k = 0; k < 3; ++k)
             noise(f.o(), 0.06 * k,
                   {0.1, 0.6f, {0.004, 0.1, 0, 0.02}, Filt::Band, 5200.0 - 600.0 * k, 2200, 2.5}, f.rng);
     }},
    {"hlb1die", kEnemies, 0.75,
     [](Fx& f) {  // a short high scream and a swirl of robes
         blow(f, 0.6, 170);
         cry(f, 0.02, 0.3, 330, 260, 850, 1400, 2900, 0, 0.2);
         whoosh(f.o(), 0.32, 0.35, 700, 280, 0.35f, f.rng, 0.9);
     }},
    {"hlb2at", kEnemies, 0.32,
     [](Fx& f) {
         for (int k = 0; k < 3; ++k)
             tone(f.o(), 0.07 * k, {Wave::Sine, 3100, 2200, 0.09, 0.35f, {0.003, 0.09, 0, 0.02}});
         noise(f.o(), 0, {0.25, 0.15f, {0.01, 0.2, 0, 0.03}, Filt::Band, 4000, -1, 2}, f.rng);
     }},
    {"hlb2die", kEnemies, 0.9,
     [](Fx& f) {  // a long falling wail; her needles tinkle away
         blow(f, 0.6, 180);
         cry(f, 0.02, 0.55, 310, 165, 500, 1800, 2700, 0, 0.25);
         for (int k = 0; k < 3; ++k)
             bell(f.o(), 0.5 + 0.07 * k, f.rng.range(4200, 5600), 0.2, 0.12f, kBellRatios, 0.06);
     }},
    {"giaoat", kEnemies, 0.38,
     [](Fx& f) {
         whoosh(f.o(), 0, 0.15, 1000, 3600, 0.8f, f.rng, 2.2);
         bell(f.o(), 0.12, 3000, 0.22, 0.25f, kClankRatios, 0.07);
     }},
    {"giaodie", kEnemies, 0.9,
     [](Fx& f) {  // armour rings under the blow; the spear falls in two knocks
         blow(f, 0.9, 120);
         bell(f.o(), 0, 700, 0.4, 0.3f, kClankRatios, 0.15);
         cry(f, 0.03, 0.25, 140, 100, 680, 1120, 2500, 0.15, 0.25);
         bell(f.o(), 0.45, 900, 0.3, 0.3f, kClankRatios, 0.1);
         bell(f.o(), 0.57, 1150, 0.25, 0.18f, kClankRatios, 0.08);
         thud(f.o(), 0.45, 0.4f, 110, 0.08, &f.rng);
     }},
    {"roiat", kEnemies, 0.32,
     [](Fx& f) {
         whoosh(f.o(), 0, 0.2, 600, 2500, 0.5f, f.rng, 1.2);
         // The crack comes when the 0.2 s whoosh is over: a burst of noise and a 0.02 s square
         // wave start at the same moment and are heard as one snap.
         noise(f.o(), 0.2, {0.04, 1.0f, {0.0002, 0.015, 0, 0.005}, Filt::High, 2000, -1, 0.7}, f.rng);
         tone(f.o(), 0.2, {Wave::Square, 1300, 700, 0.02, 0.4f, {0.0002, 0.02, 0, 0.003}});
     }},
    {"roidie", kEnemies, 0.8,
     [](Fx& f) {  // a gasp; the whip slithers and slaps the ground
         blow(f, 0.7, 150);
         cry(f, 0.02, 0.16, 170, 210, 680, 1250, 2600, 0, 0.7);
         whoosh(f.o(), 0.3, 0.3, 3000, 800, 0.4f, f.rng, 1.5);
         noise(f.o(), 0.62, {0.03, 0.6f, {0.0003, 0.015, 0, 0.005}, Filt::High, 1800, -1, 0.7}, f.rng);
     }},
    {"toongdie", kEnemies, 0.6,
     [](Fx& f) {
         tone(f.o(), 0,
              {Wave::Saw, 250, 110, 0.5, 0.5f, {0.01, 0.5, 1, 0.15}, 37, 0.7, 0.5, Filt::Band, 900, 1.5});
         tone(f.o(), 0.45, {Wave::Sine, 600, 200, 0.08, 0.3f, {0.002, 0.08, 0, 0.01}});
     }},
    {"tnbdie", kEnemies, 0.6,
     [](Fx& f) {
         noise(f.o(), 0, {0.06, 0.9f, {0.0003, 0.05, 0, 0.01}, Filt::Band, 1800, -1, 0.8}, f.rng);
         woodblock(f.o(), 0.0, 0.6f, 480);
         woodblock(f.o(), 0.05, 0.4f, 340);
         crackle(f, 0.08, 0.4, 8, 0.35f, 1200);
     }},
    {"enemyhit", kEnemies, 0.3,
     [](Fx& f) {
         woodblock(f.o(), 0, 0.6f, 420);
         thud(f.o(), 0, 0.6f, 140, 0.07, &f.rng);
         noise(f.o(), 0, {0.03, 0.5f, {0.0003, 0.025, 0, 0.005}, Filt::Band, 2200, -1, 0.8}, f.rng);
     }},
    {"cungat", kEnemies, 0.38,
     [](Fx& f) {
         pluck(f.o(), 0, 98, 0.4, 0.6f, 0.9, 0.25, f.rng);
         whoosh(f.o(), 0.03, 0.3, 1500, 3400, 0.5f, f.rng, 2);
     }},
    {"cungdie", kEnemies, 0.85,
     [](Fx& f) {  // a cry; the bow knocks down and the arrows spill
         blow(f, 0.8, 140);
         cry(f, 0.02, 0.3, 155, 105, 600, 1050, 2350, 0.1, 0.25);
         woodblock(f.o(), 0.42, 0.4f, 700);
         for (int k = 0; k < 5; ++k)
             woodblock(f.o(), 0.5 + 0.028 * k + f.rng.range(0, 0.01), 0.2f, f.rng.range(1800, 2600));
     }},
    {"dnbat", kEnemies, 0.42,
     [](Fx& f) {
         whoosh(f.o(), 0, 0.3, 400, 220, 0.8f, f.rng, 0.9);
         thud(f.o(), 0.27, 0.9f, 85, 0.12, &f.rng);
     }},

    // Bosses.
    {"boss1chem", kEnemies, 0.75,
     [](Fx& f) {
         whoosh(f.o(), 0, 0.4, 3200, 500, 1.0f, f.rng, 1.3);
         bell(f.o(), 0.22, 500, 0.5, 0.35f, kClankRatios, 0.3);
         thud(f.o(), 0.22, 0.7f, 60, 0.2, &f.rng);
     }},
    {"boss1skill", kEnemies, 1.4,
     [](Fx& f) {
         // Noise and saw swell for 1.0 s and the gong and thud strike as they end. The row's
         // remaining 0.4 s is left for the strike to ring.
         noise(f.o(), 0, {1.0, 0.6f, {0.5, 1, 1, 0.1}, Filt::Low, 200, 1400, 1.2}, f.rng);
         tone(f.o(), 0, {Wave::Saw, 55, 110, 1.0, 0.35f, {0.5, 1, 1, 0.1}, 6, 0.3, 0.5, Filt::Low, 900, 1.5});
         bell(f.o(), 1.0, 90, 0.4, 0.5f, kGongRatios, 0.5, 0.01);
         thud(f.o(), 1.0, 0.7f, 50, 0.2, &f.rng);
     }},
    {"boss1die", kEnemies, 2.0,
     [](Fx& f) {
         cry(f, 0, 1.3, 112, 55, 600, 950, 2200, 0.6, 0.3);
         thud(f.o(), 1.15, 1.0f, 50, 0.35, &f.rng);
         noise(f.o(), 1.15, {0.6, 0.4f, {0.002, 0.5, 0, 0.1}, Filt::Low, 900, 150, 0.7}, f.rng);
         reverbMono(f.b, 0.7, 0.5, 0.25f, false);
     }},
    {"boss2chem", kEnemies, 0.7,
     [](Fx& f) {
         whoosh(f.o(), 0, 0.22, 2600, 700, 0.9f, f.rng, 1.6);
         whoosh(f.o(), 0.18, 0.22, 2900, 750, 0.9f, f.rng, 1.6);
         bell(f.o(), 0.36, 1900, 0.3, 0.25f, kClankRatios, 0.15);
     }},
    {"boss2skill", kEnemies, 1.4,
     [](Fx& f) {
         // The factors form a minor chord, 1.19 being close to three semitones and 1.5 to a fifth.
         // Start and end are both multiplied, so the chord keeps its shape as it slides down two
         // octaves.
         for (double d : {1.0, 1.19, 1.5})
             tone(f.o(), 0,
                  {Wave::Saw,
                   440 * d,
                   110 * d,
                   1.1,
                   0.2f,
                   {0.1, 1, 1, 0.2},
                   5,
                   0.3,
                   0.5,
                   Filt::Band,
                   1200,
                   2});
         noise(f.o(), 0, {1.2, 0.3f, {0.2, 1, 1, 0.3}, Filt::Low, 500, 120, 0.7}, f.rng);
         bell(f.o(), 0.8, 110, 0.6, 0.4f, kGongRatios, 0.5, 0.01);
     }},
    {"boss2die", kEnemies, 2.0,
     [](Fx& f) {
         cry(f, 0, 1.2, 130, 60, 700, 1100, 2400, 0.4, 0.3);
         // The cry lasts until 1.2 s, so this crash and the bell and thud with it at 1.05 cut into
         // its tail, as in the other boss deaths.
         noise(f.o(), 1.05, {0.15, 0.8f, {0.001, 0.12, 0, 0.02}, Filt::Band, 1500, -1, 0.6}, f.rng);
         bell(f.o(), 1.05, 620, 0.8, 0.35f, kClankRatios, 0.35);
         thud(f.o(), 1.05, 0.9f, 60, 0.3, &f.rng);
         reverbMono(f.b, 0.7, 0.5, 0.25f, false);
     }},
    {"boss3chem", kEnemies, 0.75,
     [](Fx& f) {
         whoosh(f.o(), 0, 0.3, 800, 280, 0.8f, f.rng, 0.9);
         thud(f.o(), 0.25, 1.0f, 55, 0.3, &f.rng);
         crackle(f, 0.27, 0.55, 10, 0.35f, 1100);
     }},
    {"boss3skill1", kEnemies, 1.4,
     [](Fx& f) {
         texture(
             f.o(), 0, 1.3, 0.05,
             [](double t) {
                 // The centre climbs evenly to the ear from 500 to 3000 Hz, since 6 to the power
                 // of t / 1.3 reaches 6 at the end, and wobbles by 30% five times a second. The
                 // sine brings the level from zero to 0.5 and back, so 1.3 must equal the
                 // texture's length in both places.
                 return GrainParams{static_cast<float>(0.5 * std::sin(kPi * t / 1.3)),
                                    500 * std::pow(6.0, t / 1.3) * (1 + 0.3 * std::sin(2 * kPi * 5 * t)), 3,
                                    Filt::Band};
             },
             f.rng);
         tone(f.o(), 0, {Wave::Triangle, 180, 720, 1.2, 0.2f, {0.3, 1, 1, 0.3}, 5, 0.5});
     }},
    {"boss3skill2", kEnemies, 1.2,
     [](Fx& f) {
         noise(f.o(), 0, {0.06, 1.0f, {0.0003, 0.05, 0, 0.01}, Filt::High, 1500, -1, 0.7}, f.rng);
         tone(f.o(), 0,
              {Wave::Saw, 120, 60, 0.4, 0.3f, {0.002, 0.4, 0, 0.1}, 40, 2, 0.5, Filt::Band, 900, 1.5});
         crackle(f, 0, 0.3, 20, 0.5f, 3500);
         noise(f.o(), 0.04, {1.1, 0.5f, {0.03, 1.0, 0, 0.3}, Filt::Low, 350, 70, 0.7}, f.rng);
     }},
    {"boss3die", kEnemies, 2.3,
     [](Fx& f) {
         cry(f, 0, 1.4, 100, 48, 560, 900, 2100, 0.7, 0.3);
         bell(f.o(), 1.25, 70, 1.0, 0.45f, kGongRatios, 0.9, 0.01);
         thud(f.o(), 1.25, 1.0f, 45, 0.4, &f.rng);
         reverbMono(f.b, 0.8, 0.5, 0.3f, false);
     }},
};

// Registration happens in the constructor, so the definitions are in place once this file's
// globals are set up. Nothing is rendered here; each definition only stores a function that does
// it when called.
struct RegisterAll {
    RegisterAll() {
        for (const Entry& e : kEffects) {
            SoundDef d;
            d.path = std::string("sound/") + e.name + ".mp3";
            d.group = e.group;
            d.loop = e.loop;
            d.kbps = 96;
            d.together = e.together;
            // The row is captured by value because the function outlives the loop. The copied name
            // and group pointers stay valid, as they point to string literals.
            d.render = [e](uint64_t seed) {
                // A new buffer and a new Rng for each call keep renders apart: nothing carries
                // over from an earlier one, and the same seed starts the same series of draws. The
                // row's seconds fix the buffer's size before the recipe runs.
                Fx f{Buffer(samplesFor(e.seconds), 0.f), Rng(seed), e.loop, e.seconds};
                e.recipe(f);
                // The buffer is given away here, so f must not be used afterwards. together goes
                // along so that finishing knows how many copies will sound at once, 7 for hdskill2
                // and 1 for the other rows.
                return finishEffect(std::move(f.b), e.loop, e.together);
            };
            soundDefs().push_back(std::move(d));
        }
    }
};
// This has to stay below kEffects: globals in one file are set up from top to bottom, and the
// constructor reads the table.
const RegisterAll kRegisterAll;

// The macro builds its variable name from the line number, so two registrations cannot share a
// line. It also splits its arguments at commas outside parentheses; the comma here is safe inside
// the writeGroup call, but one in a capture list would not be.
ASSETGEN_REGISTER("sfx-ui-run", [](const Context& c) { writeGroup(c, kUi); });
ASSETGEN_REGISTER("sfx-heroes", [](const Context& c) { writeGroup(c, kHeroes); });
ASSETGEN_REGISTER("sfx-enemies", [](const Context& c) { writeGroup(c, kEnemies); });

}  // namespace
}  // namespace assetgen::audio
