/*
 * Gives service tests a kit and an ads listener that turn calls into text to compare. ServiceTest
 * installs a fresh TestServiceKit before each test and removes it afterwards, so recorded calls do
 * not carry over.
 */
#pragma once
// A listener that writes down every ads notice it gets, and a fixture that
// installs the recording kit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/services/AdmobHelper.h"
#include "game/services/AdmobListener.h"
#include "game/services/ServiceKit.h"
#include "game/services/TestServiceKit.h"

namespace game_test {

class RecordingListener : public game::AdmobListener {
public:
    void adViewDidReceiveAd(const std::string& n) override { notices.push_back("received " + n); }
    void adViewDidFailToReceiveAdWithError(const std::string& n, const std::string& m) override {
        notices.push_back("failed " + n + ": " + m);
    }
    void adViewWillPresentScreen(const std::string& n) override { notices.push_back("willPresent " + n); }
    void adViewWillDismissScreen(const std::string& n) override { notices.push_back("willDismiss " + n); }
    void adViewDidDismissScreen(const std::string& n) override { notices.push_back("didDismiss " + n); }
    void adViewWillLeaveApplication(const std::string& n) override { notices.push_back("willLeave " + n); }
    // Currency and amount are left out of the notice; the separate counter lets a test check how
    // often a reward came without parsing text.
    void reward(const std::string& n, const std::string& currency, double amount) override {
        notices.push_back("reward " + n);
        ++rewards;
    }
    int rewards = 0;
    std::vector<std::string> notices;
};

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto k = std::make_unique<game::TestServiceKit>();
        // The raw pointer is taken before the move, after which ServiceKit owns the object.
        kit = k.get();
        game::ServiceKit::install(std::move(k));
    }
    void TearDown() override {
        // The helper is shared between tests, so a listener left on it could outlive the test that
        // owns it.
        ads()->removeListener();
        game::ServiceKit::install(nullptr);
    }
    static game::AdmobHelper* ads() { return game::AdmobHelper::getInstance(); }
    // Does not own the kit; valid from SetUp until TearDown.
    game::TestServiceKit* kit = nullptr;
};

}  // namespace game_test
