#pragma once
// Helpers for the picture, font, particle and map asset tests: pictures are
// decoded with SDL_image as the game decodes them; readable case names.
#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/Files.h"

namespace world_test {

inline std::string assetPath(const std::string& rel) {
    return std::string(PEAKRIDER_TEST_ASSETS) + "/" + rel;
}

// A decoded picture in RGBA byte order.
class Picture {
public:
    explicit Picture(const std::string& rel) {
        SDL_Surface* raw = IMG_Load(assetPath(rel).c_str());
        if (!raw) {
            error_ = rel + ": " + IMG_GetError();
            return;
        }
        s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (!s_) error_ = rel + ": cannot convert: " + SDL_GetError();
    }
    ~Picture() {
        if (s_) SDL_FreeSurface(s_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return s_ != nullptr; }
    const std::string& error() const { return error_; }
    int w() const { return s_ ? s_->w : 0; }
    int h() const { return s_ ? s_->h : 0; }
    const uint8_t* at(int x, int y) const {
        return static_cast<const uint8_t*>(s_->pixels) + y * s_->pitch + x * 4;
    }
    int alpha(int x, int y) const { return at(x, y)[3]; }

private:
    SDL_Surface* s_ = nullptr;
    std::string error_;
};

// "UI/UI_main_menu/Shop/btn.png" -> "UI_UI_main_menu_Shop_btn_png"
inline std::string caseName(const std::string& s) {
    std::string out;
    for (char c : s) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

}  // namespace world_test
