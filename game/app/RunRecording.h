#pragma once
// --record and --replay: what a recording keeps of the command line, how a
// replay's header meets the options given with it, and the clock of a
// recorded or replayed run. The file format is eng::InputLog's
// (docs/input-recording.md).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/app/CommandLine.h"

namespace eng {
class InputLog;
}

namespace game {

class RunRecording {
public:
    // The header options of a recording of a run started with `o` at wall
    // clock `clock`: scene, stage, map and hero (for --scene game), seed,
    // window and clock.
    static std::vector<std::pair<std::string, std::string>> headerOptions(const Options& o, int64_t clock);
    // Takes from the replay's header what the command line did not give and
    // checks what it did give against it. False with *error ("FILE:1: ..."
    // for a header option that cannot be used, or which option disagrees)
    // otherwise. *clock gets the recorded clock, or stays as it is.
    static bool applyReplay(Options& o, const eng::InputLog& log, const std::string& file, int64_t* clock,
                            std::string* error);
    // The wall clock of a recorded or replayed run: `start` plus the ticks
    // run so far at 60 a second, so that lives and dates the run reads are
    // the same on every replay.
    static void useTickClock(int64_t start);
};

}  // namespace game
