#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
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

void Texture::settlePageHeight() {
    if (!isPage_) return;
    // Back-ends without textures of any height round up themselves (SDL does).
    constexpr int kRowStep = 16;
    const int rows = std::max(kRowStep, (pageRows_ + kRowStep - 1) / kRowStep * kRowStep);
    pixelH_ = std::min(rows, pixelH_);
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
// A page whose live pieces cover less than 1 / kCompactShare of the rows it
// reached is emptied between screens (see compactPages).
constexpr long kCompactShare = 4;
constexpr int kStripFactor = 4;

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

bool TextureCache::packs(int w, int h) const {
    // Strips (a font's page, a bar) as long as four small pictures pack too.
    return packMaxSide_ > 0 && std::min(w, h) <= packMaxSide_ &&
           std::max(w, h) <= kStripFactor * packMaxSide_;
}

Texture* TextureCache::reserve(const std::string& path, int w, int h) {
    Texture* t = registerPicture(path, w, h);
    if (packs(w, h)) placeInPage(t);
    return t;
}

Texture* TextureCache::registerPicture(const std::string& path, int w, int h) {
    auto* t = new Texture();
    t->pixelW_ = w;
    t->pixelH_ = h;
    t->key_ = path;
    t->autorelease();
    remove(path);
    t->retain();
    textures_[path] = t;
    return t;
}

void TextureCache::placeTallestFirst(std::vector<Texture*> pictures) {
    std::erase_if(pictures, [&](Texture* t) { return !packs(t->pixelW_, t->pixelH_); });
    // Tall pieces first: the short ones then fill in beside them.
    std::stable_sort(pictures.begin(), pictures.end(),
                     [](const Texture* a, const Texture* b) { return a->pixelH_ > b->pixelH_; });
    for (Texture* t : pictures) placeInPage(t);
}

TextureCache::Rest TextureCache::restingOn(const std::vector<Span>& skyline, size_t i, int w) {
    const int x = skyline[i].x;
    if (x + w > kPageSide) return {-1, 0};
    Rest r{0, 0};
    size_t j = i;
    for (; j < skyline.size() && skyline[j].x < x + w; ++j) r.y = std::max(r.y, skyline[j].y);
    // Columns left empty under the block: space no later piece can reach.
    for (size_t k = i; k < j; ++k)
        r.hidden += static_cast<long>(r.y - skyline[k].y) *
                    (std::min(skyline[k].x + skyline[k].width, x + w) - skyline[k].x);
    return r;
}

void TextureCache::raise(std::vector<Span>& skyline, int x, int y, int w, int h) {
    std::vector<Span> out;
    out.reserve(skyline.size() + 2);
    for (const auto& s : skyline) {
        const int end = s.x + s.width;
        if (end <= x || s.x >= x + w) {
            out.push_back(s);
            continue;
        }
        if (s.x < x) out.push_back({s.x, s.y, x - s.x});
        if (out.empty() || out.back().x + out.back().width <= x) out.push_back({x, y + h, w});
        if (end > x + w) out.push_back({x + w, s.y, end - (x + w)});
    }
    // Neighbours of one height are one span.
    skyline.clear();
    for (const auto& s : out) {
        if (!skyline.empty() && skyline.back().y == s.y)
            skyline.back().width += s.width;
        else
            skyline.push_back(s);
    }
}

void TextureCache::placeInPage(Texture* t) {
    const int bw = t->pixelW_ + 2, bh = t->pixelH_ + 2;
    // The place whose top ends lowest, on any page (a settled page only
    // within the height it settled to); of equals, the one that leaves the
    // least empty under it, then the leftmost.
    PagePlan* best = nullptr;
    int bestX = 0, bestY = 0;
    long bestHidden = 0;
    for (PagePlan& p : pages_)
        for (size_t i = 0; i < p.skyline.size(); ++i) {
            const Rest r = restingOn(p.skyline, i, bw);
            if (r.y < 0 || r.y + bh > p.page->pixelH_) continue;
            if (!best || r.y < bestY || (r.y == bestY && r.hidden < bestHidden)) {
                best = &p;
                bestX = p.skyline[i].x;
                bestY = r.y;
                bestHidden = r.hidden;
            }
        }
    if (!best) {
        auto* page = new Texture();
        page->pixelW_ = page->pixelH_ = kPageSide;
        page->isPage_ = true;
        page->key_ = "#page" + std::to_string(pagesMade_++);  // a name of its own in logs
        pages_.push_back({page, {{0, 0, kPageSide}}});
        best = &pages_.back();
        bestX = bestY = 0;
        if (renderer_) renderer_->prepareTexture(*page);
    }
    raise(best->skyline, bestX, bestY, bw, bh);
    t->page_ = best->page;
    t->page_->retain();
    t->pageX_ = bestX + 1;
    t->pageY_ = bestY + 1;
    best->page->pageRows_ = std::max(best->page->pageRows_, bestY + bh);
}

void TextureCache::fill(Texture* t, SDL_Surface* rgba) {
    if (Texture* page = t->page_) {
        SDL_Surface* block = bordered(rgba);
        SDL_FreeSurface(rgba);
        if (!block) {
            reportOnce(t->key_, "out of memory for its pixels");
            return;
        }
        t->surface_ = block;
        t->retain();  // by the page's list, until uploaded
        page->pending_.push_back({t, t->pageX_ - 1, t->pageY_ - 1});
    } else {
        t->surface_ = rgba;
    }
    if (renderer_) renderer_->prepareTexture(*t);
}

Texture* TextureCache::addPicture(const std::string& path, SDL_Surface* surface) {
    if (packs(surface->w, surface->h) && surface->format->format == SDL_PIXELFORMAT_RGBA32 && !find(path)) {
        Texture* t = reserve(path, surface->w, surface->h);
        fill(t, surface);
        return t;
    }
    return addSurface(path, surface);
}

namespace {

// Width and height from a PNG's header (its first 24 bytes), or false when
// the file cannot be opened or does not start like a PNG.
bool pngSize(const std::string& full, int& w, int& h) {
    SDL_RWops* f = full.empty() ? nullptr : SDL_RWFromFile(full.c_str(), "rb");
    if (!f) return false;
    unsigned char head[24];
    const bool read = SDL_RWread(f, head, 1, sizeof head) == sizeof head;
    SDL_RWclose(f);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!read || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    auto be32 = [&](int at) {
        return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) | (uint32_t{head[at + 2]} << 8) |
               uint32_t{head[at + 3]};
    };
    // Sides beyond any texture a back-end makes are left to the decoder to refuse.
    constexpr uint32_t kMaxSide = 1u << 14;
    const uint32_t pw = be32(16), ph = be32(20);
    if (pw == 0 || ph == 0 || pw > kMaxSide || ph > kMaxSide) return false;
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

// Decodes every job on worker threads, biggest files first; `take` runs on
// the calling thread for each job as it finishes (its surface, if any, is
// freed afterwards unless `take` clears it).
void decodeSideBySide(std::vector<Decoded>& jobs, const std::function<void(Decoded&)>& take) {
    if (jobs.empty()) return;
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
    // Joins the workers even if `take` throws; pixels not handed over yet are freed.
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
        for (size_t k = 0; k < want; ++k)
            pool.emplace_back([&] {
                work();
                // SDL keeps a failed decode's error text per thread; SDL's own
                // threads free it when they end, these must say so.
                SDL_TLSCleanup();
            });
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
            ++handled;
            take(jobs[i]);
        }
    }
}

}  // namespace

