// The menu catalogue from untrusted bytes: every menu text in both
// languages, the item and pack records, and the indices either side of
// each list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/data/JSonMenuManager.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using game::JSonMenuManager;
    fuzz::writeAsset(JSonMenuManager::kFile, data, size);
    JSonMenuManager menu;
    static volatile size_t sink;
    for (const std::string& e : menu.getErrors()) sink = sink + e.size();
    const int n = menu.getNumberMenuText();
    if (n < 0) __builtin_trap();
    const int last = n > JSonMenuManager::kMenuTextsUsed ? n : JSonMenuManager::kMenuTextsUsed;
    for (int language = 0; language < 3; ++language)
        for (int i = -1; i <= last; ++i) sink = sink + menu.readMenuText(language, i).size();
    // The shop's records, in and out of their lists.
    for (int i = -1; i <= menu.getNumberItem(); ++i) {
        menu.readItem(i % 2, i);
        sink = sink + menu.getItemIconFilePath().size() + menu.getItemName().size() +
               menu.getItemDescription().size() + static_cast<size_t>(menu.getItemPrice());
    }
    for (int i = -1; i <= menu.getNumberGoldPack(); ++i) {
        menu.readGoldPack(i);
        if (menu.getCoinPackNumberGold() < 0 || menu.getCoinPackDiamondPrice() < 0) __builtin_trap();
        sink = sink + menu.getIconGoldPackPath().size();
    }
    for (int i = -1; i <= menu.getNumberEnergyPack(); ++i) {
        menu.readEnergyPack(i);
        if (menu.getEnergyPackNumberEnergy() < 0 || menu.getEnergyPackDiamondPrice() < 0) __builtin_trap();
        sink = sink + menu.getIconEnergyPackPath().size();
    }
    return 0;
}
