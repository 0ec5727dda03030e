// The path players take: a real window with the GL renderer, on an X server
// of its own (Xvfb). Five seconds of a map, then its screenshot must be a
// drawn frame of the run with the HUD on it, as the window-less picture of
// the same ticks shows it. Skipped where xvfb-run is not installed.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/game/app/ProgramRun.h"

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    bool load(const std::string& path) {
        SDL_Surface* s = IMG_Load(path.c_str());
        if (!s) return false;
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!c) return false;
        w = c->w;
        h = c->h;
        rgba.resize(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            std::memcpy(&rgba[static_cast<size_t>(y) * w * 4],
                        static_cast<uint8_t*>(c->pixels) + y * c->pitch, static_cast<size_t>(w) * 4);
        SDL_FreeSurface(c);
        return true;
    }
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
    // Share of pixels brighter than a near-black.
    double litShare() const {
        size_t lit = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = at(x, y);
                lit += (p[0] + p[1] + p[2]) > 3 * 24;
            }
        return static_cast<double>(lit) / (static_cast<double>(w) * h);
    }
};

// Mean absolute difference per channel over a region given in shares of the picture.
double regionDifference(const Picture& a, const Picture& b, double x0, double y0, double x1, double y1) {
    double sum = 0;
    size_t n = 0;
    for (int y = static_cast<int>(y0 * a.h); y < static_cast<int>(y1 * a.h); ++y)
        for (int x = static_cast<int>(x0 * a.w); x < static_cast<int>(x1 * a.w); ++x) {
            const uint8_t* p = a.at(x, y);
            const uint8_t* q = b.at(x, y);
            for (int c = 0; c < 3; ++c) sum += std::abs(p[c] - q[c]);
            n += 3;
        }
    return n ? sum / static_cast<double>(n) : 255;
}

// In a sanitizer build both runs here skip the leak check at exit: they load
// the GL system libraries (the Mesa driver, unloaded before the report; on
// the X server also libdbus through SDL), which keep allocations whose frames
// cannot be named, so no reviewed suppression can match them. Every other
// program run keeps the check. Other builds ignore the variable.
class LeakCheckOffInChildren {
public:
    LeakCheckOffInChildren() {
        const char* v = std::getenv("ASAN_OPTIONS");
        had_ = v != nullptr;
        if (v) old_ = v;
        setenv("ASAN_OPTIONS", (old_.empty() ? std::string() : old_ + ":").append("detect_leaks=0").c_str(),
               1);
    }
    ~LeakCheckOffInChildren() {
        if (had_)
            setenv("ASAN_OPTIONS", old_.c_str(), 1);
        else
            unsetenv("ASAN_OPTIONS");
    }
    LeakCheckOffInChildren(const LeakCheckOffInChildren&) = delete;
    LeakCheckOffInChildren& operator=(const LeakCheckOffInChildren&) = delete;

private:
    std::string old_;
    bool had_ = false;
};

TEST(RealWindow, FiveSecondsOfAMapDrawTheRunWithItsHud) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    testkit::TempDir tmp;
    const std::string run =
        "--scene game --stage 1 --map 1 --hero 0 --autoplay --seed 3 --frames 300 "
        "--window 1280x720 ";
    const std::string windowShot = tmp / "window.png", headlessShot = tmp / "headless.png";
    const LeakCheckOffInChildren leakCheckOff;
    // The window run leaves the dummy video driver of the tests behind.
    const std::string windowed =
        "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1600x900x24' '" +
        std::string(PEAKRIDER_PROGRAM) + "' " + run + "--data-dir '" + (tmp / "w") + "' --screenshot '" +
        windowShot + "' 2>&1";
    std::string out;
    FILE* p = popen(windowed.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    const int rc = pclose(p);
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << out;
    EXPECT_NE(out.find("renderer: sdl-opengl"), std::string::npos) << "not the GL renderer:\n" << out;

    auto headless = program_test::runProgram("--headless " + run + "--data-dir '" + (tmp / "h") +
                                             "' --screenshot '" + headlessShot + "'");
    ASSERT_EQ(headless.status, 0) << headless.err;

    Picture win, ref;
    ASSERT_TRUE(win.load(windowShot)) << windowShot << ": " << IMG_GetError();
    ASSERT_TRUE(ref.load(headlessShot)) << headlessShot << ": " << IMG_GetError();
    ASSERT_EQ(win.w, ref.w);
    ASSERT_EQ(win.h, ref.h);
    EXPECT_GT(win.litShare(), 0.6) << "mostly black: not a drawn frame";
    // The HUD's corners: portrait and health top left, pause top right,
    // the attack and skill buttons bottom right.
    EXPECT_LT(regionDifference(win, ref, 0.0, 0.0, 0.3, 0.2), 10.0) << "top left";
    EXPECT_LT(regionDifference(win, ref, 0.88, 0.0, 1.0, 0.15), 10.0) << "top right";
    EXPECT_LT(regionDifference(win, ref, 0.7, 0.65, 1.0, 1.0), 10.0) << "bottom right";
}

}  // namespace
