// A profile writer killed at random moments, many times, never leaves a
// half-made purchase or a split batch in the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/platform/PlatformTestUtil.h"
#include "tests/support/Headless.h"

namespace {

// What one run of the writer left behind. `killed` stays false if the pipe could not be made or
// the writer ended in another way, and the tests stop on that.
struct Round {
    std::vector<std::string> lines;  // what the writer said it committed
    bool killed = false;
    int status = 0;
};

// Starts `profile_writer mode profile assets`, lets it commit `lines` steps,
// waits `micros` more and kills it.
Round killWriter(const std::string& mode, const std::string& profile, int lines, int micros) {
    Round out;
    int fds[2];
    if (pipe(fds) != 0) return out;
    const pid_t pid = fork();
    if (pid == 0) {
        // The writer's standard output becomes the pipe. Both original descriptors are closed, so
        // its stdout is the one write end it keeps.
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(PEAKRIDER_PROFILE_WRITER, "profile_writer", mode.c_str(), profile.c_str(),
              testkit::assetDir().c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and stdio buffers copied from
        // the parent, and the normal exit leaves `killed` false.
        _exit(127);
    }
    // The parent must drop its own write end, or the reads below would not see the end of the pipe
    // after the writer dies and would hang.
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    char buf[512];
    // Stops early if the writer ends by itself before printing enough lines.
    while (static_cast<int>(out.lines.size()) < lines && std::fgets(buf, sizeof buf, in))
        out.lines.push_back(buf);
    usleep(static_cast<useconds_t>(micros));
    // SIGKILL cannot be caught, so the writer gets no chance to finish or roll back. Lines already
    // in the pipe are still read afterwards, as they too report committed steps.
    kill(pid, SIGKILL);
    while (std::fgets(buf, sizeof buf, in)) out.lines.push_back(buf);
    std::fclose(in);
    waitpid(pid, &out.status, 0);
    out.killed = WIFSIGNALED(out.status) && WTERMSIG(out.status) == SIGKILL;
    return out;
}

// The writer's own check of the file: "ok ..." or "broken: ...".
std::string check(const std::string& profile) {
    // Single quotes keep spaces in the paths together, but a path must not itself contain one. If
    // the command cannot start, the result is empty and fails the callers' test for "ok ".
    const std::string cmd = std::string("'") + PEAKRIDER_PROFILE_WRITER + "' check '" + profile + "' '" +
                            testkit::assetDir() + "' 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

// Returns SQLite's verdict, "ok" for a sound file; if the file cannot be opened or checked, the
// initial text remains and fails the comparison.
std::string integrity(const std::string& path) {
    sqlite3* db = nullptr;
    std::string out = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // The text was copied into `out` first, because finalizing frees it. The statement has to
        // go before the connection, or sqlite3_close refuses to close.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// Returns -1 when the file cannot be read or holds no such key.
int settingIn(const std::string& path, const char* key) {
    sqlite3* db = nullptr;
    int out = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr) ==
            SQLITE_OK) {
            // SQLITE_STATIC makes no copy, so `key` must stay valid until the statement is
            // finalized.
            sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

TEST(PurchaseKillTest, KilledMidPurchaseTheCurrencyAndTheGoodsChangeTogether) {
    platform_test::TempDir dir;
    // The same file serves all the rounds, so each writer starts from what the previous kill left.
    const std::string profile = dir / "profile.sqlite";
    // The fixed seed repeats the drawn numbers, but the exact moment of the kill still depends on
    // scheduling.
    std::mt19937 rng(20261225);
    std::uniform_int_distribution<int> steps(1, 40), pause(0, 3000);
    int purchases = 0;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const Round r = killWriter("purchase", profile, steps(rng), pause(rng));
        ASSERT_TRUE(r.killed) << "the writer stopped by itself, status " << r.status << ": "
                              << (r.lines.empty() ? "" : r.lines.back());
        // Counts finished purchases, leaving out the "Done" lines for grants and uses.
        for (const std::string& l : r.lines)
            if (l.find(" Done ") != std::string::npos && l.find(" grant ") == std::string::npos &&
                l.find(" use ") == std::string::npos)
                ++purchases;
        ASSERT_EQ(integrity(profile), "ok");
        const std::string verdict = check(profile);
        ASSERT_EQ(verdict.rfind("ok ", 0), 0u) << verdict;
    }
    // The loop did buy: the kills landed among real purchases.
    EXPECT_GT(purchases, 200);
}

TEST(PurchaseKillTest, KilledMidBatchNoFinishedBatchIsLostOrSplit) {
    platform_test::TempDir dir;
    const std::string profile = dir / "profile.sqlite";
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> steps(1, 80), pause(0, 2000);
    // Kept across the rounds: sscanf leaves it alone when a line does not match, so it holds the
    // last batch reported so far.
    int last = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const Round r = killWriter("settings", profile, steps(rng), pause(rng));
        ASSERT_TRUE(r.killed) << "status " << r.status;
        for (const std::string& l : r.lines) std::sscanf(l.c_str(), "settings %d", &last);
        ASSERT_EQ(integrity(profile), "ok");
        const int a = settingIn(profile, "ProfileWriter_SettingA");
        // Both settings belong to one batch, so different values would mean that it was split.
        EXPECT_EQ(a, settingIn(profile, "ProfileWriter_SettingB"));
        // The kill may fall between the commit and its report, so the file may be ahead: with 12
        // reported, 13 passes and 11 fails. As `last` starts at 0, a -1 from a failed read fails
        // too.
        EXPECT_GE(a, last) << "a batch the writer reported is missing";
        const std::string verdict = check(profile);
        ASSERT_EQ(verdict.rfind("ok ", 0), 0u) << verdict;
    }
    // Shows that the writer got through real batches, so the checks above had something to
    // compare.
    EXPECT_GT(last, 20);
}

}  // namespace
