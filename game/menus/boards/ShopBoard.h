#pragma once
// The shop: gold packs and energy (lives) packs for diamonds, on two tabs,
// each purchase behind a confirmation. The diamonds are checked when an
// entry is touched and again when the purchase is confirmed; a refusal
// charges nothing. The confirmation's OK closes the dialog before paying,
// so a second tap finds nothing to press.
#include <cstdint>
#include <vector>

#include "engine/tmx/TmxData.h"
#include "engine/ui/ListView.h"

namespace eng {
class Button;
class MenuItem;
class Node;
}  // namespace eng

namespace game {

class BoardHost;
enum class PurchaseResult;

class ShopBoard {
public:
    static constexpr int kGoldTab = 0;
    static constexpr int kEnergyTab = 2;
    static constexpr int kNotEnoughDiamondsNotice = 9;
    static constexpr int kConfirmNotice = 10;
    static constexpr float kToastSeconds = 3.0f;
    static constexpr float kGrowSeconds = 0.2f;
    static constexpr const char* kDir = "UI/UI_main_menu/ShopBoard/";

    // `shade` is the menu's opacity-220 backdrop (shown while the shop is
    // open), `layer` the full-screen shop layer over it (anchored at its
    // centre), `confirm` the opacity-200 layer above everything.
    ShopBoard(BoardHost& host, eng::Node* shade, eng::Node* layer, eng::Node* confirm);

    // Opens the shop on `tab`, or switches to it while open.
    void initShopBoard(int tab);
    void selectedItemEvent(eng::Ref* sender, eng::ListView::EventType type);
    void scrollShopHandle(eng::Ref* sender, eng::ScrollView::EventType type);
    void buttonConfirmHandle(bool confirmed, int index);
    void buttonBuyCoinHandle(int index);
    void buttonBuyLifeHandle(int index);
    void buttonCloseShopHandle();

    bool isOpen() const;
    bool isConfirmOpen() const { return confirmOpen_; }
    // The tab last opened: the shop button opens it again.
    int getShopTab() const { return shopTab_; }
    eng::ListView* getList() const { return list_; }
    // "gold", "energy", "close", and while the confirmation shows "ok", "cancel".
    eng::Button* findButton(const char* name) const;
    // What the keys reach while the shop is open: the tabs, the entries and
    // close; while the confirmation shows, its OK and close. Empty otherwise.
    std::vector<eng::MenuItem*> keyItems() const;
    std::vector<eng::MenuItem*> confirmKeyItems() const;

private:
    // What a pack purchase answered: the event and the bars, or the refusal's toast.
    void answerPackPurchase(PurchaseResult result, const char* event, int index);
    void buildGoldEntries();
    void buildEnergyEntries();
    eng::Node* priceEntry(eng::Node* picture, const std::string& amount, const char* amountFont, int price);
    // An entry chosen (its tap released, or Enter on it).
    void chooseEntry(int index);
    void askToConfirm(int index);
    void setShopTouch(bool on);
    int priceOf(int index) const;

    BoardHost& host_;
    eng::Node* shade_;
    eng::Node* layer_;
    eng::Node* confirm_;
    eng::ListView* list_ = nullptr;
    eng::Button* goldTab_ = nullptr;
    eng::Button* energyTab_ = nullptr;
    eng::Button* close_ = nullptr;
    eng::Button* ok_ = nullptr;
    eng::Button* cancel_ = nullptr;
    std::vector<eng::MenuItem*> keys_;
    std::vector<eng::MenuItem*> confirmKeys_;
    int shopTab_ = kGoldTab;
    bool confirmOpen_ = false;
    // Bumped by every opening, so an emptying planned by an earlier close
    // leaves a shop opened since alone.
    uint64_t openings_ = 0;
    // The gold packs' tiled maps, read once when the menu is built.
    std::vector<eng::TmxMapData> goldMaps_;
    std::vector<bool> goldMapRead_;
};

}  // namespace game
