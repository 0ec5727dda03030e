// The menu catalogue from untrusted bytes: every menu text in both
// languages, and the numbers either side of the list.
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
    return 0;
}
