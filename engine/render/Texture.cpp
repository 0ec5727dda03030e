#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace eng {

Texture* Texture::createWithSurface(SDL_Surface* surface, const std::string& key) {
    if (!surface) return nullptr;
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!rgba) return nullptr;
    }
    auto* t = new Texture();
    t->pixelW_ = rgba->w;
    t->pixelH_ = rgba->h;
    t->key_ = key;
    t->surface_ = rgba;
    t->autorelease();
    return t;
}

Size Texture::getContentSize() const {
    float f = Director::getInstance()->getContentScaleFactor();
    return {static_cast<float>(pixelW_) / f, static_cast<float>(pixelH_) / f};
}

void Texture::dropSurface() {
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

Texture::~Texture() {
    if (owner_ && handle_) owner_->releaseTexture(*this);
    dropSurface();
}

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::find(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

Texture* TextureCache::addSurface(const std::string& key, SDL_Surface* surface) {
    Texture* t = Texture::createWithSurface(surface, key);
    if (!t) return nullptr;
    remove(key);
    t->retain();
    textures_[key] = t;
    if (renderer_) renderer_->prepareTexture(*t);
    return t;
}

Texture* TextureCache::get(const std::string& path) {
    if (Texture* t = find(path)) return t;
    std::string full = Files::instance().fullPath(path);
    SDL_Surface* s = full.empty() ? nullptr : IMG_Load(full.c_str());
    if (!s) {
        if (!reported_[path]) {
            reported_[path] = true;
            logError("cannot load picture " + path +
                     (full.empty() ? ": name leaves the asset root" : ": " + std::string(SDL_GetError())));
        }
        return nullptr;
    }
    return addSurface(path, s);
}

size_t TextureCache::preload(const std::vector<std::string>& paths,
                             const std::function<void(size_t done, size_t total)>& progress) {
    size_t loaded = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (get(paths[i])) ++loaded;
        if (progress) progress(i + 1, paths.size());
    }
    return loaded;
}

void TextureCache::remove(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return;
    Texture* t = it->second;
    textures_.erase(it);
    t->release();
}

void TextureCache::clear() {
    auto all = std::move(textures_);
    textures_.clear();
    for (auto& [k, t] : all) t->release();
    reported_.clear();
}

}  // namespace eng
