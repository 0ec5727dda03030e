/*
 * Stands in for the online services with files in one data directory and overlays added to the
 * running scene. Scores are read from disk once into a map, and each submit changes the map and
 * writes the whole file back, while analytics lines go straight to disk. The ad calls share a set
 * of cached names: adsInit and adsCache fill it, and showing anything but the banner needs the
 * name to be in it. Ad notices reach adEvents() through the main-thread queue, except those raised
 * by the video overlay when it ends or is skipped.
 */
#include "game/services/DesktopServiceKit.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/Files.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/services/AdmobHelper.h"
#include "game/services/AdmobListener.h"
#include "game/services/DesktopOverlay.h"

namespace fs = std::filesystem;

namespace game {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The length is passed along, so a value with a null byte inside is written whole; the writer
// escapes quotes and control characters.
void putString(Writer& w, const char* key, const std::string& v) {
    w.Key(key);
    w.String(v.c_str(), static_cast<rapidjson::SizeType>(v.size()));
}

// Ad notices reach the game between frames, never inside the call that caused them.
void later(std::function<void()> fn) {
    // Callers capture the ad name by value, because the string they were given may be gone when
    // the function runs.
    eng::MainThreadQueue::instance().post(std::move(fn));
}

}  // namespace

// Touches no disk; the directory is settled and created by the first pathOf call.
DesktopServiceKit::DesktopServiceKit(std::string dataDir, size_t analyticsLimit)
    : dataDir_(std::move(dataDir)), analyticsLimit_(analyticsLimit) {}

DesktopServiceKit::~DesktopServiceKit() {
    // Removal stops the overlay's clock, so its completion never reaches a gone kit.
    if (adOverlay_) adOverlay_->removeFromParent();
}

// Replaces an empty dataDir_ once and keeps the result, then makes sure the directory exists on
// each call, so callers can open the path at once. A failure to create it is not reported here; it
// shows up when the file itself is used.
std::string DesktopServiceKit::pathOf(const std::string& file) {
    if (dataDir_.empty()) dataDir_ = eng::Files::instance().dataDir();
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    return (fs::path(dataDir_) / file).string();
}

// --- sharing ----------------------------------------------------------------------

void DesktopServiceKit::facebookSharePhoto(const std::string& imagePath, const std::string& title) {
    std::error_code ec;
    const std::string dest = pathOf(kSharedPhoto);
    // Each share overwrites the photo before it. Because an error_code is passed, a missing source
    // file ends as a warning in the log and not as an exception.
    fs::copy_file(imagePath, dest, fs::copy_options::overwrite_existing, ec);
    if (ec)
        eng::logWarn("share: cannot copy " + imagePath + " to " + dest + ": " + ec.message());
    else
        eng::logInfo("share: \"" + title + "\" saved as " + dest);
}

// --- leaderboard -----------------------------------------------------------------------

void DesktopServiceKit::loadScores() {
    if (scoresLoaded_) return;
    // Set before the read, so a missing or unreadable file is tried only once and the kit carries
    // on with an empty map.
    scoresLoaded_ = true;
    const std::string path = pathOf(kLeaderboardFile);
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    std::string err;
    auto bytes = eng::Files::readFile(path, &err);
    rapidjson::Document doc;
    // The order of the tests matters: bytes is dereferenced only after it is known to hold
    // something, and GetObject below needs a document that parsed to an object.
    if (!bytes || doc.Parse(bytes->data(), bytes->size()).HasParseError() || !doc.IsObject()) {
        eng::logError(path + ": not a leaderboard file, starting with no scores");
        return;
    }
    for (auto& board : doc.GetObject()) {
        if (!board.value.IsArray()) continue;
        auto& list = scores_[board.name.GetString()];
        // Entries that are not whole numbers in int range are passed over, so one odd value does
        // not cost the board its other scores.
        for (auto& s : board.value.GetArray())
            if (s.IsInt()) list.push_back(s.GetInt());
        // Sorting through reverse iterators gives descending order: 5, 20, 9 becomes 20, 9, 5. The
        // resize then cuts off the lowest scores, and leaderboardShow relies on the first one
        // being the best.
        std::sort(list.rbegin(), list.rend());
        if (list.size() > static_cast<size_t>(kScoresKept)) list.resize(kScoresKept);
    }
}