Texture* TextureCache::get(const std::string& path) {
    if (Texture* t = find(path)) return t;
    ++loads_;
    Decoded d;
    d.path = path;
    d.full = Files::instance().fullPath(path);
    if (deferDepth_ > 0)
        if (Texture* t = getDeferred(path, d.full)) return t;
    decode(d);
    if (!d.surface) {
        reportOnce(path, d.error);
        return nullptr;
    }
    return addPicture(path, d.surface);
}

Texture* TextureCache::getDeferred(const std::string& path, const std::string& full) {
    int w = 0, h = 0;
    // Anything but a readable PNG header takes the usual way (and its error).
    if (!pngSize(full, w, h)) return nullptr;
    // Its place in a page comes when the scope ends, tallest first.
    Texture* t = registerPicture(path, w, h);
    t->retain();
    queued_.push_back({t, path, full});
    return t;
}

void TextureCache::decodeQueued() {
    std::vector<Queued> queued = std::move(queued_);
    queued_.clear();
    std::vector<Decoded> jobs(queued.size());
    std::vector<Texture*> pictures;
    for (size_t i = 0; i < queued.size(); ++i) {
        jobs[i].path = queued[i].path;
        jobs[i].full = queued[i].full;
        pictures.push_back(queued[i].texture);
    }
    placeTallestFirst(pictures);
    struct Releaser {
        std::vector<Queued>& queued;
        ~Releaser() {
            for (Queued& q : queued) q.texture->release();
        }
    } releaser{queued};
    decodeSideBySide(jobs, [&](Decoded& d) {
        SDL_Surface* pixels = d.surface;
        d.surface = nullptr;  // the texture owns it now
        fillSized(queued[static_cast<size_t>(&d - jobs.data())].texture, d.path, pixels, d.error);
    });
}

void TextureCache::fillSized(Texture* t, const std::string& path, SDL_Surface* pixels,
                             const std::string& error) {
    if (pixels && (pixels->w != t->pixelW_ || pixels->h != t->pixelH_)) {
        SDL_FreeSurface(pixels);
        reportOnce(path, "its pixels differ from the size its header gives");
    } else if (pixels) {
        fill(t, pixels);
        return;
    } else {
        reportOnce(path, error);
    }
    // Whoever holds it draws nothing; a later get() is null, as for any broken file.
    if (find(path) == t) remove(path);
}

TextureCache::Deferred::Deferred() {
    ++instance().deferDepth_;
}

