// --lang on the real program: the choice is kept in the profile, as the
// settings board keeps it, and a later launch without it keeps it too.
#include <gtest/gtest.h>

#include "engine/platform/SettingsStore.h"
#include "game/data/RefManager.h"
#include "tests/game/app/ProgramRun.h"

namespace {

int storedLanguage(const std::string& dataDir) {
    eng::SettingsStore store;
    store.open(dataDir + "/" + eng::SettingsStore::kFileName);
    return store.getInt(game::RefManager::kLanguageKey, -1);
}

TEST(LangOption, TheChoiceIsKeptInTheProfile) {
    testkit::TempDir data;
    const std::string common = "--headless --frames 2 --scene menu --data-dir '" + data.path() + "'";
    struct Step {
        const char* args;
        int language;
    };
    for (Step s : {Step{"--lang vi", 1}, Step{"", 1}, Step{"--lang en", 0}}) {
        SCOPED_TRACE(s.args);
        auto r = program_test::runProgram(common + " " + s.args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(storedLanguage(data.path()), s.language);
    }
    auto bad = program_test::runProgram(common + " --lang de");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--lang needs en or vi"), std::string::npos) << bad.err;
}

}  // namespace
