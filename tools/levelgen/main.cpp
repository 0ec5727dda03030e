// levelgen: builds the stage maps, boss arenas and coin formations (TMX)
// from the short descriptions in levels/.
//
//   levelgen --out DIR FILE...   write DIR/<map path> for every description
//   levelgen --check DIR FILE... compare with the maps already in DIR
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/levelgen/Level.h"
#include "tools/levelgen/TmxWriter.h"

namespace {

// Binary mode keeps every byte as it is on disk, so the comparison in check mode is exact, line
// ends included. An empty file still counts as read and gives an empty string; false means only
// that the file could not be opened.
bool readAll(const std::string& path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::stringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return true;
}

int usage() {
    std::fputs("usage: levelgen (--out DIR | --check DIR) DESCRIPTION...\n", stderr);
    return 2;
}

}  // namespace

int run(int argc, char** argv) {
    std::string outDir;
    bool check = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A flag that comes last, with no directory after it, fails the i + 1 test and ends up in
        // the unknown option branch. Both flags fill the same two variables, so the last one given
        // wins.
        if ((a == "--out" || a == "--check") && i + 1 < argc) {
            outDir = argv[++i];
            // The text in a was copied before ++i moved on to the directory, so it still holds the
            // flag.
            check = a == "--check";
        } else if (a == "-h" || a == "--help") {
            return usage();
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "levelgen: unknown option %s\n", a.c_str());
            return usage();
        } else {
            files.push_back(a);
        }
    }
    if (outDir.empty() || files.empty()) return usage();

    int failures = 0;
    std::vector<levelgen::Level> levels;
    // The first pass parses every description before anything is checked, because the shapes below
    // are gathered from the whole set. A file that fails is counted and left out, and the rest
    // carry on, so one run reports the problems of all files.
    for (auto& file : files) {
        std::string text;
        if (!readAll(file, text)) {
            std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
            ++failures;
            continue;
        }
        levelgen::Level level;
        std::vector<std::string> errors;
        if (!levelgen::parseLevel(file, text, level, errors)) {
            for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
            ++failures;
            continue;
        }
        levels.push_back(std::move(level));
    }
    // Stage maps are checked against the formations given with them.
    const auto shapes = levelgen::formationShapes(levels);
    for (auto& level : levels) {
        // A level with errors is neither written nor compared, so a map already in the directory
        // stays as it was.
        const auto errors = levelgen::checkLevel(level, shapes);
        if (!errors.empty()) {
            for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
            ++failures;
            continue;
        }
        const std::string tmx = levelgen::writeTmx(level);
        const std::filesystem::path out = std::filesystem::path(outDir) / level.outputPath();
        if (check) {
            std::string old;
            // A map that is missing or can't be opened counts as out of date, just like one whose
            // bytes differ.
            if (!readAll(out.string(), old) || old != tmx) {
                std::fprintf(stderr, "%s: out of date with %s\n", out.string().c_str(), level.source.c_str());
                ++failures;
            }
            continue;
        }
        std::error_code ec;
        // The error code is there to stop an exception and is not looked at: if the directory is
        // still missing, the stream below fails to open and the test after close reports it.
        std::filesystem::create_directories(out.parent_path(), ec);
        std::ofstream f(out, std::ios::binary | std::ios::trunc);
        f << tmx;
        // Closing pushes out the buffered bytes, so a late failure such as a full disk shows in
        // the stream state before it is tested.
        f.close();
        if (!f) {
            std::fprintf(stderr, "%s: cannot be written\n", out.string().c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "levelgen: %s\n", e.what());
        return 1;
    }
}
