// A profile file image from untrusted bytes: the store opens it (whatever
// it decides about a damaged file), every value it holds is read back
// through every getter, and the game's profile is built over it and asked
// for every value, for each hero.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "game/data/RefManager.h"
#include "tests/fuzz/FuzzScratch.h"

namespace {

// Kept as a double because the getters mix flags, integers and floats; being volatile, it makes
// every sum count as used.
volatile double sink;

// Matches by prefix, not by exact name, so side files such as profile.sqlite-wal go as well. Left
// in place, a journal from one input could change how the next one opens. The error code keeps a
// failed removal from throwing.
void clearProfiles(const std::filesystem::path& dir) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().filename().string().rfind("profile.sqlite", 0) == 0) std::filesystem::remove_all(e, ec);
}

void readBack(const game::RefManager& p) {
    sink = sink + p.getLanguage() + p.getMenuTutorialUpgrade() + p.getIsShowStory() + p.getIsFirstPlay() +
           p.getLastMapIdPlay() + p.getIsGetNewMap() + p.getSelectedHero() + p.getLastPickHero() +
           p.getIsLockedHero() + p.getCurrentStageUnlocked() + p.getCurrentMapUnLocked() +
           p.getCurrentLevel() + p.getCurrentScore() + p.getCurrentHealth() +
           static_cast<double>(p.getAnchorTime()) + static_cast<double>(p.getLastDailyRewardTime()) +
           p.getDailyRewardCounter() + p.getDailyRewardAvailable() + p.getFreeCoin() + p.getNumberOfLife() +
           p.getGoldExplored() + p.getDiamond() + p.getDurationSkill_1() + p.getCoolDownSkill_1() +
           p.getNumberUseSkill_1() + p.getDurationSkill_2() + p.getCoolDownSkill_2() +
           p.getNumberUseSkill_2() + p.getDurationSkill_3() + p.getCoolDownSkill_3() +
           p.getNumberUseSkill_3() + p.getLevelSkill_1() + p.getLevelSkill_2() + p.getLevelSkill_3() +
           p.getBonusScore() + p.getBonusGold() + p.getNumberItemHealth() + p.getNumberItemBird() +
           p.getNumberItemMagnet() + p.getNumberItemDoubleGold() + p.getNumberItemCoolDown() +
           p.getNumberQuest() + p.getRewardedQuestTimes() + p.isProgressSaved();
}

}  // namespace

// Each input starts from an empty slate: old profile files go first, then the bytes are written,
// and only then does a store open them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& dir = fuzz::scratchDir();
    clearProfiles(dir);
    fuzz::writeAsset(eng::SettingsStore::kFileName, data, size);
    {
        // The inner block closes the store before its files are deleted. The profile is declared
        // after the store it is built over, so it is destroyed first.
        eng::SettingsStore store;
        store.open((dir / eng::SettingsStore::kFileName).string());
        // Every key is asked for as every type, whatever type it was stored with, so the
        // conversions between types are run too.
        for (const auto& e : store.entries()) {
            sink = sink + store.getBool(e.key, false) + store.getInt(e.key, 0) +
                   static_cast<double>(store.getInt64(e.key, 0)) + store.getFloat(e.key, 0) +
                   static_cast<double>(store.getString(e.key, "").size()) + store.has(e.key);
        }
        game::RefManager profile(store);
        // Read once before any hero is picked, to cover the state the constructor leaves, then
        // again for heroes 0 to 4.
        readBack(profile);
        for (int hero = 0; hero < 5; ++hero) {
            profile.pointToCurrentHero(hero);
            readBack(profile);
        }
    }
    clearProfiles(dir);
    return 0;
}
