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

    // A small picture packed into a shared page is drawn with the page's
    // texture: back-ends send the page and move texture coordinates (given
    // over the picture, 0..1) into it. Null for a picture of its own.
    Texture* atlasPage() const { return page_; }
    bool isAtlasPage() const { return isPage_; }
    float pageU(float u) const { return (static_cast<float>(pageX_) + u * pixelW_) / page_->pixelW_; }
    float pageV(float v) const { return (static_cast<float>(pageY_) + v * pixelH_) / page_->pixelH_; }
    // On a page: pictures whose pixels (with a one-pixel border, in
    // surface()) still wait to be copied into the page's back-end texture,
    // and where each goes.
    struct Pending {
        Texture* piece;
        int x, y;  // top-left of the bordered block, page pixels
    };
    const std::vector<Pending>& pendingPieces() const { return pending_; }
    void clearPendingPieces();
    // A page is as high as it may ever hold until a back-end makes its
    // texture; the back-end settles it first to the rows its pieces use,
    // rounded up to a multiple of 16, so a page half filled
    // does not cost a whole one. Pieces that no longer fit go to a new page.
    void settlePageHeight();

    ~Texture() override;

private:
    Texture() = default;
    int pixelW_ = 0, pixelH_ = 0;
    Texture* page_ = nullptr;  // retained
    bool isPage_ = false;
    int pageX_ = 0, pageY_ = 0;
    int pageRows_ = 0;  // on a page: rows its pieces use so far
    std::vector<Pending> pending_;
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
    // While one is alive, get() of a picture not loaded yet reads only the
    // size in its header (PNG) and hands out its texture at once; when the
    // outermost one ends, every picture asked for meanwhile is decoded on
    // worker threads and filled in, so building a scene that asks for many
    // pictures one by one decodes them side by side. Sizes, keys and page
    // places are final at get(); nothing may read pixels inside the scope.
    // A file missing or with an unreadable header is null at get(), as
    // outside; one whose pixels then fail to decode is logged once and
    // draws as nothing. Main thread only; scopes nest.
    class Deferred {
    public:
        Deferred();
        ~Deferred();
        Deferred(const Deferred&) = delete;
        Deferred& operator=(const Deferred&) = delete;
    };
    // Registers a picture made in memory (labels, generated atlases).
    Texture* addSurface(const std::string& key, SDL_Surface* surface);
    Texture* find(const std::string& key) const;
    void remove(const std::string& key);
    void clear();
    // Lets go of every picture only the cache still holds (no sprite, font,
    // frame, atlas or particle system uses it), and of pages none of whose
    // pieces is left; a page a quarter full or less has its last pieces
    // decoded again and moved (a file read per piece). Call it between
    // screens, before the next one preloads: a picture loaded ahead for later
    // is held by nothing yet. The renderer hands their memory back at once.
    // Returns the pictures let go.
    size_t removeUnused();
    // Lets go of one picture if only the cache holds it: a screen dropping
    // its own pictures as it leaves. True if it went.
    bool removeIfUnused(const std::string& key);
    size_t size() const { return textures_.size(); }
    // Pictures decoded from files so far (tried ones included): a debug
    // counter that shows loads happening where none should, e.g. mid-run.
    size_t loadCount() const { return loads_; }

    // The renderer that turns surfaces into back-end textures.
    void setRenderer(Renderer* r) { renderer_ = r; }
    Renderer* renderer() const { return renderer_; }

    // Pictures loaded by path whose short side is at most `maxSide` pixels
    // and whose long side at most four times that (small pictures, bars,
    // a font's page) are packed into shared pages, so interface pictures and
    // the figures on them draw in few calls (0, the default, packs nothing).
    // Pictures already loaded stay as they are.
    void setPacking(int maxSide) { packMaxSide_ = maxSide; }
    size_t pageCount() const { return pages_.size(); }

private:
    void reportOnce(const std::string& path, const std::string& reason);
    // Registers a decoded picture by path, packed when small enough.
    Texture* addPicture(const std::string& path, SDL_Surface* surface);
    bool packs(int w, int h) const;
    // A texture of the given size registered by path, its pixels to come:
    // a place in a page when small enough, else a picture of its own.
    Texture* reserve(const std::string& path, int w, int h);
    // The texture alone, registered by path, no place in a page yet.
    Texture* registerPicture(const std::string& path, int w, int h);
    // Places in pages, for those small enough, tallest first.
    void placeTallestFirst(std::vector<Texture*> pictures);
    void placeInPage(Texture* t);
    // Gives a reserved texture its pixels (RGBA32, owned from here on).
    void fill(Texture* t, SDL_Surface* rgba);
    // A texture sized from its header gets the decoded pixels (owned from
    // here on), or, when they are missing or of another size, is reported
    // and dropped from the cache.
    void fillSized(Texture* t, const std::string& path, SDL_Surface* pixels, const std::string& error);
    // get() inside a Deferred scope: null when the header cannot be read.
    Texture* getDeferred(const std::string& path, const std::string& full);
    void decodeQueued();
    // A page kept alive by a few pieces (a sheet every screen uses, loaded
    // with the first screen) would hold its whole texture for them: its
    // pieces are decoded again from their files and placed anew beside the
    // next pictures, and the page goes. Moved pieces stay the same textures.
    void compactPages();
    // Pages none of whose pieces is left go.
    void dropEmptiedPages();
    struct Queued {
        Texture* texture;  // retained until filled
        std::string path, full;
    };
    std::vector<Queued> queued_;
    int deferDepth_ = 0;

    // A page's skyline: left to right, the height up to which each stretch of
    // columns is taken. A piece goes where its top ends lowest, on any page
    // (bottom-left rule), so short pieces fill in beside tall ones.
    struct Span {
        int x = 0, y = 0, width = 0;
    };
    struct PagePlan {
        Texture* page;
        std::vector<Span> skyline;
    };
    // Where a block `w` wide with its left edge on span `i` comes to rest
    // (y: the highest span it covers, -1 past the page's right side) and
    // the area it leaves empty under itself.
    struct Rest {
        int y;
        long hidden;
    };
    static Rest restingOn(const std::vector<Span>& skyline, size_t i, int w);
    // Raises the skyline under a block put at (x, y), w wide, h high.
    static void raise(std::vector<Span>& skyline, int x, int y, int w, int h);
    std::vector<PagePlan> pages_;
    int packMaxSide_ = 0;
    int pagesMade_ = 0;

    std::unordered_map<std::string, Texture*> textures_;
    std::unordered_map<std::string, bool> reported_;
    Renderer* renderer_ = nullptr;
    size_t loads_ = 0;
};

}  // namespace eng
