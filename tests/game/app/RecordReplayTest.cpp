// The real program run twice: a run recorded with --record and played back
// with --replay ends on the same summary line, on the player's own profile
// as on a scripted one, and a replay that cannot be used is refused at start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/app/ProgramRun.h"

using program_test::runProgram;

namespace {

// A file that cannot be opened gives "", so a search in the result fails instead of the read.
std::string readAll(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Jumps every 25 ticks and swings every 50: enough to clear the first maps.
std::string script(int stage, int map) {
    // The header line picks the scene and map, and the events follow as tick, action and key.
    std::string s =
        "peakrider-input 1 scene=game stage=" + std::to_string(stage) + " map=" + std::to_string(map) + "\n";
    for (int t = 20; t < 3000; t += 25) {
        s += std::to_string(t) + " key-pressed SPACE\n" + std::to_string(t + 3) + " key-released SPACE\n";
        // True for every second jump. At t=20 SPACE is down from 20 to 23 and X from 25 to 26; at
        // t=45 there is only the jump, and at t=70 both again. The offsets keep the lines in tick
        // order.
        if (t % 50 == 20)
            s += std::to_string(t + 5) + " key-pressed X\n" + std::to_string(t + 6) + " key-released X\n";
    }
    return s;
}

struct RecordReplay : ::testing::Test {
    testkit::TempDir dir;
    // Quotes a path inside the temporary directory for the shell command line. The / binds tighter
    // than the +, so the path is joined before the quotes go round it.
    std::string q(const std::string& rel) const { return "'" + dir / rel + "'"; }
};

TEST_F(RecordReplay, AScriptedRunRecordedAndReplayedEndsTheSameOnTwoMaps) {
    struct Case {
        int stage, map;
        std::string frames;   // "" for the whole run
        std::string expects;  // in the summary
    };
    // The first row gives the run enough ticks to finish the map and win. The second is cut off at
    // 600, so a recording that ends in the middle of a map is covered too.
    const std::vector<Case> cases = {
        {1, 2, "--frames 2000", "outcome=won"},
        {2, 1, "--frames 600", "frames=600 "},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.stage) + "-" + std::to_string(c.map);
        // The temporary stream closes at the end of the statement, so the script is complete on
        // disk before the program opens it.
        std::ofstream(dir / (name + ".script")) << script(c.stage, c.map);
        // This run replays the handwritten script and records at the same time, turning the script
        // into a full recording.
        auto recorded = runProgram("--headless --data-dir " + q("data") + " " + c.frames + " --replay " +
                                   q(name + ".script") + " --record " + q(name + ".rec"));
        ASSERT_EQ(recorded.status, 0) << recorded.err;
        EXPECT_EQ(recorded.err, "");
        EXPECT_NE(recorded.summary().find(c.expects), std::string::npos) << recorded.summary();
        EXPECT_NE(recorded.summary().find("kills="), std::string::npos);
        // No options: the scene, map, seed and length all come from the file.
        auto replayed = runProgram("--headless --data-dir " + q("data") + " --replay " + q(name + ".rec") +
                                   " --record " + q(name + ".again"));
        ASSERT_EQ(replayed.status, 0) << replayed.err;
        EXPECT_EQ(replayed.summary(), recorded.summary()) << name;
        // Recording the replay must give back the same text. This is stricter than the summary,
        // which could agree even if single presses had shifted.
        EXPECT_EQ(readAll(dir / (name + ".again")), readAll(dir / (name + ".rec"))) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "data/profile.sqlite")) << "replays leave the profile alone";
}

TEST_F(RecordReplay, ASelfPlayedRunReplaysWithoutTheSelfPlayingPlayer) {
    const std::string data = " --data-dir " + q("data") + " ";
    // Uses up the profile's first play with a short run, so that the first-play lessons do not
    // hold up the recorded ones.
    ASSERT_EQ(runProgram("--headless --frames 5 --scene game" + data).status, 0);
    for (const char* run : {"--stage 1 --map 3", "--stage 2 --map 1 --seed 4"}) {
        auto recorded = runProgram("--headless --frames 4000 --scene game --autoplay " + std::string(run) +
                                   data + "--record " + q("auto.rec"));
        ASSERT_EQ(recorded.status, 0) << recorded.err;
        EXPECT_NE(recorded.summary().find(" outcome=won "), std::string::npos) << recorded.summary();
        // The self-playing player's presses must be in the file as ordinary key events, because
        // the replay below runs without --autoplay and has nothing else to steer the hero.
        EXPECT_NE(readAll(dir / "auto.rec").find(" key-pressed SPACE\n"), std::string::npos);
        auto replayed = runProgram("--headless" + data + "--replay " + q("auto.rec"));
        ASSERT_EQ(replayed.status, 0) << replayed.err;
        EXPECT_EQ(replayed.summary(), recorded.summary()) << run;
    }
}

