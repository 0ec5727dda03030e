#pragma once
// Services on a desktop: no network, everything visible or kept locally.
// - Ads: the banner and the interstitial are never drawn, only recorded and
//   answered as the platform would; a rewarded video is a 3-second overlay
//   that then reports the reward and its dismissal.
// - Analytics: one JSON object per line in "analytics.jsonl" in the data dir;
//   past the size limit the file moves to "analytics.jsonl.1" (replacing the
//   older one), so the two never hold more than twice the limit.
// - Leaderboard: the best scores per board in "leaderboard.json", shown as a
//   board of bars.
// - Sharing: the capture is copied to "shared_photo.png" in the data dir.
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/services/ServiceKit.h"

namespace game {

class DesktopOverlay;

class DesktopServiceKit : public ServiceKit {
public:
    static constexpr const char* kAnalyticsFile = "analytics.jsonl";
    static constexpr const char* kLeaderboardFile = "leaderboard.json";
    static constexpr const char* kSharedPhoto = "shared_photo.png";
    static constexpr size_t kAnalyticsLimit = 256 * 1024;
    static constexpr int kScoresKept = 10;
    static constexpr float kRewardedSeconds = 3.0f;
    static constexpr float kInterstitialSeconds = 2.0f;
    static constexpr float kBoardSeconds = 5.0f;

    // An empty dir means the engine's data dir, resolved at first use.
    explicit DesktopServiceKit(std::string dataDir = "", size_t analyticsLimit = kAnalyticsLimit);
    ~DesktopServiceKit() override;

    void facebookInit() override {}
    void facebookRequestPostPermission() override {}
    void facebookSharePhoto(const std::string& imagePath, const std::string& title) override;

    void leaderboardInit() override {}
    void leaderboardSignin() override {}
    void leaderboardSubmitScore(const std::string& board, int score) override;
    void leaderboardShow(const std::string& board) override;
    // The kept scores of a board, best first.
    std::vector<int> localScores(const std::string& board);

    void analyticsInit() override {}
    void analyticsLogScreen(const std::string& screen) override;
    void analyticsLogEvent(const std::string& category, const std::string& action, const std::string& label,
                           int value) override;
    void analyticsDispatchHits() override;

    void adsInit() override;
    void adsCache(const std::string& name) override;
    bool adsIsAvailable(const std::string& name) override;
    void adsShow(const std::string& name) override;
    void adsHide(const std::string& name) override;

    void ratingInit() override {}

    std::string pathOf(const std::string& file);
    // The overlay of the ad being shown, if any (null otherwise).
    DesktopOverlay* getAdOverlay() const { return adOverlay_.get(); }
    // Whether the game last asked for the banner to be up (it is never drawn).
    bool isBannerShown() const { return bannerShown_; }

private:
    void appendAnalytics(const std::string& line);
    void loadScores();
    void saveScores();
    // The rewarded video: a short, labelled overlay, then its reward.
    void showVideo(const std::string& name, float seconds);

    std::string dataDir_;
    size_t analyticsLimit_;
    std::set<std::string> cached_;
    std::map<std::string, std::vector<int>> scores_;
    bool scoresLoaded_ = false;
    eng::RefPtr<DesktopOverlay> adOverlay_;
    bool bannerShown_ = false;
};

}  // namespace game
