/*
 * Answers each service call by adding a line of text to a list, with no real service behind it.
 * The overrides all go through record(), which also hands the line to onCall, where a test can
 * react while the call is still in progress. The fire methods work in the other direction: they
 * call the ad listener directly and leave no line of their own.
 */
#include "game/services/TestServiceKit.h"

#include "game/services/AdmobListener.h"

namespace game {

void TestServiceKit::record(std::string line) {
    calls_.push_back(std::move(line));
    // The handler gets a reference into calls_, valid only until the list grows or is cleared, so
    // a handler that makes further kit calls needs its own copy of the line.
    if (onCall) onCall(calls_.back());
}

std::vector<std::string> TestServiceKit::callsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    // Only the first prefix.size() characters are compared: "adsShow" finds "adsShow rewarded", a
    // line shorter than the prefix does not match, and an empty prefix matches each line.
    for (const auto& c : calls_)
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
}

// The listener runs before this returns, whereas the desktop kit posts the same notice to the
// main-thread queue.
void TestServiceKit::fireReceived(const std::string& name) {
    adEvents().adViewDidReceiveAd(name);
}
void TestServiceKit::fireFailed(const std::string& name, const std::string& message) {
    adEvents().adViewDidFailToReceiveAdWithError(name, message);
}
void TestServiceKit::fireWillPresent(const std::string& name) {
    adEvents().adViewWillPresentScreen(name);
}
void TestServiceKit::fireWillDismiss(const std::string& name) {
    adEvents().adViewWillDismissScreen(name);
}
void TestServiceKit::fireDidDismiss(const std::string& name) {
    adEvents().adViewDidDismissScreen(name);
}
void TestServiceKit::fireWillLeave(const std::string& name) {
    adEvents().adViewWillLeaveApplication(name);
}
// Raises the reward alone; a test that wants a whole video also fires the presenting and dismissal
// notices, in the order it needs.
void TestServiceKit::fireReward(const std::string& name, const std::string& currency, double amount) {
    adEvents().reward(name, currency, amount);
}

void TestServiceKit::facebookInit() {
    record("facebookInit");
}
void TestServiceKit::facebookRequestPostPermission() {
    record("facebookRequestPostPermission");
}
void TestServiceKit::facebookSharePhoto(const std::string& imagePath, const std::string& title) {
    // The separator is not escaped, so a title with a "|" in it cannot be told from two arguments.
    record("facebookSharePhoto " + imagePath + "|" + title);
}
void TestServiceKit::leaderboardInit() {
    record("leaderboardInit");
}
void TestServiceKit::leaderboardSignin() {
    record("leaderboardSignin");
}
void TestServiceKit::leaderboardSubmitScore(const std::string& board, int score) {
    record("leaderboardSubmitScore " + board + "|" + std::to_string(score));
}
void TestServiceKit::leaderboardShow(const std::string& board) {
    record("leaderboardShow " + board);
}
void TestServiceKit::analyticsInit() {
    record("analyticsInit");
}
void TestServiceKit::analyticsLogScreen(const std::string& screen) {
    record("analyticsLogScreen " + screen);
}
void TestServiceKit::analyticsLogEvent(const std::string& category, const std::string& action,
                                       const std::string& label, int value) {
    record("analyticsLogEvent " + category + "|" + action + "|" + label + "|" + std::to_string(value));
}
void TestServiceKit::analyticsDispatchHits() {
    record("analyticsDispatchHits");
}
void TestServiceKit::adsInit() {
    record("adsInit");
}
void TestServiceKit::adsCache(const std::string& name) {
    record("adsCache " + name);
}
bool TestServiceKit::adsIsAvailable(const std::string& name) {
    record("adsIsAvailable " + name);
    auto it = available_.find(name);
    // A name that was never set counts as available. The question itself has already been recorded
    // by then.
    return it == available_.end() || it->second;
}
void TestServiceKit::adsShow(const std::string& name) {
    // No notice follows by itself; the ad goes no further until the test fires one.
    record("adsShow " + name);
}
void TestServiceKit::adsHide(const std::string& name) {
    record("adsHide " + name);
}
void TestServiceKit::ratingInit() {
    record("ratingInit");
}

}  // namespace game
