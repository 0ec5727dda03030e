#pragma once
// Pictures. Sizes in points are pixel sizes divided by the content scale
// factor, so art made for 1280x720 (1.8 px per point) keeps its layout.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

struct SDL_Surface;

namespace eng {

class Renderer;

class Texture : public Ref {
public:
    // Takes ownership of the surface (converted to RGBA32).
    static Texture* createWithSurface(SDL_Surface* surface, const std::string& key);

    int getPixelsWide() const { return pixelW_; }
    int getPixelsHigh() const { return pixelH_; }
    Size getContentSize() const;  // points
    const std::string& getKey() const { return key_; }

    // Back-end data (SDL_Texture for the SDL renderer).
    void* backendHandle() const { return handle_; }
    void setBackendHandle(void* h) { handle_ = h; }
    // Pixels kept until a back-end takes them (RGBA32); may be null afterwards.
    SDL_Surface* surface() const { return surface_; }
    void dropSurface();
    // The back-end that holds backendHandle(); told when the texture dies.
    void setOwner(Renderer* r) { owner_ = r; }

    ~Texture() override;

private:
    Texture() = default;
    int pixelW_ = 0, pixelH_ = 0;
    std::string key_;
    SDL_Surface* surface_ = nullptr;
    void* handle_ = nullptr;
    Renderer* owner_ = nullptr;
    friend class TextureCache;
};

class TextureCache {
public:
    static TextureCache& instance();

    // Loads (once) a picture by asset path. Null, with one log line naming
    // the file and the reason, when it is missing or cannot be decoded.
    Texture* get(const std::string& path);
    // Decodes every picture of `paths` not yet loaded, on worker threads (pixels only; back-end
    // textures are made on the calling thread), then registers them as get() would. `progress`,
    // if set, is called on the calling thread after each picture with (done, total). Returns how
    // many of `paths` are loaded afterwards; a missing or broken file is logged once as get() does.
    size_t preload(const std::vector<std::string>& paths,
                   const std::function<void(size_t done, size_t total)>& progress = {});
    // Registers a picture made in memory (labels, generated atlases).
    Texture* addSurface(const std::string& key, SDL_Surface* surface);
    Texture* find(const std::string& key) const;
    void remove(const std::string& key);
    void clear();
    size_t size() const { return textures_.size(); }
    // Pictures decoded from files so far (tried ones included): a debug
    // counter that shows loads happening where none should, e.g. mid-run.
    size_t loadCount() const { return loads_; }

    // The renderer that turns surfaces into back-end textures.
    void setRenderer(Renderer* r) { renderer_ = r; }
    Renderer* renderer() const { return renderer_; }

private:
    void reportOnce(const std::string& path, const std::string& reason);

    std::unordered_map<std::string, Texture*> textures_;
    std::unordered_map<std::string, bool> reported_;
    Renderer* renderer_ = nullptr;
    size_t loads_ = 0;
};

}  // namespace eng
