#pragma once
// Headless test fixture: a real Director on the null renderer (logic) or a
// software SDL renderer on an offscreen surface (pixels), real generated
// assets, a private data dir, fixed seeds, and helpers to step ticks and
// to touch or press keys the way the app loop does.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace eng {
class Renderer;
}  // namespace eng

namespace testkit {

// A fresh directory, removed with its contents at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const;

private:
    std::string path_;
};

// The generated asset folder of this build.
std::string assetDir();
// A file under tests/ in the source tree (fixtures).
std::string sourcePath(const std::string& rel);

struct HeadlessOptions {
    bool pixels = false;  // software renderer instead of the null one
    int width = 1280;     // frame size in pixels
    int height = 720;
    uint64_t seed = 1;
};

class Headless {
public:
    explicit Headless(HeadlessOptions opts = {});
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    // Runs `scene` (or an empty one) as the first scene.
    eng::Scene* run(eng::Scene* scene = nullptr);
    void step(int ticks = 1);
    // Steps until pred() holds or maxTicks pass; returns whether it held.
    template <class Pred>
    bool stepUntil(Pred pred, int maxTicks) {
        for (int i = 0; i < maxTicks; ++i) {
            if (pred()) return true;
            step();
        }
        return pred();
    }

    // Touch id 0 at a design point; the events go out at the next tick's
    // event step, as the app loop delivers them.
    void touchDown(eng::Vec2 p, int id = 0);
    void touchMove(eng::Vec2 p, int id = 0);
    void touchUp(eng::Vec2 p, int id = 0);
    // Down, one tick, up, one tick.
    void tap(eng::Vec2 p, int id = 0);
    void keyDown(eng::KeyCode k);
    void keyUp(eng::KeyCode k);
    void press(eng::KeyCode k);

    // The last drawn frame (software renderer only), RGBA rows top first.
    bool pixels(std::vector<uint8_t>& rgba, int& w, int& h);
    // RGBA of one design point of the last drawn frame.
    eng::Color4B pixelAt(eng::Vec2 designPoint);
    bool savePng(const std::string& path);

    eng::Renderer* renderer() const { return renderer_.get(); }
    const std::string& dataDir() const { return data_.path(); }

private:
    struct Pending {
        enum Kind { Down, Move, Up, KeyDown, KeyUp } kind;
        int id;
        eng::Vec2 p;
        eng::KeyCode key;
    };
    void pump();

    HeadlessOptions opts_;
    TempDir data_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<eng::Renderer> renderer_;
    std::vector<Pending> pending_;
    std::vector<uint8_t> lastPixels_;
};

}  // namespace testkit
