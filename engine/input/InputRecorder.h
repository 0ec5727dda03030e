#pragma once
// Writes a recorded run (InputLog's format) as it happens: the header and
// starting settings when opened, then every input the router is given, with
// its tick, and the end line when finished.
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/InputLog.h"

namespace eng {

class InputRouter;

class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Creates (or empties) `path` and writes the header and settings. False
    // with *error naming the file when it cannot be written.
    bool open(const std::string& path, const std::vector<std::pair<std::string, std::string>>& options,
              const std::vector<SettingsStore::Entry>& settings, std::string* error);
    // Hears everything `router` is given from now on (its observer).
    void listenTo(InputRouter& router);
    void record(const InputLog::Entry& e);
    // Writes the end line and closes the file; false (with *error) when
    // anything written could not be saved. Further calls do nothing.
    bool finish(uint64_t ticks, std::string* error);
    bool isOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

private:
    void write(const std::string& line);

    std::FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
};

}  // namespace eng
