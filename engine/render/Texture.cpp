#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {

// Pixels of one picture read off the main thread, or why they could not be.
struct Decoded {
    std::string path, full;
    SDL_Surface* surface = nullptr;
    std::string error;
    size_t uses = 0;  // entries of the list naming this path
};

// File to RGBA32 pixels; safe on any thread for separate surfaces.
void decode(Decoded& d) {
    if (d.full.empty()) {
        d.error = "name leaves the asset root";
        return;
    }
    SDL_Surface* s = IMG_Load(d.full.c_str());
    if (s && s->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        s = rgba;
    }
    if (!s) d.error = SDL_GetError();
    d.surface = s;
}

// More threads than this only queue on the disk and the allocator.
constexpr unsigned kMaxDecodeThreads = 16;

}  // namespace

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

void Texture::clearPendingPieces() {
    for (const Pending& p : pending_) p.piece->release();
    pending_.clear();
}

Texture::~Texture() {
    if (owner_ && handle_) owner_->releaseTexture(*this);
    dropSurface();
    clearPendingPieces();
    if (page_) page_->release();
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

void TextureCache::reportOnce(const std::string& path, const std::string& reason) {
    if (reported_[path]) return;
    reported_[path] = true;
    logError("cannot load picture " + path + ": " + reason);
}

namespace {

constexpr int kPageSide = 2048;

// Copy of an RGBA32 picture with a one-pixel border repeating its edge, so
// smooth scaling near the edge never picks up a neighbour in the page.
SDL_Surface* bordered(SDL_Surface* s) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s->w + 2, s->h + 2, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    auto px = [](SDL_Surface* f, int x, int y) {
        return static_cast<uint32_t*>(f->pixels) + static_cast<ptrdiff_t>(y) * (f->pitch / 4) + x;
    };
    for (int y = 0; y < out->h; ++y) {
        int sy = std::clamp(y - 1, 0, s->h - 1);
        for (int x = 0; x < out->w; ++x) *px(out, x, y) = *px(s, std::clamp(x - 1, 0, s->w - 1), sy);
    }
    return out;
}

}  // namespace

Texture* TextureCache::pack(const std::string& path, SDL_Surface* rgba) {
    const int bw = rgba->w + 2, bh = rgba->h + 2;
    Shelf* shelf = pages_.empty() ? nullptr : &pages_.back();
    if (shelf && shelf->x + bw > kPageSide) {
        shelf->y += shelf->height;
        shelf->x = 0;
        shelf->height = 0;
    }
    if (!shelf || shelf->y + bh > kPageSide) {
        auto* page = new Texture();
        page->pixelW_ = page->pixelH_ = kPageSide;
        page->isPage_ = true;
        page->key_ = "#page" + std::to_string(pages_.size());
        pages_.push_back({page});
        shelf = &pages_.back();
        if (renderer_) renderer_->prepareTexture(*page);
    }
    SDL_Surface* block = bordered(rgba);
    if (!block) return nullptr;
    auto* t = new Texture();
    t->pixelW_ = rgba->w;
    t->pixelH_ = rgba->h;
    t->key_ = path;
    t->page_ = shelf->page;
    t->page_->retain();
    t->pageX_ = shelf->x + 1;
    t->pageY_ = shelf->y + 1;
    t->surface_ = block;
    t->autorelease();
    t->retain();
    textures_[path] = t;
    t->retain();
    shelf->page->pending_.push_back({t, shelf->x, shelf->y});
    if (renderer_) renderer_->prepareTexture(*t);
    shelf->x += bw;
    shelf->height = std::max(shelf->height, bh);
    SDL_FreeSurface(rgba);
    return t;
}

Texture* TextureCache::addPicture(const std::string& path, SDL_Surface* surface) {
    if (packMaxSide_ > 0 && surface->w <= packMaxSide_ && surface->h <= packMaxSide_ &&
        surface->format->format == SDL_PIXELFORMAT_RGBA32 && !find(path)) {
        if (Texture* t = pack(path, surface)) return t;
    }
    return addSurface(path, surface);
}

