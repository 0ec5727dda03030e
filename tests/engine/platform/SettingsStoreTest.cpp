#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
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

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool mentions(const std::vector<std::string>& lines, const std::string& a, const std::string& b) {
    for (const auto& l : lines)
        if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
    return false;
}

std::string pragmaText(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

}  // namespace

TEST(SettingsStore, EveryTypeSurvivesReopenAndAbsentKeysGiveTheDefault) {
    TempDir dir;
    const std::string path = dir / "profile.sqlite";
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
    const std::vector<std::string> strings = {"", "plain", "it's \"quoted\"; DROP TABLE settings; --",
                                              std::string("nul\0inside", 10),
                                              "\xc4\x90\xe1\xbb\x99 c\xc3\xb4"};
    {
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
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_TRUE(sameBits(s.getFloat("f" + std::to_string(i), 99.0f), floats[i])) << "float #" << i;
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(s.getInt("i" + std::to_string(i), 99), ints[i]);
    for (size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(s.getString("s" + std::to_string(i), "?"), strings[i]);
    EXPECT_TRUE(s.getBool("yes", false));
    EXPECT_FALSE(s.getBool("no", true));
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
    EXPECT_EQ(pragmaText(path, "PRAGMA user_version"), std::to_string(SettingsStore::kSchemaVersion));
}

TEST(SettingsStore, OverwriteRemoveAndKindConversion) {
    SettingsStore s;
    s.openInMemory();
    s.setInt("x", 7);
    s.setFloat("x", 2.75f);
    EXPECT_EQ(s.getFloat("x", 0), 2.75f);
    EXPECT_EQ(s.getInt("x", 0), 2);  // numbers convert
    EXPECT_TRUE(s.getBool("x", false));
    EXPECT_EQ(s.getString("x", "d"), "d");  // a number is not text
    s.setString("x", "12");
    EXPECT_EQ(s.getInt("x", -3), -3);  // text is not a number
    s.setInt("big", INT_MIN);
    EXPECT_EQ(s.getFloat("big", 0), static_cast<float>(INT_MIN));
    EXPECT_TRUE(s.remove("x"));
    EXPECT_EQ(s.getInt("x", 41), 41);
    EXPECT_FALSE(s.isPersistent());
}

TEST(SettingsStore, EntriesListEveryValueByKeyAndPutCopiesThemExactly) {
    SettingsStore from, to;
    from.openInMemory();
    to.openInMemory();
    from.setBool("b", true);
    from.setInt("a", INT_MIN);
    from.setFloat("c", 0.1f);
    from.setString("d", std::string("two words\n\0and a nul", 21));
    from.setString("e", "");
    const auto list = from.entries();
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
    EXPECT_EQ(to.getString("e", "default"), "");
}

TEST(SettingsStore, DefaultStoreOpensLazilyInTheDataDir) {
    TempDir dir;
    auto& files = eng::Files::instance();
    std::string before = files.dataDir();
    files.setDataDir(dir / "data/nested");
    {
        SettingsStore s;
        EXPECT_EQ(s.getInt("MyGold", 3), 3);
        EXPECT_TRUE(s.setInt("MyGold", 120));
        EXPECT_EQ(s.path(), dir / "data/nested/profile.sqlite");
    }
    SettingsStore again;
    EXPECT_EQ(again.getInt("MyGold", 0), 120);
    files.setDataDir(before);
}

// A writer killed at random moments keeps every write whose set() returned.
TEST(SettingsStore, KilledWriterLosesNoFinishedWrite) {
    TempDir dir;
    const std::string path = dir / "profile.sqlite";
    int lastReported = 0;
    for (int round = 0; round < 4; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            SettingsStore s;
            if (s.open(path) != SettingsStore::OpenResult::Opened) _exit(2);
            for (int i = lastReported + 1;; ++i) {
                if (!s.setInt("w" + std::to_string(i), i) || !s.setInt("last", i)) _exit(3);
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
            }
        }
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
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;
        ASSERT_EQ(seen, killAfter);
    }
    LogCapture logs;
    SettingsStore s;
    ASSERT_EQ(s.open(path), SettingsStore::OpenResult::Opened) << "store damaged by the kills";
    EXPECT_TRUE(logs.take().empty());
    EXPECT_GE(s.getInt("last", 0), lastReported);
    int missing = 0;
    for (int i = 1; i <= lastReported; ++i)
        if (s.getInt("w" + std::to_string(i), -1) != i) ++missing;
    EXPECT_EQ(missing, 0) << "of " << lastReported << " finished writes";
}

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
    const bool folder = fs::is_directory(path);
    const std::string original = folder ? "" : platform_test::readBytes(path);

    LogCapture logs;
    SettingsStore s;
    ASSERT_EQ(s.open(path), SettingsStore::OpenResult::Recreated);
    const std::string aside = s.movedAsidePath();
    ASSERT_FALSE(aside.empty());
    EXPECT_NE(aside, path);
    if (folder) {
        EXPECT_TRUE(fs::is_directory(fs::path(aside) / "inside"));
    } else {
        EXPECT_EQ(platform_test::readBytes(aside), original) << "the broken file must be kept as it was";
    }
    EXPECT_TRUE(mentions(logs.take(), path, aside)) << "the message names both files";

    EXPECT_TRUE(s.isPersistent());
    EXPECT_EQ(s.getInt("MyLife", 5), 5);
    ASSERT_TRUE(s.setInt("MyLife", 4));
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
                       std::string junk;
                       for (int i = 0; i < 8192; ++i) junk.push_back(static_cast<char>((i * 7919) >> 3));
                       platform_test::writeBytes(p, junk);
                   }},
        BrokenFile{"Text",
                   [](const std::string& p) { platform_test::writeBytes(p, "MyLife=5\nMyGold=0\n"); }},
        BrokenFile{"Truncated",
                   [](const std::string& p) {
                       {
                           SettingsStore s;
                           s.open(p);
                           for (int i = 0; i < 3000; ++i)
                               s.setString("key" + std::to_string(i),
                                           std::string(40, static_cast<char>('a' + i % 26)));
                       }
                       auto bytes = platform_test::readBytes(p);
                       ASSERT_GT(bytes.size(), 16384u);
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
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    SettingsStore s;
    EXPECT_EQ(s.open(path), SettingsStore::OpenResult::MemoryFallback);
    EXPECT_TRUE(s.movedAsidePath().empty());
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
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
    EXPECT_TRUE(s.setInt("MyGold", 5));   // the session goes on
    EXPECT_EQ(s.getInt("MyGold", 0), 5);
    s.close();
    EXPECT_EQ(platform_test::readBytes(path), original);
    EXPECT_FALSE(fs::exists(path + "-wal"));
}
