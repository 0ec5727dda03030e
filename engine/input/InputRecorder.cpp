#include "engine/input/InputRecorder.h"

#include <cerrno>
#include <cstring>

#include "engine/input/InputRouter.h"

namespace eng {

InputRecorder::~InputRecorder() {
    // Without finish() the file simply has no end line: a replay of it
    // feeds what there is.
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool InputRecorder::open(const std::string& path,
                         const std::vector<std::pair<std::string, std::string>>& options,
                         const std::vector<SettingsStore::Entry>& settings, std::string* error) {
    if (file_) std::fclose(file_);
    path_ = path;
    failed_ = false;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        if (error) *error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    // Lines are written as they come; stdio's buffer keeps that out of the
    // disk's way during a tick.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    write(InputLog::headerLine(options));
    for (const auto& s : settings) write(InputLog::settingLine(s));
    if (failed_) {
        if (error) *error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void InputRecorder::listenTo(InputRouter& router) {
    router.setObserver([this](uint64_t tick, const InputEvent& e) {
        InputLog::Entry entry;
        entry.tick = tick;
        entry.input = e;
        record(entry);
    });
}

void InputRecorder::record(const InputLog::Entry& e) {
    if (file_) write(InputLog::entryLine(e));
}

void InputRecorder::write(const std::string& line) {
    if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF) failed_ = true;
}

bool InputRecorder::finish(uint64_t ticks, std::string* error) {
    if (!file_) return !failed_;
    write(InputLog::endLine(ticks));
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_ && error) *error = "cannot write the recording " + path_ + ": " + std::strerror(errno);
    return !failed_;
}

}  // namespace eng