Texture* TextureCache::get(const std::string& path) {
    if (Texture* t = find(path)) return t;
    ++loads_;
    Decoded d;
    d.path = path;
    d.full = Files::instance().fullPath(path);
    decode(d);
    if (!d.surface) {
        reportOnce(path, d.error);
        return nullptr;
    }
    return addPicture(path, d.surface);
}

size_t TextureCache::preload(const std::vector<std::string>& paths,
                             const std::function<void(size_t done, size_t total)>& progress) {
    const size_t total = paths.size();
    size_t done = 0;
    auto advance = [&](size_t n) {
        for (size_t k = 0; k < n; ++k) {
            ++done;
            if (progress) progress(done, total);
        }
    };

    // One job per picture not loaded yet, however often the list names it.
    std::vector<Decoded> jobs;
    std::unordered_map<std::string, size_t> jobOf;
    size_t already = 0;
    for (const std::string& p : paths) {
        if (find(p)) {
            ++already;
            continue;
        }
        auto [it, fresh] = jobOf.try_emplace(p, jobs.size());
        if (fresh) {
            jobs.emplace_back();
            jobs.back().path = p;
            jobs.back().full = Files::instance().fullPath(p);
            ++loads_;
        }
        ++jobs[it->second].uses;
    }
    advance(already);

    if (!jobs.empty()) {
        // The image loaders set themselves up on first use, which is not
        // safe to race: do it here, once, before any worker starts.
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

        std::mutex m;
        std::condition_variable ready;
        std::vector<size_t> finished;
        std::atomic<size_t> next{0};
        // Biggest files first, so no large picture starts last and holds up the end.
        std::vector<size_t> order(jobs.size());
        std::vector<uintmax_t> bytes(jobs.size());
        for (size_t i = 0; i < jobs.size(); ++i) {
            std::error_code ec;
            order[i] = i;
            bytes[i] = jobs[i].full.empty() ? 0 : std::filesystem::file_size(jobs[i].full, ec);
            if (ec) bytes[i] = 0;
        }
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return bytes[a] > bytes[b]; });
        auto work = [&] {
            for (size_t n; (n = next.fetch_add(1)) < jobs.size();) {
                const size_t i = order[n];
                decode(jobs[i]);
                {
                    std::lock_guard<std::mutex> hold(m);
                    finished.push_back(i);
                }
                ready.notify_one();
            }
        };

        unsigned hw = std::max(1u, std::thread::hardware_concurrency());
        size_t want = std::min<size_t>({hw, kMaxDecodeThreads, jobs.size()});
        std::vector<std::thread> pool;
        // Joins the workers even if a progress callback throws; pixels not
        // handed over yet are freed.
        struct Joiner {
            std::vector<std::thread>& pool;
            std::atomic<size_t>& next;
            std::vector<Decoded>& jobs;
            ~Joiner() {
                next.store(jobs.size());
                for (auto& t : pool) t.join();
                for (auto& j : jobs)
                    if (j.surface) SDL_FreeSurface(j.surface);
            }
        } joiner{pool, next, jobs};
        try {
            for (size_t k = 0; k < want; ++k) pool.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer threads than asked for; the ones running still finish the list.
        }
        if (pool.empty()) work();

        for (size_t handled = 0; handled < jobs.size();) {
            std::vector<size_t> batch;
            {
                std::unique_lock<std::mutex> hold(m);
                ready.wait(hold, [&] { return !finished.empty(); });
                batch.swap(finished);
            }
            for (size_t i : batch) {
                Decoded& d = jobs[i];
                ++handled;
                if (d.surface) {
                    SDL_Surface* s = d.surface;
                    d.surface = nullptr;  // the cache owns it now
                    addPicture(d.path, s);
                } else {
                    reportOnce(d.path, d.error);
                }
                advance(d.uses);
            }
        }
    }

    size_t loaded = 0;
    for (const std::string& p : paths)
        if (find(p)) ++loaded;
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
    for (Shelf& s : pages_) {
        s.page->clearPendingPieces();
        s.page->release();
    }
    pages_.clear();
}

}  // namespace eng
