// Batches of settings: several changes reach the file in one transaction.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "engine/platform/SettingsStore.h"
#include "tests/engine/platform/PlatformTestUtil.h"

using eng::SettingsStore;
using platform_test::LogCapture;
using platform_test::TempDir;

namespace {

// The value of `key` as another reader of the file sees it ("" if none).
std::string inFile(const std::string& path, const std::string& key) {
    // Uses a connection of its own, so it sees what has been committed to the file and not what
    // the store still holds in memory. A failed open or query gives the same empty result as a
    // missing key.
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    // A failed open can still hand back a handle that must be closed, and closing a null one does
    // nothing, so this runs on every path.
    sqlite3_close(db);
    return out;
}

class SettingsBatch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(s.open(path), SettingsStore::OpenResult::Opened);
        // Set outside a batch, so both start values are in the file before a test begins; the
        // checks for "1000" and "0" rely on that.
        ASSERT_TRUE(s.setInt("MyGold", 1000));
        ASSERT_TRUE(s.setInt("NumberOfItemHealth", 0));
    }
    void TearDown() override {
        // SQLITE_OK disarms a fault point. Doing it here covers a test that an ASSERT ended early,
        // before s is destroyed.
        for (auto p : {SettingsStore::FaultPoint::Write, SettingsStore::FaultPoint::Commit,
                       SettingsStore::FaultPoint::OpenForWriting})
            s.injectFault(p, SQLITE_OK);
    }
    // The purchase every case makes: gold for an item.
    void buy() {
        EXPECT_TRUE(s.setInt("MyGold", 700));
        EXPECT_TRUE(s.setInt("NumberOfItemHealth", 1));
    }
    TempDir dir;
    const std::string path = dir / "profile.sqlite";
    // Declared after dir and path, so the store is destroyed while its folder still exists.
    SettingsStore s;
};

TEST_F(SettingsBatch, ItsChangesReadBackAtOnceAndReachTheFileTogetherAtTheCommit) {
    s.beginBatch();
    buy();
    EXPECT_TRUE(s.inBatch());
    // The store answers with the staged value, while the file checks below still find the old one.
    EXPECT_EQ(s.getInt("MyGold", 0), 700);
    EXPECT_FALSE(s.flush()) << "a flush must not write half a batch";
    EXPECT_EQ(inFile(path, "MyGold"), "1000");
    EXPECT_EQ(inFile(path, "NumberOfItemHealth"), "0");
    // A nested batch joins the outer one.
    {
        SettingsStore::Batch inner(s);
        EXPECT_TRUE(s.setInt("MyDiamond", 3));
        // True does not mean saved here: the next check finds no MyDiamond in the file, and it
        // arrives with the outer commitBatch().
        EXPECT_TRUE(inner.commit());
    }
    EXPECT_EQ(inFile(path, "MyDiamond"), "");
    EXPECT_TRUE(s.commitBatch());
    EXPECT_FALSE(s.inBatch());
    EXPECT_EQ(inFile(path, "MyGold"), "700");
    EXPECT_EQ(inFile(path, "NumberOfItemHealth"), "1");
    EXPECT_EQ(inFile(path, "MyDiamond"), "3");
    EXPECT_TRUE(s.savesChanges());
    EXPECT_EQ(s.unsavedCount(), 0u);
}

