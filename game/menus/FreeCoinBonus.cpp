/*
 * Trades a rewarded video for a random grant. A tap either shows the video and marks it
 * outstanding, or reports a toast when no allowance is left. When the ads call reward(), the mark
 * is cleared, the allowance goes down by one, choose() picks the grant, the profile is paid and
 * the menu hears of it through the report.
 */
#include "game/menus/FreeCoinBonus.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/AudioManager.h"
#include "game/data/JSonHeroManager.h"
#include "game/data/RefManager.h"
#include "game/services/AdmobHelper.h"
#include "game/services/GAHelper.h"

namespace game {

namespace {
constexpr int kNoAllowanceNotice = 11;
constexpr double kTwoTo31 = 2147483648.0;
}  // namespace

// Half the draws give 300 gold and 35 percent 400. The remaining 15 percent are split by e: d =
// 0.9 with e = 0.6 gives 4 energies. With no life left neither number matters.
FreeCoinBonus::Grant FreeCoinBonus::choose(int livesInProfile, double d, double e) {
    if (livesInProfile < 1) return {0, 5, "Bonus 5 energies"};
    if (d < 0.5) return {300, 0, "Bonus 300 gold"};
    if (d <= 0.85) return {400, 0, "Bonus 400 gold"};
    if (e < 0.5) return {0, 3, "Bonus 3 energies"};
    if (e < 0.85) return {0, 4, "Bonus 4 energies"};
    return {0, 5, "Bonus 5 energies"};
}

FreeCoinBonus::FreeCoinBonus(RefManager& profile, Report report)
    : profile_(profile), report_(std::move(report)) {}

bool FreeCoinBonus::badgeVisible() const {
    return profile_.getFreeCoin() > 0;
}

void FreeCoinBonus::buttonFreeCoinHandle() {
    AdmobHelper* ads = AdmobHelper::getInstance();
    ads->setListener(this);
    AudioManager::playSound("sound/btclick.mp3");
    GAHelper::getInstance()->logEvent("Button", "Click", "Free coin", 1);
    if (profile_.getFreeCoin() > 0) {
        // Set before show(), so a reward that comes at once is recognised. The allowance is not
        // charged here: a video left unfinished costs nothing.
        videoOutstanding_ = true;
        ads->show(AdmobHelper::kRewarded);
        return;
    }
    Outcome o;
    o.toast = JSonHeroManager::getInstance()->getNotifyAtX(kNoAllowanceNotice);
    o.toastSeconds = kNoAllowanceToastSeconds;
    o.badgeVisible = false;
    if (report_) report_(o);
}

void FreeCoinBonus::reward(const std::string& name, const std::string& currency, double amount) {
    if (name != AdmobHelper::kRewarded || !videoOutstanding_) {
        eng::logInfo("free coin: reward for \"" + name + "\" ignored: no free-coin video was asked for");
        return;
    }
    // Cleared before paying, so a second notice for the same video stops at the test above.
    videoOutstanding_ = false;
    if (profile_.getFreeCoin() > 0) profile_.decreaseFreeCoin();
    // Both numbers are drawn at every grant, so the generator moves the same
    // way whichever row is chosen.
    const double d = static_cast<double>(eng::Rand48::instance().next()) / kTwoTo31;
    const double e = static_cast<double>(eng::Rand48::instance().next()) / kTwoTo31;
    Outcome o;
    o.grant = choose(profile_.getNumberOfLife(), d, e);
    if (o.grant.gold > 0) profile_.setUpGoldExplored(o.grant.gold);
    if (o.grant.lives > 0) profile_.setUpLife(o.grant.lives);
    o.toast = o.grant.toast;
    o.toastSeconds = kGrantToastSeconds;
    o.badgeVisible = badgeVisible();
    if (report_) report_(o);
}

}  // namespace game
