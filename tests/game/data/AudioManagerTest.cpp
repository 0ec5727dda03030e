/*
 * Checks that effects, loops and music obey the player's stored sound and music flags, and that at
 * most one music track plays at a time. The fixture points the shared audio, settings and file
 * singletons at test assets and an in-memory store, then puts the asset root back. Tests set a
 * flag, call AudioManager, and look at the result through the ids it returns and the paths the
 * engine reports as playing. The id of the current track also lives in the settings under
 * "valuemusic", which links one music call to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/platform/Audio.h"
#include "engine/platform/Files.h"
#include "engine/platform/SettingsStore.h"
#include "game/data/AudioManager.h"

using game::AudioManager;

namespace {

const std::string kEffect = "sound/btclick.mp3";
const std::string kLoop = "sound/dqskill3.mp3";
const std::string kTrack1 = "sound/music/stage1.mp3";
const std::string kTrack2 = "sound/music/stage2.mp3";

class AudioManagerTest : public ::testing::Test {
protected:
    // The asset root is saved before it is replaced, and the settings are opened before any test
    // touches a flag. The closing stopAll drops whatever an earlier test left playing in the
    // shared audio object, so the counts start from zero.
    void SetUp() override {
        savedRoot = eng::Files::instance().assetRoot();
        eng::Files::instance().setAssetRoot(PEAKRIDER_TEST_ASSETS);
        eng::SettingsStore::instance().openInMemory();
        audio().init(false);
        // A clock that stands still: nothing ends by itself during a test.
        audio().setNullClock([] { return 0.0; });
        audio().stopAll();
    }
    void TearDown() override {
        audio().stopAll();
        audio().setNullClock(nullptr);
        eng::SettingsStore::instance().close();
        eng::Files::instance().setAssetRoot(savedRoot);
    }
    static eng::Audio& audio() { return eng::Audio::instance(); }
    static eng::SettingsStore& store() { return eng::SettingsStore::instance(); }
    // Counts sounds by path rather than by id, so a second copy of the same file shows up as 2.
    // The local list gives begin and end the same container.
    static size_t playing(const std::string& path) {
        auto p = audio().playingPaths();
        return static_cast<size_t>(std::count(p.begin(), p.end(), path));
    }
    static size_t musicPlaying() { return playing(kTrack1) + playing(kTrack2); }
    std::string savedRoot;
};

// The flag as stored: absent, on or off.
struct Flag {
    const char* name;
    std::optional<bool> value;
    bool audible;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Flag;
// failures then show the name instead of raw bytes.
void PrintTo(const Flag& f, std::ostream* os) {
    *os << f.name;
}

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SoundFlag : public AudioManagerTest, public ::testing::WithParamInterface<Flag> {};

TEST_P(SoundFlag, EffectsPlayOnlyWhenSoundIsOn) {
    if (GetParam().value) store().setBool("isSound", *GetParam().value);
    int once = AudioManager::playSound(kEffect);
    int loop = AudioManager::playSoundForever(kLoop);
    if (GetParam().audible) {
        EXPECT_GT(once, 0);
        EXPECT_GT(loop, 0);
        EXPECT_TRUE(audio().isPlaying(once));
        EXPECT_EQ(playing(kLoop), 1u);
        // Stopping the loop by its id must leave the one-shot effect running.
        AudioManager::stopSoundForever(loop);
        EXPECT_FALSE(audio().isPlaying(loop));
        EXPECT_TRUE(audio().isPlaying(once));
    } else {
        EXPECT_EQ(once, 0);
        EXPECT_EQ(loop, 0);
        EXPECT_TRUE(audio().playingPaths().empty());
    }
}

TEST_P(SoundFlag, MusicPlaysOnlyWhenMusicIsOn) {
    if (GetParam().value) store().setBool("isMusic", *GetParam().value);
    int id = AudioManager::playMusic(kTrack1);
    EXPECT_EQ(id > 0, GetParam().audible);
    EXPECT_EQ(musicPlaying(), GetParam().audible ? 1u : 0u);
    if (GetParam().audible) {
        // The stored id has to match the returned one, since later calls use it to find the track.
        EXPECT_EQ(store().getInt("valuemusic", 0), id);
    }
}

INSTANTIATE_TEST_SUITE_P(AudioManager, SoundFlag,
                         ::testing::Values(Flag{"Absent", std::nullopt, true}, Flag{"On", true, true},
                                           Flag{"Off", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioManagerTest, TheFlagsAreReadAtEveryCall) {
    store().setBool("isSound", false);
    EXPECT_EQ(AudioManager::playSound(kEffect), 0);
    store().setBool("isSound", true);
    EXPECT_GT(AudioManager::playSound(kEffect), 0);
    store().setBool("isSound", false);
    EXPECT_EQ(AudioManager::playSoundForever(kLoop), 0);

    store().setBool("isMusic", false);
    EXPECT_EQ(AudioManager::playMusic(kTrack1), 0);
    store().setBool("isMusic", true);
    EXPECT_GT(AudioManager::playMusic(kTrack1), 0);
    EXPECT_EQ(musicPlaying(), 1u);
}

// The second call replaces the first track even though the caller never stops it.
TEST_F(AudioManagerTest, PlayingMusicTwiceLeavesOneTrack) {
    int first = AudioManager::playMusic(kTrack1);
    int second = AudioManager::playMusic(kTrack2);
    EXPECT_FALSE(audio().isPlaying(first));
    EXPECT_TRUE(audio().isPlaying(second));
    EXPECT_EQ(playing(kTrack2), 1u);
    EXPECT_EQ(musicPlaying(), 1u);
    EXPECT_EQ(store().getInt("valuemusic", 0), second);
}

// With music off, playMusic returns 0 and starts nothing, but it still silences the old track
// first. The running effect has to survive that.
TEST_F(AudioManagerTest, MusicOffStillStopsTheTrackThatPlays) {
    AudioManager::playMusic(kTrack1);
    int effect = AudioManager::playSound(kEffect);
    store().setBool("isMusic", false);
    EXPECT_EQ(AudioManager::playMusic(kTrack2), 0);
    EXPECT_EQ(musicPlaying(), 0u);
    EXPECT_TRUE(audio().isPlaying(effect)) << "effects are not music";
}

TEST_F(AudioManagerTest, AnIdStoredByAnEarlierLaunchStopsNothing) {
    // Ids restart with every launch: the stored one may now name an effect.
    int effect = AudioManager::playSound(kEffect);
    // Plants the effect's live id as if it were a music id left in the settings; stopMusic must
    // not act on the number alone.
    store().setInt("valuemusic", effect);
    AudioManager::stopMusic();
    EXPECT_TRUE(audio().isPlaying(effect));
}

TEST_F(AudioManagerTest, AMissingFilePlaysNothingAndReturnsZero) {
    EXPECT_EQ(AudioManager::playSound("sound/none-such.mp3"), 0);
    EXPECT_EQ(AudioManager::playMusic("sound/music/none-such.mp3"), 0);
    // The default of -1 tells a stored 0 from a missing key: the failed call must have written 0.
    // Stopping after that, or stopping loop 0, has to be harmless.
    EXPECT_EQ(store().getInt("valuemusic", -1), 0);
    AudioManager::stopMusic();
    AudioManager::stopSoundForever(0);
}

TEST_F(AudioManagerTest, StopSoundAndMusicStopsEverything) {
    AudioManager::playMusic(kTrack1);
    AudioManager::playSound(kEffect);
    AudioManager::playSoundForever(kLoop);
    AudioManager::stopSoundandMusic();
    EXPECT_TRUE(audio().playingPaths().empty());
}

}  // namespace
