// Every generated sound file: it decodes, its length suits its use, it does
// not clip, its level sits with the others, and the loops join cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/Audio.h"
#include "engine/platform/Files.h"
#include "tests/assets/SoundDecode.h"

namespace {

using sound_test::Decoded;

// What a sound is used for decides how long it may be.
enum class Kind {
    Tap,
    Fanfare,
    Pickup,
    Call,
    Stinger,
    Move,
    Hurt,
    Death,
    Skill,
    Loop,
    Strike,
    BossSkill,
    BossDeath,
    Music
};

struct KindRule {
    double minS, maxS;
    bool loop;
    bool prompt = false;  // answers a press or a touch
};

KindRule rule(Kind k) {
    switch (k) {
        case Kind::Tap:
            return {0.05, 0.35, false, true};  // button click, scroll tick
        case Kind::Fanfare:
            return {0.8, 3.0, false};  // unlock, upgrade
        case Kind::Pickup:
            return {0.15, 1.5, false, true};  // coins, bag, bullion, item
        case Kind::Call:
            return {0.6, 2.5, false};  // eagle, revive
        case Kind::Stinger:
            return {1.5, 4.0, false};  // stage won or lost
        case Kind::Move:
            return {0.12, 0.5, false, true};  // every attack, every jump
        case Kind::Hurt:
            return {0.15, 0.6, false, true};  // a hero is struck
        case Kind::Death:
            return {0.5, 1.6, false};  // a hero or an enemy falls
        case Kind::Skill:
            return {0.1, 1.2, false};  // played per hit or per object
        case Kind::Loop:
            return {1.0, 4.0, true};  // sustained while a skill lasts
        case Kind::Strike:
            return {0.15, 1.0, false};  // enemy and boss attacks
        case Kind::BossSkill:
            return {0.6, 2.0, false};
        case Kind::BossDeath:
            return {1.2, 3.0, false};
        case Kind::Music:
            return {45.0, 90.0, true};
    }
    return {0, 0, false};
}

struct SoundCase {
    std::string name;  // below sound/, without ".mp3"
    Kind kind;
    // Sounds that start many at once are quieter by design: seven darts of a
    // fan start in the same frame, so one dart must leave room for seven.
    int together = 1;
};

std::vector<SoundCase> allSounds() {
    std::vector<SoundCase> v = {
        {"music/menu", Kind::Music},   {"music/stage1", Kind::Music}, {"music/stage2", Kind::Music},
        {"music/stage3", Kind::Music}, {"music/stage4", Kind::Music}, {"btclick", Kind::Tap},
        {"scrollslide", Kind::Tap},    {"unlockhero", Kind::Fanfare}, {"upgradelevel", Kind::Fanfare},
        {"getcoin", Kind::Pickup},     {"getcoinbag", Kind::Pickup},  {"getcoinbullion", Kind::Pickup},
        {"getitem", Kind::Pickup},     {"bird", Kind::Call},          {"revive", Kind::Call},
        {"stagewin", Kind::Stinger},   {"stagefail", Kind::Stinger},  {"mcattack", Kind::Move},
        {"mcjump", Kind::Move},
    };
    // Heroes: the third skill of CoLong, HoangDuocSu and QuachTinh is sustained.
    for (std::string h : {"dq", "cl", "hd", "hds", "qt"}) {
        v.push_back({h + "hit", Kind::Hurt});
        v.push_back({h + "die", Kind::Death});
        v.push_back({h + "skill1", Kind::Skill});
        v.push_back({h + "skill2", Kind::Skill, h == "hd" ? 7 : 1});
        v.push_back({h + "skill3", h == "cl" || h == "hds" || h == "qt" ? Kind::Loop : Kind::Skill});
    }
    for (std::string e : {"tc1", "tc2", "hd1", "hd2", "hlb1", "hlb2", "giao", "roi", "cung"}) {
        v.push_back({e + "at", Kind::Strike});
        v.push_back({e + "die", Kind::Death});
    }
    for (const char* n : {"toongdie", "tnbdie"}) v.push_back({n, Kind::Death});
    v.push_back({"enemyhit", Kind::Strike});
    v.push_back({"dnbat", Kind::Strike});
    for (std::string b : {"boss1", "boss2", "boss3"}) {
        v.push_back({b + "chem", Kind::Strike});
        v.push_back({b + "die", Kind::BossDeath});
    }
    for (const char* n : {"boss1skill", "boss2skill", "boss3skill1", "boss3skill2"})
        v.push_back({n, Kind::BossSkill});
    return v;
}

void PrintTo(const SoundCase& c, std::ostream* os) {
    *os << c.name;
}

std::string fileOf(const SoundCase& c) {
    return "sound/" + c.name + ".mp3";
}
std::string fullPath(const SoundCase& c) {
    return std::string(PEAKRIDER_TEST_ASSETS) + "/" + fileOf(c);
}

std::string caseName(const testing::TestParamInfo<SoundCase>& info) {
    std::string s = info.param.name;
    for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return s;
}

// Decoded sample values may overshoot the encoder's input a little; this is
// the ceiling for the decoded file, safely below full scale.
constexpr double kMaxPeak = 0.97;
// Every effect's loudest 100 ms sits near one common level.
constexpr double kEffectLevelDb = -13.0;
constexpr double kEffectLevelSpreadDb = 3.0;

class SoundFile : public testing::TestWithParam<SoundCase> {};

TEST_P(SoundFile, DecodesToALengthThatSuitsItsUse) {
    const SoundCase& c = GetParam();
    Decoded d = sound_test::decode(fullPath(c));
    ASSERT_TRUE(d.error.empty()) << d.error;
    KindRule r = rule(c.kind);
    EXPECT_GE(d.seconds(), r.minS);
    EXPECT_LE(d.seconds(), r.maxS);
}

TEST_P(SoundFile, StaysBelowFullScaleAndIsNotSilent) {
    const SoundCase& c = GetParam();
    Decoded d = sound_test::decode(fullPath(c));
    ASSERT_TRUE(d.error.empty()) << d.error;
    double p = sound_test::peak(d);
    EXPECT_LE(p * c.together, kMaxPeak) << "clips when " << c.together << " play at once";
    EXPECT_GE(p, 0.1) << "next to silent";
}

std::vector<SoundCase> soundsWhere(bool (*keep)(const SoundCase&)) {
    std::vector<SoundCase> v;
    for (const auto& c : allSounds())
        if (keep(c)) v.push_back(c);
    return v;
}

class SoundEffect : public testing::TestWithParam<SoundCase> {};

// Sounds that answer a press or a touch; the others follow an animation and
// may swell in.
class SoundPrompt : public testing::TestWithParam<SoundCase> {};

TEST_P(SoundPrompt, SoundsAtOnce) {
    const SoundCase& c = GetParam();
    Decoded d = sound_test::decode(fullPath(c));
    ASSERT_TRUE(d.error.empty()) << d.error;
    double p = sound_test::peak(d);
    size_t i = 0;
    while (i < d.left.size() && std::abs(d.left[i]) < 0.1 * p) ++i;
    EXPECT_LT(static_cast<double>(i) / d.rate, 0.01) << "starts late";
}

TEST_P(SoundEffect, LevelMatchesTheOthers) {
    const SoundCase& c = GetParam();
    Decoded d = sound_test::decode(fullPath(c));
    ASSERT_TRUE(d.error.empty()) << d.error;
    // Sounds that start together add up in power.
    double level = sound_test::loudestDb(d) + 10 * std::log10(static_cast<double>(c.together * c.together));
    EXPECT_NEAR(level, kEffectLevelDb, kEffectLevelSpreadDb);
}

class SoundLoop : public testing::TestWithParam<SoundCase> {};

TEST_P(SoundLoop, JoinsWithoutAJump) {
    const SoundCase& c = GetParam();
    Decoded d = sound_test::decode(fullPath(c));
    ASSERT_TRUE(d.error.empty()) << d.error;
    auto n = static_cast<long long>(d.left.size());
    auto w = static_cast<size_t>(d.rate / 20);  // 50 ms each side of the join
    double before = sound_test::toDb(sound_test::power(d, n - static_cast<long long>(w), w));
    double after = sound_test::toDb(sound_test::power(d, 0, w));
    EXPECT_NEAR(before, after, 3.0) << "level jumps at the join";
    // The step across the join is no larger than the steps around it.
    double around = sound_test::largestStep(d, n - static_cast<long long>(w), 2 * w, 0);
    double join = sound_test::largestStep(d, 0, 1);
    EXPECT_LE(join, 1.25 * around) << "the join clicks";
}

TEST_P(SoundFile, PlaysThroughTheEngineAudio) {
    const SoundCase& c = GetParam();
    eng::Files::instance().setAssetRoot(PEAKRIDER_TEST_ASSETS);
    eng::Audio& audio = eng::Audio::instance();
    ASSERT_TRUE(audio.preload(fileOf(c))) << fileOf(c);
    Decoded d = sound_test::decode(fullPath(c));
    ASSERT_TRUE(d.error.empty()) << d.error;
    // The engine's own length (info frame skipped, encoder delay and padding
    // trimmed) agrees with the decoder to within a few milliseconds.
    EXPECT_NEAR(audio.duration(fileOf(c)), d.seconds(), 0.01);
    audio.uncache(fileOf(c));
}

INSTANTIATE_TEST_SUITE_P(Sound, SoundFile, testing::ValuesIn(allSounds()), caseName);
INSTANTIATE_TEST_SUITE_P(Sound, SoundEffect, testing::ValuesIn(soundsWhere([](const SoundCase& c) {
                             return c.kind != Kind::Music;
                         })),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Sound, SoundPrompt, testing::ValuesIn(soundsWhere([](const SoundCase& c) {
                             return rule(c.kind).prompt;
                         })),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Sound, SoundLoop,
                         testing::ValuesIn(soundsWhere([](const SoundCase& c) { return rule(c.kind).loop; })),
                         caseName);

TEST(SoundFolder, HoldsExactlyTheSoundsTheGameNames) {
    std::vector<std::string> want, have;
    for (const auto& c : allSounds()) want.push_back(fileOf(c));
    std::filesystem::path root = std::filesystem::path(PEAKRIDER_TEST_ASSETS);
    ASSERT_TRUE(std::filesystem::is_directory(root / "sound")) << (root / "sound").string();
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / "sound"))
        if (e.is_regular_file()) have.push_back(std::filesystem::relative(e.path(), root).generic_string());
    std::sort(want.begin(), want.end());
    std::sort(have.begin(), have.end());
    EXPECT_EQ(want, have);
}