TEST_F(SettingsBatch, AFailingCommitLeavesTheFileWithNeitherChangeUntilBothCanBeWritten) {
    struct Case {
        const char* name;
        SettingsStore::FaultPoint point;
        int code;
    };
    // The faults strike either a write or the commit itself, so neither setting may reach the file
    // whichever step fails.
    for (const Case& c : {Case{"commitFails", SettingsStore::FaultPoint::Commit, SQLITE_IOERR},
                          Case{"diskFull", SettingsStore::FaultPoint::Commit, SQLITE_FULL},
                          Case{"writeFails", SettingsStore::FaultPoint::Write, SQLITE_IOERR}}) {
        SCOPED_TRACE(c.name);
        // The round before left 700 and 1 in the file, so each case has to restore the start
        // values while no fault is armed.
        ASSERT_TRUE(s.setInt("MyGold", 1000));
        ASSERT_TRUE(s.setInt("NumberOfItemHealth", 0));
        LogCapture log;
        s.injectFault(c.point, c.code);
        {
            SettingsStore::Batch batch(s);
            buy();
            EXPECT_FALSE(batch.commit());
        }
        EXPECT_EQ(s.mode(), SettingsStore::Mode::Retrying);
        // One line for the whole failed batch, not one for each setting in it.
        EXPECT_EQ(log.take().size(), 1u);
        EXPECT_EQ(inFile(path, "MyGold"), "1000");
        EXPECT_EQ(inFile(path, "NumberOfItemHealth"), "0");
        // The session keeps the purchase.
        EXPECT_EQ(s.getInt("MyGold", 0), 700);
        EXPECT_EQ(s.getInt("NumberOfItemHealth", 0), 1);
        // The fault is still armed, so this retry fails as well and must again leave the file
        // alone.
        EXPECT_FALSE(s.flush());
        EXPECT_EQ(inFile(path, "MyGold"), "1000");

        s.injectFault(c.point, SQLITE_OK);
        // The store kept both changes after the failure, so one flush() now writes them together.
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(inFile(path, "MyGold"), "700");
        EXPECT_EQ(inFile(path, "NumberOfItemHealth"), "1");
    }
}

TEST_F(SettingsBatch, AFileLockedByAnotherProgramGetsTheBatchLaterInOnePiece) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock straight away without changing anything, so the store's
    // commit finds the file busy.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    s.beginBatch();
    buy();
    EXPECT_FALSE(s.commitBatch());
    EXPECT_EQ(s.mode(), SettingsStore::Mode::Retrying);
    EXPECT_EQ(s.saveProblem(), "another program is using the profile");
    ASSERT_EQ(sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The lock is gone, yet the file keeps its old value until flush() tries again.
    EXPECT_EQ(inFile(path, "MyGold"), "1000");
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(inFile(path, "MyGold"), "700");
    EXPECT_EQ(inFile(path, "NumberOfItemHealth"), "1");
}

TEST(SettingsStoreBatch, AStoreThatCannotWriteKeepsTheBatchForTheSession) {
    TempDir dir;
    const std::string path = dir / "profile.sqlite";
    {
        // Creates the file and is destroyed at the end of the block, so the second store opens an
        // existing profile that nobody else holds.
        SettingsStore first;
        ASSERT_EQ(first.open(path), SettingsStore::OpenResult::Opened);
        ASSERT_TRUE(first.setInt("MyGold", 1000));
    }
    SettingsStore s;
    // Armed before open(), which then falls back to read-only. It is disarmed straight after, so
    // the refusals below come from the store's mode and not from the fault.
    s.injectFault(SettingsStore::FaultPoint::OpenForWriting, SQLITE_READONLY);
    ASSERT_EQ(s.open(path), SettingsStore::OpenResult::ReadOnly);
    s.injectFault(SettingsStore::FaultPoint::OpenForWriting, SQLITE_OK);
    s.beginBatch();
    EXPECT_FALSE(s.setInt("MyGold", 700)) << "the set says at once that it is not saved";
    EXPECT_FALSE(s.commitBatch());
    EXPECT_EQ(s.getInt("MyGold", 0), 700);
    EXPECT_EQ(inFile(path, "MyGold"), "1000");
}

}  // namespace

namespace {

TEST_F(SettingsBatch, ClosingInsideABatchWritesWhatItStagedInsteadOfDroppingIt) {
    s.beginBatch();
    buy();
    LogCapture log;
    s.close();
    EXPECT_FALSE(s.inBatch());
    EXPECT_EQ(inFile(path, "MyGold"), "700");
    EXPECT_EQ(inFile(path, "NumberOfItemHealth"), "1");
    // A stray commit afterwards is reported, not fatal.
    log.take();
    s.commitBatch();
    EXPECT_FALSE(s.inBatch());
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("commitBatch() without beginBatch()"), std::string::npos) << lines[0];
}

}  // namespace
