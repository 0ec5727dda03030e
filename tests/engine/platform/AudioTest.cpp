/*
 * Checks that sounds can be started, stopped, paused, preloaded and dropped by id or path, using
 * small WAV and MP3 files built in memory and written to a temporary asset folder. The
 * parameterised cases run once on the null back-end, whose time is a variable the test moves, and
 * once on the mixer, which runs in real time. A test that needs a sound to end must therefore
 * advance both kinds of time. The asset root is shared by the whole process, so it is saved before
 * a test and put back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>

#include "engine/platform/Audio.h"
#include "engine/platform/Files.h"
#include "tests/engine/platform/PlatformTestUtil.h"

using eng::Audio;
using platform_test::LogCapture;
using platform_test::TempDir;

namespace {

// Low byte first, as WAV files need whatever the machine's own byte order: 0x1234 is written as 34
// 12.
void put16(std::string& b, uint16_t v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& b, uint32_t v) {
    put16(b, static_cast<uint16_t>(v & 0xFFFF));
    put16(b, static_cast<uint16_t>(v >> 16));
}

// 16-bit mono PCM of a quiet tone.
std::string makeWav(double seconds, int rate = 22050) {
    // The count is cut to whole frames: 0.5 s at 22050 Hz gives 11025 frames, and at two bytes
    // each 22050 bytes of data.
    auto frames = static_cast<uint32_t>(seconds * rate);
    std::string b = "RIFF";
    // The RIFF size leaves out its own eight-byte header. The 36 is "WAVE" (4), the format chunk
    // (8 + 16) and the data chunk's header (8).
    put32(b, 36 + frames * 2);
    b += "WAVEfmt ";
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame and bits per sample. With one 16-bit channel a frame
    // is two bytes, so these fields must change together if the format does.
    put32(b, static_cast<uint32_t>(rate * 2));
    put16(b, 2);
    put16(b, 16);
    b += "data";
    put32(b, frames * 2);
    for (uint32_t i = 0; i < frames; ++i)
        put16(b, static_cast<uint16_t>(static_cast<int16_t>(800 * std::sin(i * 0.05))));
    return b;
}

// MPEG-1 layer III frames, 128 kbit/s, 44.1 kHz, mono, with empty side
// information: a valid stream that decodes to silence. 1152 samples a frame.
std::string makeMp3(int frameCount) {
    std::string b;
    for (int f = 0; f < frameCount; ++f) {
        // A frame at this rate is 144 * 128000 / 44100 bytes, cut to 417 when unpadded. The length
        // must match the header bytes set below, or a decoder would look for the next frame in the
        // wrong place.
        std::string frame(417, '\0');
        frame[0] = static_cast<char>(0xFF);
        frame[1] = static_cast<char>(0xFB);
        frame[2] = static_cast<char>(0x90);
        frame[3] = static_cast<char>(0xC0);
        b += frame;
    }
    return b;
}

// The device flag selects whether SetUp asks Audio for a real device or stays on the null
// back-end.
struct Backend {
    const char* name;
    bool device;
};
// Test names say which case ran; gtest would print raw bytes otherwise.
inline void PrintTo(const Backend& c, std::ostream* os) {
    *os << c.name;
}

// Runs every case on the null back-end and, where SDL can open its dummy
// driver, on the real mixer.
class AudioTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        savedRoot_ = eng::Files::instance().assetRoot();
        eng::Files::instance().setAssetRoot(dir_.path());
        platform_test::writeBytes(dir_ / "sound/short.wav", makeWav(0.5));
        platform_test::writeBytes(dir_ / "sound/dart.wav", makeWav(0.3));
        platform_test::writeBytes(dir_ / "sound/music/menu.wav", makeWav(1.0));
        platform_test::writeBytes(dir_ / "sound/music/stage1.mp3", makeMp3(40));
        platform_test::writeBytes(dir_ / "sound/getcoin.mp3", makeMp3(20));
        // No MP3 frame can be found in a run of the same letter, so this file exists but cannot be
        // decoded.
        platform_test::writeBytes(dir_ / "sound/broken.mp3", std::string(3000, 'x'));
        // The clock is read through the fixture at each call, so a test moves time just by
        // changing clock_.
        audio_.setNullClock([this] { return clock_; });
        if (GetParam().device) {
            // The last argument keeps a driver already chosen in the environment; the dummy is
            // only the default.
            setenv("SDL_AUDIODRIVER", "dummy", 0);
            if (!audio_.init(true)) {
                GTEST_SKIP() << "no audio device, even the dummy driver";
            }
        } else {
            // With no device asked for, init returns false, and the tests go on using the object
            // all the same.
            ASSERT_FALSE(audio_.init(false));
        }
    }
    void TearDown() override {
        audio_.shutdown();
        eng::Files::instance().setAssetRoot(savedRoot_);
    }

    TempDir dir_;
    std::string savedRoot_;
    double clock_ = 100.0;
    Audio audio_;
};

// Zero is not a sound's id, and stopping sounds does not wind the counter back: c is greater than
// b even after stopAll.
TEST_P(AudioTest, IdsStartAtOneAndAreNeverReused) {
    int a = audio_.play("sound/music/menu.wav", true);
    EXPECT_EQ(a, 1);
    int b = audio_.play("sound/short.wav", false);
    audio_.stop(a);
    audio_.stopAll();
    int c = audio_.play("sound/getcoin.mp3", false, 0.5f);
    EXPECT_GT(b, a);
    EXPECT_GT(c, b);
    EXPECT_TRUE(audio_.isPlaying(c));
    EXPECT_FALSE(audio_.isPlaying(a));
    EXPECT_FALSE(audio_.isPlaying(0));
}

TEST_P(AudioTest, StaleIdStopsNothingEvenWhenItsChannelIsReused) {
    int first = audio_.play("sound/short.wav", true);
    audio_.stop(first);
    // The freed channel goes to the next sound.
    int music = audio_.play("sound/music/menu.wav", true);
    audio_.stop(first);
    // An id that was never handed out and the "not played" value must be as harmless to stop as a
    // stale one.
    audio_.stop(first + 1000);
    audio_.stop(Audio::kNotPlayed);
    EXPECT_TRUE(audio_.isPlaying(music));
    EXPECT_EQ(audio_.playingPaths(), std::vector<std::string>{"sound/music/menu.wav"});
}

TEST_P(AudioTest, IdOfASoundThatEndedByItselfStopsNothing) {
    // At 22050 Hz this is 220 frames, about a hundredth of a second. Advancing clock_ ends it on
    // the null back-end, and the sleep below does so on the mixer.
    platform_test::writeBytes(dir_ / "sound/blip.wav", makeWav(0.01));
    int blip = audio_.play("sound/blip.wav", false);
    clock_ += 1.0;
    // The mixer plays in real time; give the blip time to end on its own.
    if (audio_.hasDevice()) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int music = audio_.play("sound/music/menu.wav", true);
    audio_.stop(blip);
    EXPECT_TRUE(audio_.isPlaying(music));
    EXPECT_FALSE(audio_.isPlaying(blip));
}

TEST_P(AudioTest, ReplacingTheMusicLeavesOneTrack) {
    int menu = audio_.play("sound/music/menu.wav", true);
    int coin = audio_.play("sound/getcoin.mp3", true);
    audio_.stop(menu);
    int stage = audio_.play("sound/music/stage1.mp3", true);
    EXPECT_FALSE(audio_.isPlaying(menu));
    EXPECT_TRUE(audio_.isPlaying(stage));
    EXPECT_TRUE(audio_.isPlaying(coin));
    EXPECT_EQ(audio_.playingPaths(),
              (std::vector<std::string>{"sound/getcoin.mp3", "sound/music/stage1.mp3"}));
}

TEST_P(AudioTest, StopAllPauseAndResume) {
    std::vector<int> ids;
    // All of them loop, so none can end by itself and a false isPlaying could only come from the
    // calls under test.
    for (const char* p : {"sound/music/menu.wav", "sound/short.wav", "sound/getcoin.mp3"})
        ids.push_back(audio_.play(p, true));
    audio_.pauseAll();
    for (int id : ids) EXPECT_TRUE(audio_.isPlaying(id)) << "a paused sound still counts as playing";
    // A sound may be started while the others are paused; it must survive resumeAll, and its id
    // still counts upward.
    int during = audio_.play("sound/dart.wav", true);
    audio_.resumeAll();
    EXPECT_TRUE(audio_.isPlaying(during));
    audio_.stopAll();
    EXPECT_TRUE(audio_.playingPaths().empty());
    for (int id : ids) EXPECT_FALSE(audio_.isPlaying(id));
    EXPECT_GT(audio_.play("sound/dart.wav", false), during);
}

TEST_P(AudioTest, ManySimultaneousEffectsAllPlay) {
    // A fan of darts, each with its own sound, on top of music.
    audio_.play("sound/music/menu.wav", true);
    std::vector<int> ids;
    // Looping keeps the early darts alive while the later ones start. Forty darts and the music
    // need at least 41 channels at once on the mixer.
    for (int i = 0; i < 40; ++i) ids.push_back(audio_.play("sound/dart.wav", true));
    for (int id : ids) EXPECT_TRUE(audio_.isPlaying(id));
    if (audio_.hasDevice()) {
        EXPECT_GE(audio_.channels(), 41);
    }
}

TEST_P(AudioTest, MissingUndecodableAndOutsideFilesPlayNothingAndLogOnce) {
    struct Case {
        const char* path;
        const char* logged;
    };
    for (const Case& c :
         {Case{"sound/nothere.mp3", "sound/nothere.mp3"}, Case{"sound/broken.mp3", "sound/broken.mp3"},
          Case{"../outside.wav", "../outside.wav"}}) {
        // A fresh capture for each path: two plays and a preload all fail, yet together they may
        // log only one line.
        LogCapture logs;
        EXPECT_EQ(audio_.play(c.path, false), Audio::kNotPlayed) << c.path;
        EXPECT_EQ(audio_.play(c.path, true), Audio::kNotPlayed) << c.path;
        EXPECT_FALSE(audio_.preload(c.path));
        auto lines = logs.take();
        ASSERT_EQ(lines.size(), 1u) << c.path;
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    }
    EXPECT_TRUE(audio_.playingPaths().empty());
}

TEST_P(AudioTest, PreloadDecodesWavAndMp3AndUncacheStopsThePath) {
    EXPECT_TRUE(audio_.preload("sound/music/stage1.mp3"));
    EXPECT_TRUE(audio_.preload("sound/short.wav"));
    EXPECT_NEAR(audio_.duration("sound/short.wav"), 0.5, 0.01);
    // Forty frames of 1152 samples last about 1.045 s. The tolerance is a little under two frames,
    // since one lasts about 0.026 s.
    EXPECT_NEAR(audio_.duration("sound/music/stage1.mp3"), 40 * 1152 / 44100.0, 0.05);
    int a = audio_.play("sound/short.wav", true);
    int b = audio_.play("sound/music/stage1.mp3", true);
    // Only sounds playing from this path stop; the other track goes on.
    audio_.uncache("sound/short.wav");
    EXPECT_FALSE(audio_.isPlaying(a));
    EXPECT_TRUE(audio_.isPlaying(b));
    // Still playable after uncaching: it is loaded again.
    EXPECT_TRUE(audio_.isPlaying(audio_.play("sound/short.wav", false)));
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioTest,
                         ::testing::Values(Backend{"Null", false}, Backend{"Mixer", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The null back-end ends one-shot sounds after their decoded length on its
// clock; a paused sound's time stands still.
TEST(AudioNullBackend, OneShotsEndAfterTheirLengthLoopsDoNot) {
    TempDir dir;
    std::string savedRoot = eng::Files::instance().assetRoot();
    eng::Files::instance().setAssetRoot(dir.path());
    platform_test::writeBytes(dir / "sound/short.wav", makeWav(0.5));
    platform_test::writeBytes(dir / "sound/getcoin.mp3", makeMp3(20));  // 0.522 s
    double now = 0;
    Audio audio;
    audio.setNullClock([&] { return now; });
    int wav = audio.play("sound/short.wav", false);
    int mp3 = audio.play("sound/getcoin.mp3", false);
    int loop = audio.play("sound/short.wav", true);
    now = 0.45;
    EXPECT_TRUE(audio.isPlaying(wav));
    now = 0.51;
    EXPECT_FALSE(audio.isPlaying(wav));
    EXPECT_TRUE(audio.isPlaying(mp3));
    audio.pauseAll();
    now = 60;
    EXPECT_TRUE(audio.isPlaying(mp3));
    audio.resumeAll();
    now = 60.005;
    EXPECT_TRUE(audio.isPlaying(mp3));
    now = 60.02;
    EXPECT_FALSE(audio.isPlaying(mp3));
    EXPECT_TRUE(audio.isPlaying(loop));
    // The one entry left is the loop; the one-shot of the same file ended long before.
    EXPECT_EQ(audio.playingPaths(), std::vector<std::string>{"sound/short.wav"});
    eng::Files::instance().setAssetRoot(savedRoot);
}

}  // namespace