// Strong onsets per second: 10 ms frames with twice the power of the 50 ms
// before them, at least 50 ms apart. How busy a track sounds.
double onsetsPerSecond(const Decoded& d) {
    auto frame = static_cast<size_t>(d.rate / 100);
    size_t frames = d.left.size() / frame;
    std::vector<double> e(frames);
    for (size_t k = 0; k < frames; ++k) e[k] = sound_test::power(d, static_cast<long long>(k * frame), frame);
    int count = 0;
    size_t last = 0;
    for (size_t k = 5; k < frames; ++k) {
        double before = (e[k - 1] + e[k - 2] + e[k - 3] + e[k - 4] + e[k - 5]) / 5;
        if (e[k] > 2 * before && e[k] > 1e-5 && (count == 0 || k - last >= 5)) {
            ++count;
            last = k;
        }
    }
    return count / d.seconds();
}

struct Mood {
    double onsets, crossings;
};

std::map<std::string, Mood> moods() {
    std::map<std::string, Mood> m;
    for (const char* t : {"menu", "stage1", "stage2", "stage3", "stage4"}) {
        Decoded d = sound_test::decode(std::string(PEAKRIDER_TEST_ASSETS) + "/sound/music/" + t + ".mp3");
        EXPECT_TRUE(d.error.empty()) << d.error;
        if (d.error.empty()) m[t] = {onsetsPerSecond(d), sound_test::crossingsPerSecond(d)};
    }
    return m;
}

// One mood per track: the calm menu and the eerie tomb (stage 2) move slowly,
// the brisk forest (1), bright island (3) and martial fortress (4) at least
// twice as fast; the island is the brightest and the tomb the darkest.
TEST(SoundMusic, EachTrackCarriesItsMood) {
    std::map<std::string, Mood> m = moods();
    ASSERT_EQ(m.size(), 5u);
    for (const char* slow : {"menu", "stage2"})
        for (const char* busy : {"stage1", "stage3", "stage4"})
            EXPECT_GT(m[busy].onsets, 2 * m[slow].onsets) << busy << " against " << slow;
    for (const auto& [name, mood] : m) {
        if (name != "stage3") {
            EXPECT_GT(m["stage3"].crossings, 1.2 * mood.crossings) << name;
        }
        if (name != "stage2") {
            EXPECT_LT(m["stage2"].crossings, 0.8 * mood.crossings) << name;
        }
    }
}

}  // namespace