// Writes every board in the map, so loadScores has to run first; otherwise boards that are only on
// disk would be lost.
void DesktopServiceKit::saveScores() {
    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.StartObject();
    for (const auto& [board, list] : scores_) {
        w.Key(board.c_str(), static_cast<rapidjson::SizeType>(board.size()));
        w.StartArray();
        for (int s : list) w.Int(s);
        w.EndArray();
    }
    w.EndObject();
    std::string err;
    if (!eng::Files::writeFileAtomic(pathOf(kLeaderboardFile), std::string(buf.GetString()) + "\n", &err))
        eng::logWarn("leaderboard: cannot save " + pathOf(kLeaderboardFile) + ": " + err);
}

void DesktopServiceKit::leaderboardSubmitScore(const std::string& board, int score) {
    loadScores();
    auto& list = scores_[board];
    // Equal scores are all kept. With 100, 90 and so on down to 10 stored, a new 55 goes in sixth
    // and the 10 drops out, while a new 5 lands eleventh and is dropped itself.
    list.push_back(score);
    std::sort(list.rbegin(), list.rend());
    if (list.size() > static_cast<size_t>(kScoresKept)) list.resize(kScoresKept);
    saveScores();
}

std::vector<int> DesktopServiceKit::localScores(const std::string& board) {
    loadScores();
    // Uses find and not operator[], so asking about an unknown board does not add an empty one
    // that the next save would write.
    auto it = scores_.find(board);
    return it == scores_.end() ? std::vector<int>() : it->second;
}

void DesktopServiceKit::leaderboardShow(const std::string& board) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    auto* overlay = DesktopOverlay::create(eng::Color4B(30, 60, 110, 255), "Leaderboard: " + board,
                                           kBoardSeconds, true, false, nullptr);
    if (!overlay) return;
    // One bar per kept score, longest for the best.
    std::vector<int> list = localScores(board);
    eng::ColorLayer* panel = overlay->getPanel();
    const eng::Size ps = panel->getContentSize();
    // One row more than the scores kept leaves the top row free. For a panel 440 high a row is 40,
    // the first bar sits at 360 and the tenth at 0.
    const float rowH = ps.height / static_cast<float>(kScoresKept + 1);
    // At least 1, so a board whose best score is zero or negative neither divides by zero nor
    // flips the sign of the fractions.
    const int best = list.empty() ? 1 : std::max(1, list.front());
    for (size_t i = 0; i < list.size(); ++i) {
        // Scores of 200, 50 and 0 give 1, 0.25 and 0.02; the lower bound keeps a bar visible for
        // zero and negative scores.
        float frac = std::clamp(static_cast<float>(list[i]) / static_cast<float>(best), 0.02f, 1.0f);
        auto* bar =
            eng::ColorLayer::create(eng::Color4B(120, 200, 255, 255), ps.width * 0.9f * frac, rowH * 0.7f);
        bar->setPosition(ps.width * 0.05f, ps.height - rowH * static_cast<float>(i + 2));
        panel->addChild(bar);
        // When no label can be made, the bar is still shown, without its number.
        if (auto* t = eng::TextLabel::create(std::to_string(i + 1) + ".  " + std::to_string(list[i]),
                                             DesktopOverlay::kFont, rowH * 0.5f)) {
            t->setTextColor(eng::Color4B(10, 20, 40, 255));
            t->setPosition(4, 0);
            bar->addChild(t);
        }
    }
    scene->addChild(overlay, DesktopOverlay::kZOrder);
}

// --- analytics --------------------------------------------------------------------------

void DesktopServiceKit::appendAnalytics(const std::string& line) {
    const std::string path = pathOf(kAnalyticsFile);
    std::error_code ec;
    auto size = fs::exists(path, ec) ? fs::file_size(path, ec) : 0;
    // A failed size query returns the largest possible value, which would pass for a full file, so
    // it counts as empty and nothing is moved.
    if (ec) size = 0;
    // The 1 is for the newline. With a limit of 100 and 80 bytes in the file, a line of 19
    // characters still fits, while one of 20 moves the file away first.
    if (size > 0 && size + line.size() + 1 > analyticsLimit_) {
        fs::rename(path, path + ".1", ec);
        // If the file cannot be moved it is deleted, which loses the old lines but keeps the size
        // within the limit.
        if (ec) fs::remove(path, ec);
    }
    // A single line longer than the limit is not kept at all.
    if (line.size() + 1 > analyticsLimit_) return;
    // Binary mode keeps the newline at one byte on Windows too, so the size sum above holds.
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << line << '\n';
    if (!out) eng::logWarn("analytics: cannot write " + path);
}

void DesktopServiceKit::analyticsLogScreen(const std::string& screen) {
    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.StartObject();
    w.Key("time");
    w.Int64(eng::Clock::now());
    // Screens and events share one file, and this field tells them apart.
    putString(w, "type", "screen");
    putString(w, "screen", screen);
    w.EndObject();
    appendAnalytics(buf.GetString());
}

