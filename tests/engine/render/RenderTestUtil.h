/*
 * Provides the common ground for render tests: a fixture class that starts and tears down a
 * headless run, small file and log helpers, and a renderer that stores geometry. While a fixture
 * lives, the engine's log sink points at a capture function that appends to one process-wide list,
 * which the search helper then scans. The asset root, the sprite frame, animation and font caches
 * and that list are shared by every test in the process, so the fixture resets the caches on entry
 * and exit.
 */
#pragma once
// Shared set-up for the drawing-widget tests: a headless director (software
// pixels on request), assets from the fixture folder, empty caches, and log
// lines captured so error messages can be checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/BMFont.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "tests/support/Headless.h"

namespace render_test {

inline std::vector<std::string>& logLines() {
    static std::vector<std::string> lines;
    return lines;
}

// The level is dropped, so tests can match the text of a line but not its severity.
inline void captureLog(eng::LogLevel, const std::string& line) {
    logLines().push_back(line);
}

inline std::string fixtureRoot() {
    return testkit::sourcePath("engine/fixtures");
}

// Parent folders are made first because ofstream does not create them. A failed write is not
// reported here.
inline void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string.
inline std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline bool logMentions(const std::string& needle) {
    for (const auto& l : logLines())
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

class RenderTest : public ::testing::Test {
protected:
    // The sink is installed last, after the list is emptied, so lines logged during set-up do not
    // reach the test.
    explicit RenderTest(bool pixels = false, int w = 711, int h = 400) {
        testkit::HeadlessOptions o;
        o.pixels = pixels;
        o.width = w;
        o.height = h;
        headless_ = std::make_unique<testkit::Headless>(o);
        eng::Files::instance().setAssetRoot(fixtureRoot());
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        eng::AnimationCache::instance().clear();
        eng::BMFont::clearCache();
        logLines().clear();
        eng::setLogSink(&captureLog);
    }
    // Detaches the sink before the caches are emptied, so teardown adds no lines, and drops the
    // headless run only after the caches are empty.
    ~RenderTest() override {
        eng::setLogSink(nullptr);
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        eng::AnimationCache::instance().clear();
        eng::BMFont::clearCache();
        headless_.reset();
    }
    testkit::Headless& hl() { return *headless_; }

    std::unique_ptr<testkit::Headless> headless_;
};

// Collects what a node submits, in world points, instead of drawing it.
class RecordingRenderer : public eng::Renderer {
public:
    struct Batch {
        const eng::Texture* texture;
        std::vector<eng::Vertex> verts;
        std::vector<int> indices;
        eng::BlendMode mode;
    };
    void beginFrame(eng::Color4B) override { batches.clear(); }
    void drawTriangles(const eng::Texture* tex, const eng::Vertex* v, int n, const int* idx, int ni,
                       eng::BlendMode mode) override {
        // Vertices and indices are copied, so a batch outlives the caller's buffers, but the
        // texture stays a borrowed pointer.
        batches.push_back({tex, std::vector<eng::Vertex>(v, v + n), std::vector<int>(idx, idx + ni), mode});
    }
    void pushClip(const eng::Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
    std::string name() const override { return "recording"; }
    std::vector<Batch> batches;
};

}  // namespace render_test
