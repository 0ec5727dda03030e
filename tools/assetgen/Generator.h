#pragma once
// Registry of asset generators. Each generator file registers itself with
// ASSETGEN_REGISTER and writes its files below Context::outDir.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Context {
    std::filesystem::path outDir;
    // Deterministic seed base; generators derive their own seeds from it.
    unsigned seed = 20261222u;
    // Writes bytes to outDir/rel, creating folders. Throws std::runtime_error on failure.
    void writeFile(const std::string& rel, const std::string& bytes) const;
    std::filesystem::path path(const std::string& rel) const;  // creates parent folders
};

struct Generator {
    std::string name;
    std::function<void(const Context&)> run;
};

std::vector<Generator>& registry();

// A command is an extra mode reached by a flag with one value, run after the
// generators, e.g. "--sounds-report FILE" or "--contact-sheet FILE".
struct Command {
    std::string flag;
    std::function<void(const Context&, const std::string& value)> run;
};
std::vector<Command>& commands();

struct CommandRegistrar {
    CommandRegistrar(std::string flag, std::function<void(const Context&, const std::string&)> fn) {
        commands().push_back({std::move(flag), std::move(fn)});
    }
};

struct Registrar {
    Registrar(std::string name, std::function<void(const Context&)> fn) {
        registry().push_back({std::move(name), std::move(fn)});
    }
};

}  // namespace assetgen

#define ASSETGEN_CAT2(a, b) a##b
#define ASSETGEN_CAT(a, b) ASSETGEN_CAT2(a, b)
#define ASSETGEN_REGISTER(NAME, FN)                                            \
    static ::assetgen::Registrar ASSETGEN_CAT(assetgen_registrar_, __LINE__) { \
        NAME, FN                                                               \
    }
#define ASSETGEN_COMMAND(FLAG, FN)                                                  \
    static ::assetgen::CommandRegistrar ASSETGEN_CAT(assetgen_command_, __LINE__) { \
        FLAG, FN                                                                    \
    }