void DesktopServiceKit::analyticsLogEvent(const std::string& category, const std::string& action,
                                          const std::string& label, int value) {
    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.StartObject();
    w.Key("time");
    w.Int64(eng::Clock::now());
    putString(w, "type", "event");
    putString(w, "category", category);
    putString(w, "action", action);
    putString(w, "label", label);
    w.Key("value");
    w.Int(value);
    w.EndObject();
    appendAnalytics(buf.GetString());
}

// Lines are written as they come; there is nothing to send.
void DesktopServiceKit::analyticsDispatchHits() {}

// --- ads -----------------------------------------------------------------------------------

void DesktopServiceKit::adsInit() {
    // Makes the three ads ready at once and raises no notices; only adsCache reports an ad as
    // received.
    for (const char* n : {AdmobHelper::kBanner, AdmobHelper::kInterstitial, AdmobHelper::kRewarded})
        cached_.insert(n);
}

void DesktopServiceKit::adsCache(const std::string& name) {
    // No load can fail here, so any name becomes available straight away, before its notice is
    // delivered.
    cached_.insert(name);
    later([name] { adEvents().adViewDidReceiveAd(name); });
}

bool DesktopServiceKit::adsIsAvailable(const std::string& name) {
    // Showing an ad does not take its name out of the set, so one that was cached once can be
    // shown again and again.
    return cached_.count(name) != 0;
}

void DesktopServiceKit::adsShow(const std::string& name) {
    // A desktop has no ad network: the banner and the interstitial are not
    // drawn, only answered as the platform would. The rewarded video keeps a
    // short, labelled clip so its reward has something to follow.
    if (name == AdmobHelper::kBanner) {
        // The banner is not checked against the cached names and raises no notices.
        bannerShown_ = true;
        return;
    }
    if (name == AdmobHelper::kRewarded) {
        showVideo(name, kRewardedSeconds);
        return;
    }
    // The interstitial and any unknown name come here; a name that was never cached gets the
    // failure notice.
    if (!cached_.count(name)) {
        later([name] { adEvents().adViewDidFailToReceiveAdWithError(name, "no ad ready to show"); });
        return;
    }
    // One queued call carries all three notices, so they arrive in this order with no other queued
    // call in between.
    later([name] {
        adEvents().adViewWillPresentScreen(name);
        adEvents().adViewWillDismissScreen(name);
        adEvents().adViewDidDismissScreen(name);
    });
}

void DesktopServiceKit::showVideo(const std::string& name, float seconds) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // Without a running scene there is nowhere to put the overlay, so the game gets the same
    // answer as for an ad that is not cached.
    if (!scene || !cached_.count(name)) {
        later([name] { adEvents().adViewDidFailToReceiveAdWithError(name, "no ad ready to show"); });
        return;
    }
    // An overlay that left with its scene never finishes; forget it.
    if (adOverlay_ && !adOverlay_->isRunning()) adOverlay_.reset();
    if (adOverlay_) return;  // one ad at a time
    DesktopServiceKit* self = this;
    auto* overlay = DesktopOverlay::create(eng::Color4B(20, 120, 60, 255), "Rewarded video (simulated)",
                                           seconds, false, true, [self, name] {
                                               // Cleared before the notices, so a listener that
                                               // asks for another video from inside them is not
                                               // turned away by the one-at-a-time check. The reward
                                               // is reported ahead of the dismissal.
                                               self->adOverlay_.reset();
                                               adEvents().reward(name, "coin", 1);
                                               adEvents().adViewWillDismissScreen(name);
                                               adEvents().adViewDidDismissScreen(name);
                                           });
    if (!overlay) return;
    // Skipped, it is closed as a platform closes an unfinished video: no reward.
    overlay->allowSkip([self, name] {
        self->adOverlay_.reset();
        adEvents().adViewWillDismissScreen(name);
        adEvents().adViewDidDismissScreen(name);
    });
    overlay->setName("ad:" + name);
    // The kit holds its own reference, so it can still ask the overlay whether it is running after
    // the scene has let go of it.
    adOverlay_.reset(overlay);
    scene->addChild(overlay, DesktopOverlay::kZOrder);
    later([name] { adEvents().adViewWillPresentScreen(name); });
}

void DesktopServiceKit::adsHide(const std::string& name) {
    // Other names are ignored, so hiding does not cut a rewarded video short.
    if (name == AdmobHelper::kBanner) bannerShown_ = false;
}

}  // namespace game
