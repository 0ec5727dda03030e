// The command line from untrusted bytes: NUL bytes split the input into
// arguments after the program name. Whatever parses is checked as a whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"peakrider"};
    std::string cur;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(cur);
            cur.clear();
        } else {
            cur += static_cast<char>(data[i]);
        }
    }
    if (!cur.empty()) args.push_back(cur);
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);  // as the system hands it over

    std::string error;
    auto opts = game::parseCommandLine(static_cast<int>(args.size()), argv.data(), &error);
    if (!opts) {
        if (error.empty()) __builtin_trap();  // a refusal says why
        return 0;
    }
    (void)game::checkOptions(*opts, &error);
    return 0;
}
