// The quest catalogue from untrusted bytes: every quest and daily reward
// in both languages, the indices either side of the lists, and the rules
// the boards compute from them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/data/Economy.h"
#include "game/data/JSonQuestManager.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using game::JSonQuestManager;
    fuzz::writeAsset(JSonQuestManager::kFile, data, size);
    JSonQuestManager quests;
    static volatile size_t sink;
    for (const std::string& e : quests.getErrors()) sink = sink + e.size();
    const int n = quests.getNumberQuest();
    // The count bounds the loops below and feeds the scroll sum, so a negative one is a failure in
    // itself.
    if (n < 0) __builtin_trap();
    // Languages 0 and 1 are the two real ones; 2 tries an index past them.
    for (int language = 0; language < 3; ++language)
        for (int i = -1; i <= n; ++i) {
            quests.readQuest(language, i);
            sink = sink + quests.getQuestName().size() + quests.getQuestDescription().size();
            // Claims 0 to 3 follow a quest from never rewarded to rewarded three times, since
            // target and reward are both worked out from that count.
            for (int claims = 0; claims < 4; ++claims) {
                const int target =
                    game::Economy::questTarget(quests.getCompleteRequest(), quests.getStepRequest(), claims);
                const int reward =
                    game::Economy::questReward(quests.getGoldReward(), quests.getStepRequest(), claims);
                sink = sink + static_cast<size_t>(target) + static_cast<size_t>(reward);
                const float fill = game::Economy::questFill(quests.getCompleteRequest(), target);
                // Written as a negated range test so that NaN, which fails both comparisons, traps
                // as well.
                if (!(fill >= 0.0f && fill <= 1.0f)) __builtin_trap();
            }
            // With an empty list n is 0 and i still takes -1 and 0, so the percentage must stay
            // within 0 to 100 even then.
            const int percent = game::Economy::questScrollPercent(i, n);
            if (percent < 0 || percent > 100) __builtin_trap();
            sink = sink + static_cast<size_t>(quests.getDiamondReward() + quests.getLimitRequest());
        }
    // Both ends are outside the list: day -1 and day kDailyRewardDays.
    for (int day = -1; day <= JSonQuestManager::kDailyRewardDays; ++day) {
        quests.readDailyReward(day);
        sink = sink + quests.getDailyRewardType().size() + static_cast<size_t>(quests.getDailyRewardNumber());
    }
    return 0;
}
