// The hero catalogue from untrusted bytes: every record in both languages
// through every getter, and the tips and notifications around the numbers
// the game asks for.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/data/JSonHeroManager.h"
#include "tests/fuzz/FuzzScratch.h"

namespace {

// Touches a value so the read cannot be skipped.
template <typename T>
void use(const T& v) {
    // The sink is volatile, so the compiler has to carry out this store on each call and cannot
    // drop it as dead code.
    static volatile size_t sink;
    sink = sink + sizeof(v);
}
// For a std::string this plain overload wins over the template, so the length held in the object
// is added instead of the fixed sizeof.
void use(const std::string& s) {
    static volatile size_t sink;
    sink = sink + s.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using game::JSonHeroManager;
    // This comes before the manager is built: it also sets the scratch folder as asset root, so
    // the catalogue is looked up there.
    fuzz::writeAsset(JSonHeroManager::kFile, data, size);
    JSonHeroManager heroes;
    for (const std::string& e : heroes.getErrors()) use(e);
    for (int language = 0; language < 2; ++language) {
        // Runs from -1 to kHeroCount inclusive, so one index on either side of the records is
        // tried as well.
        for (int hero = -1; hero <= JSonHeroManager::kHeroCount; ++hero) {
            // The getters below take no index: they answer for the record chosen here, so this
            // call has to come first in each round.
            heroes.readFile(language, hero);
            use(heroes.getKey()), use(heroes.getName()), use(heroes.getInfor()), use(heroes.getIntrinsic());
            use(heroes.getavatarPath()), use(heroes.getCharacterPointPath());
            use(heroes.getSelectCharacterPoint()), use(heroes.getAvatarLoadingPath());
            use(heroes.getIsLocked()), use(heroes.getPathButtonAttack());
            use(heroes.getNameOfSkill_1()), use(heroes.getCoolDownSkill1()), use(heroes.getDurationSkill1());
            use(heroes.getNumberOfUseSkill1()), use(heroes.getPathMainImageSkill1());
            use(heroes.getPathSubImageSkill1());
            use(heroes.getNameOfSkill_2()), use(heroes.getCoolDownSkill2()), use(heroes.getDurationSkill2());
            use(heroes.getNumberOfUseSkill2()), use(heroes.getPathMainImageSkill2());
            use(heroes.getPathSubImageSkill2());
            use(heroes.getNameOfSkill_3()), use(heroes.getCoolDownSkill3()), use(heroes.getDurationSkill3());
            use(heroes.getNumberOfUseSkill3()), use(heroes.getPathMainImageSkill3());
            use(heroes.getPathSubImageSkill3());
            use(heroes.getBaseHP()), use(heroes.getLevel()), use(heroes.getMaxLevel());
            use(heroes.getBonusScore()), use(heroes.getBonusCoin()), use(heroes.getGoldPrice());
            use(heroes.getDiamondPrice()), use(heroes.getIconUnlocked()),
                use(heroes.getIconUnlockedSelected());
            use(heroes.getIconLocked()), use(heroes.getIconLockedSelected());
            // The hero index doubles as the level here, so -1 and kHeroCount are asked for as
            // levels too.
            use(heroes.getGoldUpgradeLevelX(hero));
        }
        // The upper bound is kTipCount + 1, so a number past the end is reached whether tips count
        // from zero or from one.
        for (int n = -1; n <= JSonHeroManager::kTipCount + 1; ++n) {
            use(heroes.getTipAtX(n, language));
            use(heroes.getNotifyAtX(n, language));
        }
    }
    use(heroes.getTipAtX(1));
    use(heroes.getNotifyAtX(1));
    return 0;
}
