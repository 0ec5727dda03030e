#pragma once
// For targets whose reader takes a file name rather than bytes: a private
// folder per process, made the asset root, where the input is written
// under the name the reader asks for. A catalogue target is three lines:
//   fuzz::writeAsset(game::JSonQuestManager::kFile, data, size);
//   game::JSonQuestManager quests;
//   ... every getter ...
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/SettingsStore.h"

namespace fuzz {

inline void quiet(eng::LogLevel, const std::string&) {}

// Made once: a silent log, the folder as asset root and data dir, and the
// profile in memory so that getters reading it never touch a real one.
inline const std::filesystem::path& scratchDir() {
    static const std::filesystem::path dir = [] {
        eng::setLogSink(quiet);
        // In memory where there is such a folder: the profile target syncs
        // its file on every write.
        const char* tmp = std::getenv("TMPDIR");
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm"
                                     : tmp && *tmp                                 ? tmp
                                                                                   : "/tmp";
        std::filesystem::path d = base / ("peakrider-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        eng::Files::instance().setAssetRoot(d.string());
        eng::Files::instance().setDataDir(d.string());
        eng::SettingsStore::instance().openInMemory();
        // Left behind on exit would only litter the temp folder.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchDir(), ec);
        });
        return d;
    }();
    return dir;
}

// Writes the input as asset `rel` (folders made as needed).
inline void writeAsset(const std::string& rel, const uint8_t* data, size_t size) {
    const std::filesystem::path p = scratchDir() / rel;
    std::filesystem::create_directories(p.parent_path());
    std::FILE* f = std::fopen(p.string().c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

}  // namespace fuzz
