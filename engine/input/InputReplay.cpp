/*
 * Loads a parsed log and hands its entries to the router tick by tick, with next_ marking the
 * first entry not yet given.
 */
#include "engine/input/InputReplay.h"

#include "engine/input/InputRouter.h"
#include "engine/platform/Files.h"

namespace eng {

bool InputReplay::load(const std::string& path, std::string* error) {
    std::string why;
    auto text = Files::readFile(path, &why);
    if (!text) {
        if (error) *error = "cannot read the replay file (" + why + ")";
        return false;
    }
    auto log = InputLog::parse(*text, path, error);
    // A failed load leaves the earlier log and its position untouched.
    if (!log) return false;
    use(std::move(*log));
    return true;
}

void InputReplay::use(InputLog log) {
    log_ = std::move(log);
    next_ = 0;
}

void InputReplay::feed(InputRouter& router, uint64_t tick) {
    while (next_ < log_.entries.size() && log_.entries[next_].tick <= tick) {
        // Copied, and next_ advanced, before the call, so the entry stays valid if a handler
        // replaces the log.
        const InputLog::Entry e = log_.entries[next_++];
        if (e.type == InputLog::Entry::Type::Input)
            router.deliver(e.input);
        else if (background_)
            background_();
    }
}

}  // namespace eng
