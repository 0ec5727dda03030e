#pragma once
// The text of a recorded run (docs/input-recording.md has the format): a
// header line with the format version and the run's options, the settings
// the run started from, then one line per input with its tick, and an end
// line with the ticks the run lasted. This class writes each kind of line
// and reads a whole file back, refusing it at the first bad line.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/platform/SettingsStore.h"

namespace eng {

class InputLog {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kMagic = "peakrider-input";

    // One timed line of the body: an input for the router, or the program
    // being sent to the background (which pauses a run by itself).
    struct Entry {
        enum class Type { Input, Background };
        uint64_t tick = 1;
        Type type = Type::Input;
        InputEvent input;  // Type::Input only
        int line = 0;      // where it was read (0 when not read from a file)
        bool operator==(const Entry& o) const {
            return tick == o.tick && type == o.type && (type != Type::Input || input == o.input);
        }
    };

    // Header options in file order: keys are lower-case words, values any
    // text without spaces. Their meaning is the program's business.
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<SettingsStore::Entry> settings;
    std::vector<Entry> entries;  // ticks never decrease
    // Ticks the recorded run lasted; none when the file ends early.
    std::optional<uint64_t> endTick;

    // The value of a header option, or nullopt.
    std::optional<std::string> option(const std::string& key) const;

    // Each returns one line without its line break. Options must already be
    // well formed (see `options`); setting keys and texts are escaped here.
    static std::string headerLine(const std::vector<std::pair<std::string, std::string>>& options);
    static std::string settingLine(const SettingsStore::Entry& e);
    static std::string entryLine(const Entry& e);
    static std::string endLine(uint64_t ticks);

    // Reads a whole file's text; `name` is the file name for messages.
    // Returns nullopt with *error = "NAME:LINE: what is wrong" at the first
    // bad line. Blank lines and lines starting with '#' are skipped.
    static std::optional<InputLog> parse(const std::string& text, const std::string& name,
                                         std::string* error);

    // Key names as written ("SPACE", "A", "F1", "0"); "" for an unnamed code.
    static const char* keyName(KeyCode k);
    static std::optional<KeyCode> keyFromName(const std::string& name);
};

}  // namespace eng