TextureCache::Deferred::~Deferred() {
    TextureCache& cache = instance();
    if (--cache.deferDepth_ > 0) return;
    try {
        cache.decodeQueued();
    } catch (const std::exception& e) {
        logError(std::string("cannot decode the pictures asked for: ") + e.what());
    }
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

    // Sizes first, from the headers, so the pictures take their places in
    // the pages tallest first; a file without a readable header is left to
    // the decoder (and its error).
    std::vector<Texture*> sized(jobs.size(), nullptr), placed;
    for (size_t i = 0; i < jobs.size(); ++i) {
        int w = 0, h = 0;
        if (!pngSize(jobs[i].full, w, h)) continue;
        sized[i] = registerPicture(jobs[i].path, w, h);
        placed.push_back(sized[i]);
    }
    placeTallestFirst(placed);

    decodeSideBySide(jobs, [&](Decoded& d) {
        SDL_Surface* pixels = d.surface;
        d.surface = nullptr;  // the cache owns it now
        if (Texture* t = sized[static_cast<size_t>(&d - jobs.data())])
            fillSized(t, d.path, pixels, d.error);
        else if (pixels)
            addPicture(d.path, pixels);
        else
            reportOnce(d.path, d.error);
        advance(d.uses);
    });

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

size_t TextureCache::removeUnused() {
    size_t gone = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        Texture* t = it->second;
        if (t->getReferenceCount() > 1) {
            ++it;
            continue;
        }
        it = textures_.erase(it);
        t->release();
        ++gone;
    }
    dropEmptiedPages();
    if (gone > 0) compactPages();
    if (gone > 0 && renderer_) renderer_->reclaimReleased();
    return gone;
}

bool TextureCache::removeIfUnused(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end() || it->second->getReferenceCount() > 1) return false;
    Texture* t = it->second;
    textures_.erase(it);
    t->release();
    dropEmptiedPages();
    return true;
}

void TextureCache::dropEmptiedPages() {
    // A page is held by its list and by each piece still alive.
    std::erase_if(pages_, [](PagePlan& s) {
        if (s.page->getReferenceCount() > 1) return false;
        s.page->release();
        return true;
    });
}

void TextureCache::compactPages() {
    // Only pages there before: the ones pieces move to now stay as they are.
    std::vector<Texture*> before;
    for (const PagePlan& p : pages_) before.push_back(p.page);
    for (Texture* page : before) {
        std::vector<Texture*> pieces;
        long live = 0;
        int tallest = 0;
        for (const auto& [key, t] : textures_)
            if (t->page_ == page) {
                pieces.push_back(t);
                live += static_cast<long>(t->pixelW_ + 2) * (t->pixelH_ + 2);
                tallest = std::max(tallest, t->pixelH_ + 2);
            }
        const long reach = static_cast<long>(std::max(1, page->pageRows_)) * page->pixelW_;
        const bool movable = std::all_of(pieces.begin(), pieces.end(),
                                         [&](const Texture* t) { return packs(t->pixelW_, t->pixelH_); });
        // Worth it when they cover little of it and it reaches well past the
        // tallest of them (a lone wide strip on a low page is as small as it gets).
        if (pieces.empty() || !movable || live * kCompactShare >= reach || page->pageRows_ < 2 * tallest)
            continue;
        // Pieces keep no pixels once uploaded: they come again from their files.
        std::vector<Decoded> jobs(pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            jobs[i].path = pieces[i]->key_;
            jobs[i].full = Files::instance().fullPath(jobs[i].path);
        }
        std::vector<SDL_Surface*> fresh(pieces.size(), nullptr);
        decodeSideBySide(jobs, [&](Decoded& d) {
            fresh[static_cast<size_t>(&d - jobs.data())] = d.surface;
            d.surface = nullptr;
        });
        bool whole = true;
        for (size_t i = 0; i < pieces.size(); ++i)
            whole =
                whole && fresh[i] && fresh[i]->w == pieces[i]->pixelW_ && fresh[i]->h == pieces[i]->pixelH_;
        if (!whole) {  // a file gone or changed since: they stay where they are
            for (SDL_Surface* f : fresh)
                if (f) SDL_FreeSurface(f);
            continue;
        }
        // The page leaves the list first, so none of them lands on it again.
        std::erase_if(pages_, [&](const PagePlan& p) { return p.page == page; });
        page->clearPendingPieces();
        for (Texture* t : pieces) {
            t->dropSurface();
            t->page_ = nullptr;
        }
        placeTallestFirst(pieces);
        for (size_t i = 0; i < pieces.size(); ++i) {
            fill(pieces[i], fresh[i]);
            page->release();  // the hold each piece had on it
        }
        page->release();  // the list's
    }
}

void TextureCache::clear() {
    auto all = std::move(textures_);
    textures_.clear();
    for (auto& [k, t] : all) t->release();
    reported_.clear();
    for (PagePlan& s : pages_) {
        s.page->clearPendingPieces();
        s.page->release();
    }
    pages_.clear();
}

}  // namespace eng
