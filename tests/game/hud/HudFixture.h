#pragma once
// An asset root holding plain test pictures, with the generated fonts beside
// them, so widget tests do not depend on the interface art.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>

#include "engine/platform/Files.h"
#include "tests/support/Headless.h"

namespace hud_test {

class WidgetAssets {
public:
    WidgetAssets() {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (const char* shared : {"fonts", "fontsKRX", "sound", "json"})
            fs::create_directory_symlink(fs::path(testkit::assetDir()) / shared,
                                         fs::path(dir_.path()) / shared, ec);
        eng::Files::instance().setAssetRoot(dir_.path());
    }
    // A w x h picture of one colour at `rel`.
    void picture(const std::string& rel, int w, int h, SDL_Color c = {255, 255, 255, 255}) {
        std::filesystem::create_directories(std::filesystem::path(dir_ / rel).parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        IMG_SavePNG(s, (dir_ / rel).c_str());
        SDL_FreeSurface(s);
    }
    const std::string& root() const { return dir_.path(); }

private:
    testkit::TempDir dir_;
};

}  // namespace hud_test
