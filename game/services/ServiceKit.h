#pragma once
// The platform side of ads, analytics, social sharing, leaderboard and the
// rating prompt. The game talks to it only through AdmobHelper, GAHelper,
// FacebookHelper and LeaderboardHelper; a kit reports ad events back through
// adEvents(). Two kits exist: the desktop kit (placeholders, local files) and
// the test kit (records every call, lets a test raise callbacks).
#include <memory>
#include <string>

namespace game {

class AdmobListener;

class ServiceKit {
public:
    virtual ~ServiceKit() = default;

    // The kit in use; the desktop kit unless another was installed.
    static ServiceKit* current();
    // Replaces the kit in use (null puts a fresh desktop kit back).
    static void install(std::unique_ptr<ServiceKit> kit);
    // Start-up order: social network, leaderboard, analytics, ads, rating prompt.
    static void initPlugins();

    virtual void facebookInit() = 0;
    virtual void facebookRequestPostPermission() = 0;
    virtual void facebookSharePhoto(const std::string& imagePath, const std::string& title) = 0;

    virtual void leaderboardInit() = 0;
    virtual void leaderboardSignin() = 0;
    virtual void leaderboardSubmitScore(const std::string& board, int score) = 0;
    virtual void leaderboardShow(const std::string& board) = 0;

    virtual void analyticsInit() = 0;
    virtual void analyticsLogScreen(const std::string& screen) = 0;
    virtual void analyticsLogEvent(const std::string& category, const std::string& action,
                                   const std::string& label, int value) = 0;
    virtual void analyticsDispatchHits() = 0;

    virtual void adsInit() = 0;
    virtual void adsCache(const std::string& name) = 0;
    virtual bool adsIsAvailable(const std::string& name) = 0;
    virtual void adsShow(const std::string& name) = 0;
    virtual void adsHide(const std::string& name) = 0;

    virtual void ratingInit() = 0;

protected:
    // Where a kit reports ad events: AdmobHelper, which hands them on to the
    // game's listener.
    static AdmobListener& adEvents();
};

}  // namespace game
