#pragma once
// The daily reward: seven tiles, one claim per calendar day, the day taken
// from the network date only (a device clock can be set by hand). It is
// offered as soon as a new day is seen and marked as taken at once, so
// leaving before the claim forfeits that day's tile; after the seventh claim
// it never shows again.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/ParticleConfig.h"

namespace eng {
class Button;
class MenuItem;
class Node;
class Texture;
}  // namespace eng

namespace game {

class BoardHost;

class DailyRewardBoard {
public:
    static constexpr int kDays = 7;
    static constexpr float kGrantDelay = 0.8f;
    static constexpr float kFireworkEvery = 1.5f;
    static constexpr const char* kDir = "UI/UI_main_menu/DailyReward/";

    // `overlay` is the menu's modal overlay (the board goes in it), `confirm`
    // the opacity-200 layer above everything (fireworks and the receipt).
    DailyRewardBoard(BoardHost& host, eng::Node* overlay, eng::Node* confirm);
    ~DailyRewardBoard();
    DailyRewardBoard(const DailyRewardBoard&) = delete;
    DailyRewardBoard& operator=(const DailyRewardBoard&) = delete;

    // The date request answered: `networkDay` is the local midnight of the
    // server's date, 0 when there is none (then nothing happens). Returns
    // whether the board is shown.
    bool initDailyRewardBoard(int64_t networkDay);
    void buttonDailyRewardHandle();
    void buttonConfirmDailyRewardHandle();
    // Runs after the receipt is dismissed, for what else shows the reward
    // (the item board's eagle count).
    void setOnDone(std::function<void()> done) { onDone_ = std::move(done); }

    bool isShown() const { return board_ != nullptr; }
    // The tile of day index `day` (0..6), the blinking mark on today's tile,
    // the mark a claim reveals, the claim button; null when not shown.
    eng::Node* getTile(int day) const;
    eng::Node* getBlinking() const { return blinking_; }
    eng::Node* getClaimMark() const { return claimMark_; }
    eng::Button* getClaimButton() const { return claim_; }
    // The full-screen button of the receipt; null until the reward is granted.
    eng::Button* getReceiptButton() const { return receipt_; }
    // What the keys reach: the claim button, then the receipt's tap.
    std::vector<eng::MenuItem*> keyItems() const;

private:
    void showBoard(int counter);
    void grant();
    void fire();

    BoardHost& host_;
    eng::Node* overlay_;
    eng::Node* confirm_;
    eng::Node* board_ = nullptr;
    std::vector<eng::Node*> tiles_;
    eng::Node* blinking_ = nullptr;
    eng::Node* claimMark_ = nullptr;
    eng::Button* claim_ = nullptr;
    eng::Button* receipt_ = nullptr;
    eng::MenuItem* claimKey_ = nullptr;
    eng::MenuItem* receiptKey_ = nullptr;
    float markScale_ = 1;
    std::function<void()> onDone_;
    // The fireworks, read when the menu is built.
    struct Burst {
        eng::ParticleConfig config;
        eng::Texture* texture = nullptr;
        float seconds = 0;
    };
    std::vector<Burst> bursts_;
};

}  // namespace game
