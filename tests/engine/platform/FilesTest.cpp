/*
 * Exercises the process-wide Files object: which asset names it resolves or refuses, how it reads
 * whole files, how init() picks the asset root and data folder, and how it replaces a file.
 * Because that object is shared by the process, the fixture saves its two folders and the
 * PEAKRIDER_ASSETS variable, points the asset root at a temporary folder, and puts the saved
 * values back after the test. A test may therefore call init() or change the environment without
 * upsetting the next one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/Files.h"
#include "tests/engine/platform/PlatformTestUtil.h"

namespace fs = std::filesystem;
using eng::Files;
using platform_test::TempDir;

namespace {

// Restores the process-wide Files state and PEAKRIDER_ASSETS after a test.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both folders are read before setAssetRoot() below replaces the root, or TearDown() would
        // restore the temporary folder.
        root_ = Files::instance().assetRoot();
        data_ = Files::instance().dataDir();
        // Copied into a string, since a later setenv() may invalidate the pointer. An unset
        // variable leaves env_ without a value, and TearDown() then unsets it again.
        if (const char* e = std::getenv("PEAKRIDER_ASSETS")) env_ = e;
        Files::instance().setAssetRoot(dir_.path());
    }
    void TearDown() override {
        Files::instance().setAssetRoot(root_);
        Files::instance().setDataDir(data_);
        if (env_)
            setenv("PEAKRIDER_ASSETS", env_->c_str(), 1);
        else
            unsetenv("PEAKRIDER_ASSETS");
    }
    TempDir dir_;
    std::string root_, data_;
    std::optional<std::string> env_;
};

TEST_F(FilesTest, NamesThatLeaveTheAssetRootAreRefused) {
    // Some names climb out, some are absolute, and "." or "UI/.." resolve to the root itself. The
    // last has an explicit length of 16: cut at its NUL it would read "UI/a", a harmless name
    // inside the root.
    for (const std::string& bad :
         {std::string("../profile.sqlite"), std::string("UI/../../etc/passwd"), std::string("./../x"),
          std::string("/etc/passwd"), std::string(""), std::string("."), std::string("UI/.."),
          std::string("UI/a\0/../../../x", 16)}) {
        EXPECT_EQ(Files::instance().fullPath(bad), "") << bad;
        EXPECT_FALSE(Files::instance().exists(bad)) << bad;
        std::string error;
        EXPECT_FALSE(Files::instance().readAsset(bad, &error)) << bad;
        EXPECT_NE(error.find("asset root"), std::string::npos) << error;
    }
    // The path is normalised before it is judged: "UI/../Map/a.tmx" leaves UI but not the root.
    // "..hidden" only begins with two dots, so a plain prefix test would refuse it wrongly.
    for (const auto& [name, inside] : {std::pair<std::string, std::string>{"UI/menu.png", "UI/menu.png"},
                                       {"UI/../Map/a.tmx", "Map/a.tmx"},
                                       {"./sound//x.mp3", "sound/x.mp3"},
                                       {"..hidden/x", "..hidden/x"}})
        EXPECT_EQ(Files::instance().fullPath(name), (fs::path(dir_.path()) / inside).string()) << name;
}

TEST_F(FilesTest, ReadsWholeFilesAndReportsMissingOnesByName) {
    // Seven bytes of JSON, a NUL and four more make 12. A reader that passed through a C string
    // would return just the first seven.
    platform_test::writeBytes(dir_ / "json/Hero.json", std::string("{\"a\":1}\0tail", 12));
    EXPECT_TRUE(Files::instance().exists("json/Hero.json"));
    EXPECT_FALSE(Files::instance().exists("json"));  // a folder is not a file
    EXPECT_EQ(Files::instance().readAsset("json/Hero.json"), std::string("{\"a\":1}\0tail", 12));
    std::string error;
    EXPECT_FALSE(Files::instance().readAsset("json/Quest.json", &error));
    EXPECT_NE(error.find(dir_ / "json/Quest.json"), std::string::npos) << error;
}

TEST_F(FilesTest, AFolderInPlaceOfAFileIsAnErrorNotAnEmptyFile) {
    // On Linux a folder can be opened for reading and only the read fails, so checking the open
    // alone would give empty contents.
    fs::create_directories(dir_ / "json/Hero.json");
    std::string error;
    EXPECT_FALSE(Files::instance().readAsset("json/Hero.json", &error));
    EXPECT_NE(error.find(dir_ / "json/Hero.json"), std::string::npos) << error;
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    EXPECT_FALSE(Files::readFile(dir_.path()));
    // An empty file is still a file.
    platform_test::writeBytes(dir_ / "empty.json", "");
    EXPECT_EQ(Files::instance().readAsset("empty.json"), std::string());
}

TEST_F(FilesTest, AssetRootOrderIsFlagThenEnvironmentThenExecutable) {
    // Flag and variable compete in the first init(); each later call has one source fewer, down to
    // the assets folder beside the running program.
    setenv("PEAKRIDER_ASSETS", "/from/env", 1);
    Files::instance().init("/from/flag", "", nullptr);
    EXPECT_EQ(Files::instance().assetRoot(), "/from/flag");
    Files::instance().init("", "", nullptr);
    EXPECT_EQ(Files::instance().assetRoot(), "/from/env");
    unsetenv("PEAKRIDER_ASSETS");
    Files::instance().init("", "", nullptr);
    EXPECT_EQ(Files::instance().assetRoot(),
              (fs::read_symlink("/proc/self/exe").parent_path() / "assets").string());
}

TEST_F(FilesTest, DataDirComesFromTheFlagAndIsCreatedOnFirstUse) {
    const std::string wanted = dir_ / "data/peakrider";
    Files::instance().init("", wanted, nullptr);
    // Must come before dataDir(), because init() only records the folder and the first dataDir()
    // call creates it along with its parent.
    EXPECT_FALSE(fs::exists(wanted));
    EXPECT_EQ(Files::instance().dataDir(), wanted);
    EXPECT_TRUE(fs::is_directory(wanted));
}

TEST_F(FilesTest, AtomicWriteReplacesTheWholeFile) {
    const std::string path = dir_ / "screen.bin";
    ASSERT_TRUE(Files::writeFileAtomic(path, std::string(10000, 'a')));
    // Five bytes over 10000: writing in place without truncating would leave 9995 old ones behind.
    ASSERT_TRUE(Files::writeFileAtomic(path, "short"));
    EXPECT_EQ(Files::readFile(path), "short");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    std::string error;
    // Parent folders are not created here, so the write fails and has to explain itself.
    EXPECT_FALSE(Files::writeFileAtomic(dir_ / "no/such/dir/x", "x", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
