/*
 * Points the engine's asset root at the fixture folder and its log at an in-memory list while a
 * test runs, then undoes both. A test builds a node from the hero data, moves its time on by hand,
 * and reads the outcome from the node, the log list or the recorder's lines. These engine settings
 * are shared by the whole process, so a fixture that overrides SetUp or TearDown must still call
 * the base version.
 */
#pragma once
// Shared set-up for the skeleton tests: the hand-written fixture skeleton,
// a temporary asset dir, captured log lines and a recorder of notifications.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/platform/Files.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonNode.h"

namespace skeleton_test {

// The static inside an inline function gives all test files that include this header the same
// list, built on first use.
inline std::vector<std::string>& capturedLog() {
    static std::vector<std::string> lines;
    return lines;
}

inline void captureSink(eng::LogLevel, const std::string& msg) {
    capturedLog().push_back(msg);
}

// Fixture files live in tests/engine/fixtures/skeleton ("skeleton/hero.*").
class SkeletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be read before the next line replaces it, as TearDown restores from it.
        savedRoot_ = eng::Files::instance().assetRoot();
        eng::Files::instance().setAssetRoot(PEAKRIDER_SOURCE_DIR "/tests/engine/fixtures");
        // Lines stay in the list after a test ends, so without this an earlier test's message
        // could satisfy logged().
        capturedLog().clear();
        eng::setLogSink(captureSink);
    }
    void TearDown() override {
        // The sink goes first, so messages from the clean-up are not captured. The pool is drained
        // after the Director reset, so anything the reset leaves there goes with this test.
        eng::setLogSink(nullptr);
        eng::Director::reset();
        eng::ReleasePool::instance().drain();
        eng::Files::instance().setAssetRoot(savedRoot_);
    }

    eng::SkeletonData* loadHero(float scale = 1) {
        std::string error;
        eng::SkeletonData* d =
            eng::SkeletonData::createFromFiles("skeleton/hero.json", "skeleton/hero.atlas", scale, &error);
        // ASSERT cannot be used in a function that returns a value, so a failed load is recorded
        // here and null is returned; callers stop on it themselves.
        EXPECT_NE(d, nullptr) << error;
        return d;
    }
    eng::SkeletonNode* makeHero(float scale = 1) {
        eng::SkeletonData* d = loadHero(scale);
        return d ? eng::SkeletonNode::create(d) : nullptr;
    }
    bool logged(const std::string& part) const {
        for (const auto& l : capturedLog())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::string savedRoot_;
};

// Every notification as one readable line, with the tick it came in and
// the animation current on its track during the call.
class Recorder {
public:
    void attach(eng::SkeletonNode* node) {
        node_ = node;
        // The listeners capture this, so the recorder must stay at the same address for as long as
        // the node can notify.
        node->setStartListener([this](int track, eng::TrackEntry* e) {
            add("start " + std::to_string(track) + " " + e->getAnimationName());
        });
        node->setEndListener([this](int track, eng::TrackEntry* e) {
            // Adds the track's current animation as seen during the call, in the form "@3 end 0
            // attack current=none".
            add("end " + std::to_string(track) + " " + e->getAnimationName() + " current=" + current(track));
        });
        node->setCompleteListener([this](int track, int count, eng::TrackEntry* e) {
            add("complete " + std::to_string(track) + " " + e->getAnimationName() + " " +
                std::to_string(count));
        });
        node->setEventListener([this](int track, const eng::SkeletonEvent& ev, eng::TrackEntry* e) {
            add("event " + std::to_string(track) + " " + e->getAnimationName() + " " + ev.name());
        });
    }
    std::string current(int track) const {
        // Needs attach() to have set the node; an empty track reads as "none".
        eng::TrackEntry* c = node_->getCurrent(track);
        return c ? c->getAnimationName() : "none";
    }
    void add(const std::string& line) { lines.push_back("@" + std::to_string(tick) + " " + line); }
    // Advances n ticks of 1/60 s, counting them.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Counted before the advance, so notifications of the first step carry @1, and @0
            // marks those raised before any step.
            ++tick;
            node_->advance(1.0f / 60);
        }
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        // Empties the list but leaves the tick running, so later lines keep counting from the
        // start.
        out.swap(lines);
        return out;
    }

    eng::SkeletonNode* node_ = nullptr;
    int tick = 0;
    std::vector<std::string> lines;
};

// A fresh directory removed at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "peakrider-skel-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated
        // copy. If it fails, path_ stays empty and nothing is removed later.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path_ = buf.data();
    }
    ~TempDir() {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same directory a second time, while the other object may still use
    // it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    void write(const std::string& rel, const std::string& text) const {
        std::filesystem::path p = std::filesystem::path(path_) / rel;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete when
        // write() returns.
        std::ofstream(p, std::ios::binary) << text;
    }
    void copyFixture(const std::string& fixtureRel, const std::string& rel) const {
        std::filesystem::path p = std::filesystem::path(path_) / rel;
        std::filesystem::create_directories(p.parent_path());
        std::filesystem::copy_file(
            std::filesystem::path(PEAKRIDER_SOURCE_DIR "/tests/engine/fixtures") / fixtureRel, p,
            std::filesystem::copy_options::overwrite_existing);
    }

private:
    std::string path_;
};

// A file that cannot be opened gives an empty string, not a failure.
inline std::string readFixture(const std::string& rel) {
    std::ifstream f(std::string(PEAKRIDER_SOURCE_DIR "/tests/engine/fixtures/") + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace skeleton_test
