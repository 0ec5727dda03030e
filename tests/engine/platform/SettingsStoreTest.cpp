/*
 * Exercises SettingsStore, mostly against real SQLite files in temporary folders: values must come
 * back after a reopen, damaged files are replaced, and files that are locked, newer, read-only or
 * failing keep their contents while the session goes on in memory. The usual path is to write
 * through one store, close it, then look through a second store, a separate read-only SQLite
 * connection or a byte comparison, so that cached state cannot pass for saved state. The crash,
 * concurrency and permission tests fork children, which answer through a pipe or an exit code
 * because gtest results recorded in a child do not reach the parent. Scoped fault objects make the
 * store see a chosen SQLite error, and the tests check both what holds during the fault and what
 * remains once it is lifted.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>

#include "engine/platform/Files.h"
#include "engine/platform/SettingsStore.h"
#include "tests/engine/platform/PlatformTestUtil.h"

namespace fs = std::filesystem;
using eng::SettingsStore;
using platform_test::LogCapture;
using platform_test::TempDir;

namespace {

// Compares representations, not values: -0.0f and 0.0f are equal under == but differ here, so a
// lost sign is noticed.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Both texts must occur in the same line; one text in each of two lines does not count.
bool mentions(const std::vector<std::string>& lines, const std::string& a, const std::string& b) {
    for (const auto& l : lines)
        if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
    return false;
}

// Runs one query through a read-only connection of its own and returns the first column of the
// first row as text. It therefore sees what is committed in the file, not what a store still holds
// in memory. A failed open, a failed prepare and a result without rows all give an empty string.
std::string pragmaText(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // Finalizing comes before closing because sqlite3_close refuses to close a connection that
        // still has a statement. After a failed prepare the statement is null, which
        // sqlite3_finalize accepts.
        sqlite3_finalize(st);
    }
    // Also runs after a failed open, since SQLite normally hands out a handle even then and it has
    // to be released.
    sqlite3_close(db);
    return out;
}

// A healthy profile holding MyGold = 1234, closed cleanly.
void writeHealthyProfile(const std::string& path) {
    // The ASSERT macros return from this function only, which is why it is void; the calling test
    // carries on after a failure here. The store closes when it goes out of scope, before the
    // caller touches the file.
    SettingsStore s;
    ASSERT_EQ(s.open(path), SettingsStore::OpenResult::Opened);
    ASSERT_TRUE(s.setInt("MyGold", 1234));
}

// Files next to the profile that were moved aside.
int brokenCopiesIn(const std::string& folder) {
    // The iterator does not descend into subfolders, so only direct children of the folder are
    // counted.
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(".broken-") != std::string::npos) ++n;
    return n;
}

// Makes SQLite answer `code` at `point` for the lifetime of the object.
class InjectedFault {
public:
    // Holds a reference, so the store must outlive this object; the tests declare the store first
    // and the fault in an inner scope.
    InjectedFault(SettingsStore& s, SettingsStore::FaultPoint point, int code) : s_(s), point_(point) {
        s_.injectFault(point_, code);
    }
    // SQLITE_OK as the code clears the fault, so calls after the scope meet the real file again.
    ~InjectedFault() { s_.injectFault(point_, SQLITE_OK); }

private:
    SettingsStore& s_;
    SettingsStore::FaultPoint point_;
};

// The key is pasted between single quotes, so it must not contain one itself. Numbers come back as
// their decimal text, 7 as "7", and a missing row gives "".
std::string valueIn(const std::string& path, const char* key) {
    std::string sql = std::string("SELECT value FROM settings WHERE key = '") + key + "'";
    return pragmaText(path, sql.c_str());
}

}  // namespace

// Each list entry is stored under a letter and its index (f0, i0, s0 and so on), so the second
// store can rebuild the keys and compare position by position.
TEST(SettingsStore, EveryTypeSurvivesReopenAndAbsentKeysGiveTheDefault) {
    TempDir dir;
    const std::string path = dir / "profile.sqlite";
    // The values sit at the edges of the format: a negative zero, the largest and smallest normal
    // numbers, the smallest denormal and both infinities. Any detour through rounded decimal text
    // or a flush to zero would change their bits.
    const std::vector<float> floats = {0.1f,
                                       -0.0f,
                                       1.0f / 3.0f,
                                       FLT_MAX,
                                       -FLT_MAX,
                                       FLT_MIN,
                                       std::numeric_limits<float>::denorm_min(),
                                       INFINITY,
                                       -INFINITY,
                                       2.5e-7f};
    const std::vector<int> ints = {0, -1, 1, INT_MAX, INT_MIN, 180};
    // Covers an empty text, SQL punctuation, a NUL in the middle and bytes above 127. The explicit
    // length 10 is 3 + 1 + 6; without it the string would stop at the NUL and hold just "nul".
    const std::vector<std::string> strings = {"", "plain", "it's \"quoted\"; DROP TABLE settings; --",
                                              std::string("nul\0inside", 10),
                                              "\xc4\x90\xe1\xbb\x99 c\xc3\xb4"};
    {
        // The inner scope destroys this store before the second one opens, so the reads below
        // cannot be served from its memory.
        SettingsStore s;
        ASSERT_EQ(s.open(path), SettingsStore::OpenResult::Opened);
        for (size_t i = 0; i < floats.size(); ++i)
            ASSERT_TRUE(s.setFloat("f" + std::to_string(i), floats[i]));
        for (size_t i = 0; i < ints.size(); ++i) ASSERT_TRUE(s.setInt("i" + std::to_string(i), ints[i]));
        for (size_t i = 0; i < strings.size(); ++i)
            ASSERT_TRUE(s.setString("s" + std::to_string(i), strings[i]));
        ASSERT_TRUE(s.setBool("yes", true));
        ASSERT_TRUE(s.setBool("no", false));
        ASSERT_TRUE(s.setFloat("nan", NAN));
        ASSERT_TRUE(s.setString("LevelHero_' OR 1=1 --", "key with quotes"));
        ASSERT_TRUE(s.flush());
    }
    SettingsStore s;
    ASSERT_EQ(s.open(path), SettingsStore::OpenResult::Opened);
    // The fallbacks 99 and "?" occur in none of the lists, so a key that was lost shows up as a
    // mismatch instead of passing by chance.
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_TRUE(sameBits(s.getFloat("f" + std::to_string(i), 99.0f), floats[i])) << "float #" << i;
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(s.getInt("i" + std::to_string(i), 99), ints[i]);
    for (size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(s.getString("s" + std::to_string(i), "?"), strings[i]);
    // Each default is the opposite of the stored value, so returning the default would fail.
    EXPECT_TRUE(s.getBool("yes", false));
    EXPECT_FALSE(s.getBool("no", true));
    // NaN has many bit patterns and is unequal to itself, so the check asks only that some NaN
    // comes back.
    EXPECT_TRUE(std::isnan(s.getFloat("nan", 0.0f)));
    EXPECT_EQ(s.getString("LevelHero_' OR 1=1 --", ""), "key with quotes");

    // Never written: the caller's default, for every type.
    EXPECT_TRUE(s.getBool("isSound", true));
    EXPECT_FALSE(s.getBool("keyPreStageStatus", false));
    EXPECT_EQ(s.getInt("MyLife", 5), 5);
    EXPECT_TRUE(sameBits(s.getFloat("DurationSkill1_Hero_0", 7.25f), 7.25f));
    EXPECT_EQ(s.getString("name", "fallback"), "fallback");
    EXPECT_FALSE(s.has("MyLife"));
    EXPECT_TRUE(s.has("yes"));

    // The file is in WAL mode with our schema version.
    EXPECT_EQ(pragmaText(path, "PRAGMA journal_mode"), "wal");
    // The version is an integer in the database header; reading the column as text turns it into
    // decimal digits, hence the to_string on the expected side.
    EXPECT_EQ(pragmaText(path, "PRAGMA user_version"), std::to_string(SettingsStore::kSchemaVersion));
}

// One key changes its kind twice, from whole number to real to text, and each getter is asked
// after the change. The last write decides the kind, and a getter that cannot convert it returns
// the caller's default.
TEST(SettingsStore, OverwriteRemoveAndKindConversion) {
    SettingsStore s;
    s.openInMemory();
    s.setInt("x", 7);
    s.setFloat("x", 2.75f);
    // An exact comparison is fine because 2.75 has an exact binary form; the next check then shows
    // that conversion to int drops the fraction instead of rounding to 3.
    EXPECT_EQ(s.getFloat("x", 0), 2.75f);
    EXPECT_EQ(s.getInt("x", 0), 2);  // numbers convert
    EXPECT_TRUE(s.getBool("x", false));
    EXPECT_EQ(s.getString("x", "d"), "d");  // a number is not text
    s.setString("x", "12");
    EXPECT_EQ(s.getInt("x", -3), -3);  // text is not a number
    s.setInt("big", INT_MIN);
    // INT_MIN is minus a power of two, so the float represents it exactly and no tolerance is
    // needed.
    EXPECT_EQ(s.getFloat("big", 0), static_cast<float>(INT_MIN));
    EXPECT_TRUE(s.remove("x"));
    EXPECT_EQ(s.getInt("x", 41), 41);
    EXPECT_FALSE(s.isPersistent());
}

// Keys are written in the order b, a, c, d, e, so a list in insertion order would fail the sorted
// comparison.
TEST(SettingsStore, EntriesListEveryValueByKeyAndPutCopiesThemExactly) {
    SettingsStore from, to;
    from.openInMemory();
    to.openInMemory();
    from.setBool("b", true);
    from.setInt("a", INT_MIN);
    from.setFloat("c", 0.1f);
    // The text has 20 characters (9, the newline, the NUL, then 9 more), so length 21 also takes
    // in the literal's own terminating NUL. The copy must keep a NUL in the middle and one at the
    // end.
    from.setString("d", std::string("two words\n\0and a nul", 21));
    from.setString("e", "");
    const auto list = from.entries();
    // ASSERT rather than EXPECT, because the checks below index into the list.
    ASSERT_EQ(list.size(), 5u);
    std::vector<std::string> keys;
    for (const auto& e : list) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(list[0].kind, SettingsStore::Entry::Kind::Int);
    EXPECT_EQ(list[1].kind, SettingsStore::Entry::Kind::Int);  // bools are kept as numbers
    EXPECT_EQ(list[2].kind, SettingsStore::Entry::Kind::Real);
    EXPECT_EQ(list[3].text.size(), 21u);
    for (const auto& e : list) EXPECT_TRUE(to.put(e)) << e.key;
    EXPECT_EQ(to.entries(), list);
    EXPECT_EQ(to.getInt("a", 0), INT_MIN);
    EXPECT_TRUE(sameBits(to.getFloat("c", 0), 0.1f));
    // A stored empty text counts as a value: the result is "" and not the default.
    EXPECT_EQ(to.getString("e", "default"), "");
}

// No open() is called here: the first getInt makes the store open its file in the data folder that
// Files names at that moment.
TEST(SettingsStore, DefaultStoreOpensLazilyInTheDataDir) {
    TempDir dir;
    auto& files = eng::Files::instance();
    // Files is shared by the whole process, so the old folder is remembered and put back at the
    // end.
    std::string before = files.dataDir();
    // Must come before the first access to a store, as the path is taken from here. The test does
    // not create the nested folder itself.
    files.setDataDir(dir / "data/nested");
    {
        SettingsStore s;
        EXPECT_EQ(s.getInt("MyGold", 3), 3);
        EXPECT_TRUE(s.setInt("MyGold", 120));
        EXPECT_EQ(s.path(), dir / "data/nested/profile.sqlite");
    }
    SettingsStore again;
    EXPECT_EQ(again.getInt("MyGold", 0), 120);
    // Reached even when a check above failed, because this test uses only EXPECT, which does not
    // return early.
    files.setDataDir(before);
}

// A writer killed at random moments keeps every write whose set() returned.
TEST(SettingsStore, KilledWriterLosesNoFinishedWrite) {
    TempDir dir;
    const std::string path = dir / "profile.sqlite";
    // Carried from round to round. Each child inherits the current number through fork and
    // continues with the next one, so the keys w1, w2 and so on form one unbroken run over all
    // rounds.
    int lastReported = 0;
    for (int round = 0; round < 4; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // The parent has no store open at this point; SQLite connections must not be carried
        // across a fork, so each process opens its own.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            SettingsStore s;
            if (s.open(path) != SettingsStore::OpenResult::Opened) _exit(2);
            // Has no end condition: the child leaves by the parent's signal, or by an exit code
            // that tells which step failed.
            for (int i = lastReported + 1;; ++i) {
                // Both writes must have returned before the number goes into the pipe. That order
                // is what lets the parent treat a received i as proof that "w" + i and "last" were
                // saved.
                if (!s.setInt("w" + std::to_string(i), i) || !s.setInt("last", i)) _exit(3);
                // A write this small to a pipe is atomic, so a kill cannot leave the parent with
                // half a number.
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
            }
        }
        // The parent has to give up its copy of the write end. Otherwise the draining loop below
        // would wait forever, since a pipe reports its end only when no writer is left.
        close(fds[1]);
        // Kill after a different number of finished writes each round.
        const int killAfter = 40 + round * 57;
        int seen = 0, value = 0;
        while (seen < killAfter && read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            lastReported = value;
            ++seen;
        }
        kill(pid, SIGKILL);
        // Reports already in the pipe are finished writes too.
        while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) lastReported = value;
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        // A child that left through _exit after a failed open, set or pipe write has an exit code
        // instead of a signal and fails here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;
        ASSERT_EQ(seen, killAfter);
    }
    // Set up before the open so that a complaint about the file during opening is caught.
    LogCapture logs;
    SettingsStore s;
    ASSERT_EQ(s.open(path), SettingsStore::OpenResult::Opened) << "store damaged by the kills";
    EXPECT_TRUE(logs.take().empty());
    // May be larger than the last report: the kill can land after "last" was saved but before its
    // number reached the pipe.
    EXPECT_GE(s.getInt("last", 0), lastReported);
    int missing = 0;
    for (int i = 1; i <= lastReported; ++i)
        if (s.getInt("w" + std::to_string(i), -1) != i) ++missing;
    EXPECT_EQ(missing, 0) << "of " << lastReported << " finished writes";
}

// Neither child waits for the other and the file does not exist beforehand, so creating the store
// is contested as well as writing to it. Each writer uses its own prefix, p0_ or p1_, so all 300
// keys are distinct and any gap is a lost write.
TEST(SettingsStore, TwoProcessesWritingAtOnceKeepEverything) {
    TempDir dir;
    const std::string path = dir / "profile.sqlite";
    const int perWriter = 150;
    std::vector<pid_t> pids;
    for (int w = 0; w < 2; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            SettingsStore s;
            if (s.open(path) != SettingsStore::OpenResult::Opened) _exit(100);
            int failures = 0;
            for (int i = 0; i < perWriter; ++i)
                if (!s.setInt("p" + std::to_string(w) + "_" + std::to_string(i), i)) ++failures;
            // An exit status carries only 8 bits, so 256 failures would look like 0. The cap at 99
            // also keeps the count apart from 100, which means the open failed.
            _exit(failures > 99 ? 99 : failures);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "failed writes in a writer";
    }
    SettingsStore s;
    ASSERT_EQ(s.open(path), SettingsStore::OpenResult::Opened);
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < perWriter; ++i)
            ASSERT_EQ(s.getInt("p" + std::to_string(w) + "_" + std::to_string(i), -1), i);
}

// One kind of damage: make receives the profile path and must leave something there, a file or a
// folder, that the store cannot use.
struct BrokenFile {
    const char* name;
    std::function<void(const std::string& path)> make;
};
// Test names say which case ran; gtest would print raw bytes otherwise.
inline void PrintTo(const BrokenFile& c, std::ostream* os) {
    *os << c.name;
}

class SettingsStoreBroken : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(SettingsStoreBroken, IsMovedAsideReportedAndReplacedByAFreshStore) {
    TempDir dir;
    const std::string path = dir / "profile.sqlite";
    GetParam().make(path);
    // Kind and contents are recorded before open(), because afterwards the path belongs to the new
    // store.
    const bool folder = fs::is_directory(path);
    const std::string original = folder ? "" : platform_test::readBytes(path);

    LogCapture logs;
    SettingsStore s;
    ASSERT_EQ(s.open(path), SettingsStore::OpenResult::Recreated);
    const std::string aside = s.movedAsidePath();
    ASSERT_FALSE(aside.empty());
    EXPECT_NE(aside, path);
    if (folder) {
        // The nested folder shows that the directory was moved with its contents and not replaced
        // by an empty one.
        EXPECT_TRUE(fs::is_directory(fs::path(aside) / "inside"));
    } else {
        EXPECT_EQ(platform_test::readBytes(aside), original) << "the broken file must be kept as it was";
    }
    EXPECT_TRUE(mentions(logs.take(), path, aside)) << "the message names both files";

    EXPECT_TRUE(s.isPersistent());
    EXPECT_EQ(s.getInt("MyLife", 5), 5);
    ASSERT_TRUE(s.setInt("MyLife", 4));
    // Closed first so that the second store reads what reached the file, which also proves the
    // replacement is a lasting store.
    s.close();
    SettingsStore again;
    ASSERT_EQ(again.open(path), SettingsStore::OpenResult::Opened);
    EXPECT_EQ(again.getInt("MyLife", 5), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsStoreBroken,
    ::testing::Values(
        BrokenFile{"Garbage",
                   [](const std::string& p) {
                       // The bytes come from a formula, so every run sees the same junk; the
                       // largest product, 8191 * 7919, still fits an int.
                       std::string junk;
                       for (int i = 0; i < 8192; ++i) junk.push_back(static_cast<char>((i * 7919) >> 3));
                       platform_test::writeBytes(p, junk);
                   }},
        BrokenFile{"Text",
                   [](const std::string& p) { platform_test::writeBytes(p, "MyLife=5\nMyGold=0\n"); }},
        BrokenFile{"Truncated",
                   [](const std::string& p) {
                       {
                           // The scope ends before the bytes are read: closing the last connection
                           // folds the write-ahead log into the main file, and only then does that
                           // file hold all 3000 values.
                           SettingsStore s;
                           s.open(p);
                           for (int i = 0; i < 3000; ++i)
                               s.setString("key" + std::to_string(i),
                                           std::string(40, static_cast<char>('a' + i % 26)));
                       }
                       auto bytes = platform_test::readBytes(p);
                       // Makes sure there is enough to cut. With just over 16384 bytes the
                       // shortened file still keeps more than 5500.
                       ASSERT_GT(bytes.size(), 16384u);
                       // The start survives, including SQLite's 100-byte header, so the file still
                       // looks like a database and the damage lies in the missing pages.
                       platform_test::writeBytes(p, bytes.substr(0, bytes.size() / 3 + 100));
                   }},
        BrokenFile{"HeaderWiped",
                   [](const std::string& p) {
                       {
                           SettingsStore s;
                           s.open(p);
                           s.setInt("MyGold", 10);
                       }
                       auto bytes = platform_test::readBytes(p);
                       // Those 100 bytes are the SQLite file header; the pages after it keep their
                       // contents.
                       std::fill(bytes.begin(), bytes.begin() + 100, '\0');
                       platform_test::writeBytes(p, bytes);
                   }},
        BrokenFile{"Directory", [](const std::string& p) { fs::create_directories(p + "/inside"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStore, AFileLockedByAnotherProcessIsNeverMovedAside) {
    TempDir dir;
    const std::string path = dir / "profile.sqlite";
    {
        SettingsStore s;
        ASSERT_EQ(s.open(path), SettingsStore::OpenResult::Opened);
        s.setInt("MyGold", 1234);
    }
    // Someone else holds the file exclusively for longer than we wait.
    sqlite3* other = nullptr;
    // The lock holder is a second connection in this same process; SQLite makes its connections
    // respect each other's locks there too.
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone still lets readers in. The exclusive locking mode, set
    // before the first access, shuts them out as well, so the store can neither read nor write.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    SettingsStore s;
    EXPECT_EQ(s.open(path), SettingsStore::OpenResult::MemoryFallback);
    EXPECT_TRUE(s.movedAsidePath().empty());
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    // With the exclusive locking mode a COMMIT does not give up the file locks; closing the
    // connection does, and the next open depends on that.
    sqlite3_close(other);
    SettingsStore again;
    ASSERT_EQ(again.open(path), SettingsStore::OpenResult::Opened);
    EXPECT_EQ(again.getInt("MyGold", 0), 1234);
}

TEST(SettingsStore, NewerSchemaIsRefusedUntouchedAndTheGameRunsInMemory) {
    TempDir dir;
    const std::string path = dir / "profile.sqlite";
    {
        SettingsStore s;
        s.open(path);
        s.setInt("MyGold", 77);
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // Leaving WAL mode folds everything into the main file, so one byte comparison covers the
        // whole profile and a "-wal" file found later can only come from the store under test.
        ASSERT_EQ(
            sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA user_version=9", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string original = platform_test::readBytes(path);

    LogCapture logs;
    SettingsStore s;
    EXPECT_EQ(s.open(path), SettingsStore::OpenResult::MemoryFallback);
    EXPECT_TRUE(mentions(logs.take(), path, "newer"));
    EXPECT_FALSE(s.isPersistent());
    EXPECT_TRUE(s.movedAsidePath().empty());
    EXPECT_EQ(s.getInt("MyGold", 0), 0);  // the newer file is not read either
    EXPECT_FALSE(s.setInt("MyGold", 5));  // not saved, and the caller is told so
    EXPECT_EQ(s.getInt("MyGold", 0), 5);  // the session goes on
    EXPECT_FALSE(s.savesChanges());
    EXPECT_EQ(s.saveProblem(), "the profile belongs to a newer version of the game");
    s.close();
    EXPECT_EQ(platform_test::readBytes(path), original);
    EXPECT_FALSE(fs::exists(path + "-wal"));
}

// Values at and beyond the 32-bit limits go through the 64-bit calls; the second half checks what
// happens when the stored kind and the asked type differ.
TEST(SettingsStore, TimesPast2038AndOtherLargeIntegersRoundTrip) {
    TempDir dir;
    const std::string path = dir / "profile.sqlite";
    const std::vector<int64_t> values = {4'102'444'800,  // 1 Jan 2100
                                         int64_t{INT_MAX} + 1,
                                         int64_t{INT_MIN} - 1,
                                         std::numeric_limits<int64_t>::max(),
                                         std::numeric_limits<int64_t>::min(),
                                         0};
    {
        SettingsStore s;
        ASSERT_EQ(s.open(path), SettingsStore::OpenResult::Opened);
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_TRUE(s.setInt64("t" + std::to_string(i), values[i]));
        ASSERT_TRUE(s.setInt("old", 1'700'000'180));  // as a 32-bit profile wrote it
        ASSERT_TRUE(s.setFloat("f", 1e30f));
    }
    SettingsStore s;
    ASSERT_EQ(s.open(path), SettingsStore::OpenResult::Opened);
    for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(s.getInt64("t" + std::to_string(i), -7), values[i]);
    EXPECT_EQ(s.getInt64("old", 0), 1'700'000'180);
    // 1e30 is far above the 64-bit maximum of about 9.2e18, so the conversion must stop at the
    // limit.
    EXPECT_EQ(s.getInt64("f", 0), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(s.getInt64("absent", -7), -7);
    // The 32-bit reader clamps what it cannot hold.
    EXPECT_EQ(s.getInt("t0", 0), INT_MAX);
    // t2 holds INT_MIN - 1, one below the range, and is clamped to the lower end.
    EXPECT_EQ(s.getInt("t2", 0), INT_MIN);
}

// A passing or outside problem at launch, made by the test seam: the file is
// read, never moved or changed, and the session says it does not save.
struct OpenFault {
    // The problem text is compared word for word with saveProblem(), so rewording a message in the
    // store means changing the table below too.
    const char* name;
    int code;
    const char* problem;
};
inline void PrintTo(const OpenFault& c, std::ostream* os) {
    *os << c.name;
}

class SettingsStoreOpenFault : public ::testing::TestWithParam<OpenFault> {};

TEST_P(SettingsStoreOpenFault, KeepsTheFileReadsItAndSaysChangesAreNotSaved) {
    TempDir dir;
    const std::string path = dir / "profile.sqlite";
    writeHealthyProfile(path);
    const std::string original = platform_test::readBytes(path);

    SettingsStore s;
    {
        // Injected before open() because the fault concerns the opening itself. It is lifted at
        // the end of this block, yet the store must stay in its read-only state for the rest of
        // the session.
        InjectedFault fault(s, SettingsStore::FaultPoint::OpenForWriting, GetParam().code);
        LogCapture logs;
        ASSERT_EQ(s.open(path), SettingsStore::OpenResult::ReadOnly);
        EXPECT_TRUE(mentions(logs.take(), path, "left as it is"));
    }
    EXPECT_TRUE(s.movedAsidePath().empty());
    EXPECT_EQ(brokenCopiesIn(dir.path()), 0);
    EXPECT_EQ(s.getInt("MyGold", 0), 1234);
    EXPECT_FALSE(s.isPersistent());
    EXPECT_FALSE(s.savesChanges());
    EXPECT_EQ(s.saveProblem(), GetParam().problem);
    // False means "not saved", not "ignored": the new value still counts for this session, as the
    // read below shows.
    EXPECT_FALSE(s.setInt("MyGold", 1300));
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(s.getInt("MyGold", 0), 1300) << "the session plays on with its changes";
    s.close();
    EXPECT_EQ(platform_test::readBytes(path), original);

    // The problem is gone: the next launch has the profile as it was.
    ASSERT_EQ(s.open(path), SettingsStore::OpenResult::Opened);
    // The 1300 from the earlier session lived only in memory and went with close(), so the old
    // value is back.
    EXPECT_EQ(s.getInt("MyGold", 0), 1234);
    EXPECT_TRUE(s.savesChanges());
    EXPECT_EQ(s.saveProblem(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SettingsStoreOpenFault,
    ::testing::Values(OpenFault{"IoError", SQLITE_IOERR, "the disk reported an error"},
                      OpenFault{"DiskFull", SQLITE_FULL, "the disk is full"},
                      OpenFault{"Busy", SQLITE_BUSY, "another program is using the profile"},
                      OpenFault{"Locked", SQLITE_LOCKED, "another program is using the profile"},
                      OpenFault{"CannotOpen", SQLITE_CANTOPEN, "the profile file cannot be opened"},
                      OpenFault{"ReadOnly", SQLITE_READONLY, "the profile is read-only"},
                      OpenFault{"Permission", SQLITE_PERM, "the profile is read-only"},
                      OpenFault{"Authorisation", SQLITE_AUTH, "the profile is read-only"}),
    [](const auto& info) { return std::string(info.param.name); });

// Real permissions. Root ignores them, so as root the store runs in a child
// that has become an ordinary user.
struct Permissions {
    // The file and folder modes are varied separately, because SQLite needs a writable folder for
    // its side files as well as a writable database.
    const char* name;
    fs::perms file, folder;
};
inline void PrintTo(const Permissions& c, std::ostream* os) {
    *os << c.name;
}

class SettingsStorePermissions : public ::testing::TestWithParam<Permissions> {};

// Lies outside the codes 0 to 4 that the child uses for its results, so a failed setup is told
// apart from a failed check.
constexpr int kCannotDropRoot = 77;
constexpr uid_t kNobody = 65534;

TEST_P(SettingsStorePermissions, AProfileThatCannotBeWrittenIsReadAndLeftAlone) {
    TempDir dir;
    const std::string folder = dir / "data";
    const std::string path = folder + "/profile.sqlite";
    writeHealthyProfile(path);
    const std::string original = platform_test::readBytes(path);
    const bool root = geteuid() == 0;
    if (root) {
        // The child must own the file and folder, so that the owner bits set below are the ones
        // that apply to it. The temporary folder above them only gets the search bit for others,
        // enough to pass through.
        ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    }
    // Applied after the profile was written and closed, since the setup itself needs write access.
    fs::permissions(path, GetParam().file);
    fs::permissions(folder, GetParam().folder);

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group changes first: once the user id is no longer root, setgid would be refused.
        // The access check then confirms that the new user can reach the file at all.
        if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0 || access(path.c_str(), R_OK) != 0))
            _exit(kCannotDropRoot);
        // Opened only in the child, after the change of user, so the permissions are tested
        // against the ordinary account.
        SettingsStore s;
        if (s.open(path) != SettingsStore::OpenResult::ReadOnly) _exit(1);
        if (s.getInt("MyGold", 0) != 1234) _exit(2);
        if (s.setInt("MyGold", 1300) || s.getInt("MyGold", 0) != 1300) _exit(3);
        if (s.savesChanges() || s.saveProblem() != "the profile is read-only") _exit(4);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Restored before any ASSERT can return, because the temporary folder cannot be emptied while
    // the folder inside it is read-only.
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotDropRoot) GTEST_SKIP() << "cannot run the store as an ordinary user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 not ReadOnly, 2 not read, 3 write not reported, 4 state";
    EXPECT_EQ(platform_test::readBytes(path), original);
    EXPECT_EQ(brokenCopiesIn(folder), 0);
}

// In octal this is 0444, and with the owner's write bit below 0644.
constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kReadWrite = kReadOnly | fs::perms::owner_write;
// Folders also need the execute bits to let anyone reach the files inside: 0555 here, and 0755
// with the write bit.
constexpr fs::perms kFolderReadOnly =
    kReadOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
constexpr fs::perms kFolderReadWrite = kFolderReadOnly | fs::perms::owner_write;

// The "Folder" case has a writable file, but SQLite cannot create the write-ahead log beside it,
// so the store has to end up read-only there as well.
INSTANTIATE_TEST_SUITE_P(Modes, SettingsStorePermissions,
                         ::testing::Values(Permissions{"FileAndFolder", kReadOnly, kFolderReadOnly},
                                           Permissions{"File", kReadOnly, kFolderReadWrite},
                                           Permissions{"Folder", kReadWrite, kFolderReadOnly}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStore, AWriteThatFindsTheFileLockedIsKeptAndWrittenOnceTheLockIsGone) {
    TempDir dir;
    const std::string path = dir / "profile.sqlite";
    SettingsStore s;
    ASSERT_EQ(s.open(path), SettingsStore::OpenResult::Opened);
    ASSERT_TRUE(s.setInt("MyGold", 1));
    ASSERT_TRUE(s.setInt("gone", 1));

    // Another program holds the write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock but lets readers continue in WAL mode, so the store can
    // still read and only its writes fail. The row for 'other' stays uncommitted until the COMMIT
    // below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO settings VALUES('other', 9);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    LogCapture logs;
    EXPECT_FALSE(s.setInt("MyGold", 7));
    EXPECT_EQ(s.mode(), SettingsStore::Mode::Retrying);
    EXPECT_EQ(s.saveProblem(), "another program is using the profile");
    EXPECT_FALSE(s.setInt64("AnchorTime", 4'102'444'800));
    EXPECT_FALSE(s.remove("gone"));
    EXPECT_FALSE(s.flush());
    // Two set values and one removal wait: MyGold, AnchorTime and gone. The failed flush adds
    // nothing.
    EXPECT_EQ(s.unsavedCount(), 3u);
    EXPECT_EQ(s.getInt("MyGold", 0), 7);
    EXPECT_EQ(s.getInt64("AnchorTime", 0), 4'102'444'800);
    EXPECT_FALSE(s.has("gone"));
    EXPECT_EQ(logs.take().size(), 1u) << "one message for the whole wait";

    ASSERT_EQ(sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // No separate retry call is needed: the next successful write carries the three waiting
    // changes with it.
    EXPECT_TRUE(s.setInt("MyLife", 2));
    EXPECT_TRUE(s.savesChanges());
    EXPECT_EQ(s.unsavedCount(), 0u);
    // What another reader of the file sees now.
    EXPECT_EQ(valueIn(path, "MyGold"), "7");
    EXPECT_EQ(valueIn(path, "MyLife"), "2");
    EXPECT_EQ(valueIn(path, "AnchorTime"), "4102444800");
    // Empty because the row no longer exists, so the waiting removal was carried out too and did
    // not just hide the key in memory.
    EXPECT_EQ(valueIn(path, "gone"), "");
    // The other program's row was committed while changes were waiting, and writing them must not
    // undo it.
    EXPECT_EQ(valueIn(path, "other"), "9");
}

TEST(SettingsStore, AFullDiskKeepsChangesInMemoryUntilThereIsRoomAgain) {
    TempDir dir;
    const std::string path = dir / "profile.sqlite";
    writeHealthyProfile(path);
    SettingsStore s;
    ASSERT_EQ(s.open(path), SettingsStore::OpenResult::Opened);
    {
        // Only writes fail in this scope; reads and the separate connection used by valueIn still
        // work.
        InjectedFault full(s, SettingsStore::FaultPoint::Write, SQLITE_FULL);
        EXPECT_FALSE(s.setInt("MyGold", 1300));
        EXPECT_FALSE(s.setFloat("CoolDownSkill1_Hero_0", 2.5f));
        EXPECT_FALSE(s.flush());
        EXPECT_EQ(s.saveProblem(), "the disk is full");
        EXPECT_EQ(s.getInt("MyGold", 0), 1300);
        EXPECT_EQ(s.getFloat("CoolDownSkill1_Hero_0", 0), 2.5f);
        EXPECT_EQ(valueIn(path, "MyGold"), "1234");
        const auto listed = s.entries();  // what a recording starts from
        // The list merges the file with the waiting changes: the new MyGold replaces the stored
        // one instead of appearing twice, and the cooldown key sorts before it, which puts MyGold
        // at index 1.
        ASSERT_EQ(listed.size(), 2u);
        EXPECT_EQ(listed[1].key, "MyGold");
        EXPECT_EQ(listed[1].whole, 1300);
    }
    EXPECT_TRUE(s.setInt("MyLife", 3)) << "room again: the waiting changes go in with this one";
    EXPECT_TRUE(s.savesChanges());
    s.close();
    ASSERT_EQ(s.open(path), SettingsStore::OpenResult::Opened);
    EXPECT_EQ(s.getInt("MyGold", 0), 1300);
    EXPECT_EQ(s.getFloat("CoolDownSkill1_Hero_0", 0), 2.5f);
    EXPECT_EQ(s.getInt("MyLife", 0), 3);
}

// A read error gives the caller its default, just as an absent key does. If writing stayed
// possible, a sum based on that default would overwrite the real amount, so the store gives up
// saving for the session.
TEST(SettingsStore, AFailedReadStopsWritesSoADefaultCannotReplaceTheSavedValue) {
    TempDir dir;
    const std::string path = dir / "profile.sqlite";
    writeHealthyProfile(path);
    SettingsStore s;
    ASSERT_EQ(s.open(path), SettingsStore::OpenResult::Opened);
    {
        InjectedFault failing(s, SettingsStore::FaultPoint::Read, SQLITE_IOERR);
        EXPECT_EQ(s.getInt("MyGold", 0), 0);
    }
    // Checked after the fault is lifted: unlike a failed write, a failed read is not retried back
    // into a saving state.
    EXPECT_EQ(s.mode(), SettingsStore::Mode::SessionOnly);
    EXPECT_EQ(s.saveProblem(), "the disk reported an error");
    // What a caller derives from the default it got.
    EXPECT_FALSE(s.setInt("MyGold", 0 + 5));
    // The rejected write still applies in memory, so the session stays consistent while the file
    // keeps 1234.
    EXPECT_EQ(s.getInt("MyGold", 0), 5);
    s.close();
    EXPECT_EQ(valueIn(path, "MyGold"), "1234");
}
