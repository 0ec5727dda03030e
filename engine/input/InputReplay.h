#pragma once
// Feeds a recorded run back: read and checked whole before the first tick,
// then, through the input router (InputRouter::setReplay), each tick's
// input at that tick's event step, in file order. A file that ends early
// simply stops feeding.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/input/InputLog.h"

namespace eng {

class InputRouter;

class InputReplay {
public:
    // Reads `path`; false with *error ("FILE:LINE: what is wrong", or why the
    // file cannot be read) when it cannot be replayed.
    bool load(const std::string& path, std::string* error);
    // Takes an already parsed log (tests).
    void use(InputLog log);
    const InputLog& log() const { return log_; }

    // What a recorded "background" line does (the program pauses the run as
    // when it was sent away); without a handler it is skipped.
    void setBackgroundHandler(std::function<void()> handler) { background_ = std::move(handler); }

    // Delivers, through `router`, the entries due by `tick` not yet given.
    void feed(InputRouter& router, uint64_t tick);
    // Every entry has been given.
    bool finished() const { return next_ >= log_.entries.size(); }

private:
    InputLog log_;
    size_t next_ = 0;
    std::function<void()> background_;
};

}  // namespace eng
