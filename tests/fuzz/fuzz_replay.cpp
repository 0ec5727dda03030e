// A replay file from untrusted bytes: the reader, what the command line
// takes from its header (with nothing given, and with a run given that may
// disagree), and the writer: whatever is read writes back to a text that
// reads as the same log.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/input/InputLog.h"
#include "game/app/CommandLine.h"
#include "game/app/RunRecording.h"

namespace {

std::string rewrite(const eng::InputLog& log) {
    using eng::InputLog;
    std::string text = InputLog::headerLine(log.options) + "\n";
    for (const auto& s : log.settings) text += InputLog::settingLine(s) + "\n";
    for (const auto& e : log.entries) text += InputLog::entryLine(e) + "\n";
    if (log.endTick) text += InputLog::endLine(*log.endTick) + "\n";
    return text;
}

void replayOver(game::Options o, const eng::InputLog& log) {
    int64_t clock = 0;
    std::string error;
    if (game::RunRecording::applyReplay(o, log, "fuzz.replay", &clock, &error)) {
        (void)game::checkOptions(o, &error);
        (void)game::RunRecording::headerOptions(o, clock);
    } else if (error.find("fuzz.replay") == std::string::npos) {
        __builtin_trap();  // a refusal names the file
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<eng::InputLog> log = eng::InputLog::parse(text, "fuzz.replay", &error);
    if (!log) {
        if (error.rfind("fuzz.replay:", 0) != 0) __builtin_trap();
        return 0;
    }
    std::optional<eng::InputLog> again = eng::InputLog::parse(rewrite(*log), "again", &error);
    if (!again || again->options != log->options || again->settings != log->settings ||
        again->entries != log->entries || again->endTick != log->endTick)
        __builtin_trap();

    replayOver(game::Options{}, *log);
    game::Options given;
    given.scene = "game";
    given.stage = 2, given.stageGiven = true;
    given.map = 1, given.mapGiven = true;
    given.windowWidth = 800, given.windowHeight = 600, given.windowGiven = true;
    given.seed = 3;
    replayOver(given, *log);
    return 0;
}
