#pragma once
// Text atlas: which rectangle of which page picture holds each region.
// Parsing is pure (no pictures); loadPages() then fetches the page
// pictures through the texture cache.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

class Texture;

struct AtlasPage {
    std::string name;            // as written, relative to the atlas file's folder
    int width = 0, height = 0;   // from "size:"; 0 until known
    Texture* texture = nullptr;  // one reference, held by the atlas
};

struct AtlasRegion {
    std::string name;
    int page = 0;
    int x = 0, y = 0;                   // top-left in the page, pixels
    int width = 0, height = 0;          // picture size as drawn (unrotated)
    bool rotate = false;                // stored turned 90 degrees clockwise in the page
    int origWidth = 0, origHeight = 0;  // before transparent edges were trimmed
    int offsetX = 0, offsetY = 0;       // trimmed picture's lower-left inside orig, y up
    int index = -1;
    // Page footprint in normalised coordinates (v grows downwards).
    float u = 0, v = 0, u2 = 0, v2 = 0;
};

class Atlas : public Ref {
public:
    // Null with *error set ("FILE:LINE: problem") when the text is malformed.
    static RefPtr<Atlas> parse(const std::string& text, const std::string& fileName, std::string* error);

    // Loads every page picture from `dir` (the atlas's folder, relative to the
    // asset root). False with *error naming the atlas and the page when one is
    // missing. A page whose picture size differs from its "size:" line takes
    // the picture's size (with a warning).
    bool loadPages(const std::string& dir, std::string* error);

    const AtlasRegion* findRegion(const std::string& name) const;
    const std::vector<AtlasPage>& pages() const { return pages_; }
    const std::vector<AtlasRegion>& regions() const { return regions_; }
    const std::string& fileName() const { return fileName_; }

    ~Atlas() override;

private:
    Atlas() = default;
    // Fills u/v for the regions of pages whose size is known.
    void computeUVs();
    bool checkRegions(std::string* error) const;

    std::string fileName_;
    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
    std::unordered_map<std::string, size_t> byName_;  // first region of each name
};

// A RefPtr that takes over the creator's reference instead of adding one.
template <class T>
RefPtr<T> adoptRef(T* p) {
    RefPtr<T> r(p);
    if (p) p->release();
    return r;
}

}  // namespace eng