TEST_F(RecordReplay, ARunOnThePlayersProfileReplaysTheSameAfterTheProfileMovedOn) {
    const std::string data = " --data-dir " + q("data") + " ";
    // Gives the profile some history before the recording starts, so the recorded settings are
    // those of a player who has been here before.
    auto first = runProgram("--headless --frames 200 --scene game" + data);
    ASSERT_EQ(first.status, 0) << first.err;
    auto recorded =
        runProgram("--headless --frames 900 --scene game --stage 2 --map 1 --seed 99 --window 800x600" +
                   data + "--record " + q("run.rec"));
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const std::string rec = readAll(dir / "run.rec");
    // rfind with position 0 tests for a prefix. The prefix stops at "clock=" because that value
    // differs from run to run.
    EXPECT_EQ(rec.rfind("peakrider-input 1 scene=game stage=2 map=1 hero=0 seed=99 window=800x600 clock=", 0),
              0u)
        << rec;
    // The recording carries the profile's settings as they were at the start. Here the first play
    // is already marked as over by the run before.
    EXPECT_NE(rec.find("\nsetting int FirstPlay 0\n"), std::string::npos) << rec;
    // The end line stores the length, so the replay stops after 900 ticks without being given
    // --frames.
    EXPECT_NE(rec.find("\nend 900\n"), std::string::npos) << rec;
    // The run itself changed the profile (coins, progress); the replay starts
    // from the recorded one.
    auto replayed = runProgram("--headless" + data + "--replay " + q("run.rec") + " --stage 2 --seed 99");
    // Repeating --stage 2 and --seed 99 is accepted because both equal the recorded values; only a
    // different value is refused, as the next test shows.
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.summary(), recorded.summary());
}

TEST_F(RecordReplay, AReplayThatCannotBeUsedIsRefusedAtStartNamingFileAndLine) {
    std::ofstream(dir / "bad.rec")
        << "peakrider-input 1 scene=game stage=1 map=2\n10 key-pressed SPACE\n11 jump\n";
    // A valid header with no events and no end line. It serves the rows about disagreeing options,
    // and the last run below plays it.
    std::ofstream(dir / "late.rec") << "peakrider-input 1 scene=game stage=1 map=2 seed=5 window=800x600\n";
    // This file reads without error and fails only at the check for existing maps, so its message
    // lists the maps and names no file or line.
    std::ofstream(dir / "nomap.rec") << "peakrider-input 1 scene=game stage=3 map=3\n";
    std::ofstream(dir / "odd.rec") << "peakrider-input 1 scene=game colour=red\n";
    std::ofstream(dir / "menu.rec") << "peakrider-input 1 scene=menu stage=2\n";
    struct Case {
        std::string args;
        std::string error;  // the one line on stderr, after "peakrider: "
    };
    // Messages show the bare path, while the arguments need the quoted form from q().
    const std::string d = dir.path();
    const std::vector<Case> cases = {
        {"--replay " + q("bad.rec"), d + "/bad.rec:3: unknown input 'jump'"},
        {"--replay " + q("none.rec"), "cannot read the replay file (cannot open " + d + "/none.rec)"},
        {"--replay " + q("late.rec") + " --map 1",
         "--map 1 disagrees with the replay " + d + "/late.rec (recorded with map=2)"},
        {"--replay " + q("late.rec") + " --seed 6",
         "--seed 6 disagrees with the replay " + d + "/late.rec (recorded with seed=5)"},
        {"--replay " + q("late.rec") + " --window 800x601",
         "--window 800x601 disagrees with the replay " + d + "/late.rec (recorded with window=800x600)"},
        {"--replay " + q("late.rec") + " --scene menu",
         "--scene menu disagrees with the replay " + d + "/late.rec (recorded with scene=game)"},
        {"--replay " + q("late.rec") + " --autoplay",
         "--autoplay and --replay do not go together: the recording holds every press"},
        {"--replay " + q("late.rec") + " --record " + q("late.rec"),
         "--record and --replay name the same file " + d + "/late.rec"},
        {"--replay " + q("nomap.rec"),
         "stage 3 has no map 3 (stage 1: maps 0-3, stage 2: maps 1-3, stage 3: maps 1-2, stage 4: maps 1-4)"},
        {"--replay " + q("odd.rec"), d + "/odd.rec:1: unknown option 'colour' (a recording holds scene, "
                                         "stage, map, hero, seed, window, clock)"},
        {"--replay " + q("menu.rec"),
         d + "/menu.rec:1: stage, map and hero belong to a recording with scene=game"},
        {"--scene game --record " + q("no/such/dir/x.rec"),
         "cannot write the recording " + d + "/no/such/dir/x.rec: No such file or directory"},
    };
    for (const Case& c : cases) {
        auto r = runProgram("--headless --data-dir " + q("data") + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        // Compares the whole of stderr, so a second line or a changed word fails the case.
        EXPECT_EQ(r.err, "peakrider: " + c.error + "\n") << c.args;
        EXPECT_EQ(r.summary(), "");
    }
    // A file that ends early just stops feeding: the run goes on without it.
    auto r = runProgram("--headless --frames 30 --data-dir " + q("data") + " --replay " + q("late.rec"));
    // The length comes from --frames 30, as the file has no end line, while the map and seed 5
    // come from its header.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.summary().find("run: stage=1 map=2 hero=0 frames=30 "), std::string::npos) << r.out;
    EXPECT_NE(r.summary().find(" seed=5"), std::string::npos) << r.out;
}

}  // namespace
