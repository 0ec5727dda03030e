/*
 * Turns atlas text into pages and regions, then ties them to their pictures. Atlas::parse() runs a
 * Parser over the lines, checks that regions fit the stated page sizes, builds the name lookup and
 * works out texture coordinates. loadPages() later fetches the textures, lets their real sizes
 * replace the stated ones and repeats the check and the calculation, so coordinates are final only
 * once it succeeds. Inside the parser a problem is thrown with file and line; callers outside see
 * a null atlas, or false, plus a message.
 */
#include "engine/skeleton/Atlas.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {

// Coordinates beyond this are surely garbage; keeps every sum inside int.
constexpr long kMaxCoord = 1 << 20;

// Atlas::parse() catches this type alone, so other exceptions such as std::bad_alloc pass on to
// its caller.
struct AtlasError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Taking off the carriage return lets files with Windows line ends parse the same, and makes a
// line of blanks count as empty.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

class Parser {
public:
    explicit Parser(const std::string& file) : file_(file) {}

    [[noreturn]] void fail(const std::string& what) const {
        throw AtlasError(file_ + ":" + std::to_string(line_) + ": " + what);
    }

    // "a, b, c" -> exactly n integers.
    std::vector<long> ints(const std::string& value, size_t n, const std::string& what, long lo) const {
        std::vector<long> out;
        size_t pos = 0;
        while (out.size() < n) {
            size_t comma = value.find(',', pos);
            std::string part =
                trim(value.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
            // An empty field, as in "10,,5", ends the parse here, before strtol could read it as
            // 0.
            if (part.empty())
                fail(what + ": expected " + std::to_string(n) + " numbers, got '" + value + "'");
            char* end = nullptr;
            // strtol reports overflow through errno and does not clear it on success, hence the
            // reset. For "12px" it stops at the p, so *end is not the terminator and the value is
            // rejected.
            errno = 0;
            long v = std::strtol(part.c_str(), &end, 10);
            if (errno != 0 || *end != '\0' || v < lo || v > kMaxCoord)
                fail(what + ": bad number '" + part + "'");
            out.push_back(v);
            if (comma == std::string::npos) break;
            pos = comma + 1;
        }
        if (out.size() != n || value.find(',', pos) != std::string::npos)
            fail(what + ": expected " + std::to_string(n) + " numbers, got '" + value + "'");
        return out;
    }

    // A blank line closes the page, and the next line with text names a new one. Within a page, a
    // line without a colon opens a region, and "key: value" lines belong to the open region, or to
    // the page while none is open. Since expectPage starts out true, pages is never empty when a
    // region or property line is reached.
    void parse(const std::string& text, std::vector<AtlasPage>& pages, std::vector<AtlasRegion>& regions) {
        bool expectPage = true;
        bool regionOpen = false;
        bool haveSize = false;
        size_t start = 0;
        while (start <= text.size()) {
            size_t nl = text.find('\n', start);
            std::string raw = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            // Moving past text.size() ends the loop after the last line. A text ending in a line
            // break gives one more empty line, which just closes the open region.
            start = nl == std::string::npos ? text.size() + 1 : nl + 1;
            ++line_;
            // Unknown keys are let through for newer atlas writers, so bytes
            // no text file holds are the one sign of a damaged line.
            for (char ch : raw)
                if ((static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\r') || ch == 0x7F)
                    fail("unreadable line (control bytes: a damaged or binary file?)");
            std::string line = trim(raw);
            if (line.empty()) {
                if (regionOpen) finishRegion(regions.back(), haveSize);
                regionOpen = false;
                expectPage = true;
                continue;
            }
            if (expectPage) {
                // This catches a stray blank line in the middle of a page, after which a line such
                // as "size: 64,64" would be taken for a picture name.
                if (line.find(':') != std::string::npos)
                    fail("expected a page picture name, got '" + line + "'");
                AtlasPage page;
                page.name = line;
                pages.push_back(page);
                expectPage = false;
                continue;
            }
            size_t colon = line.find(':');
            if (colon == std::string::npos) {
                // A line without a colon names a new region of the current page.
                if (regionOpen) finishRegion(regions.back(), haveSize);
                AtlasRegion r;
                r.name = line;
                r.page = static_cast<int>(pages.size()) - 1;
                regions.push_back(r);
                regionOpen = true;
                haveSize = false;
                regionLine_ = line_;
                continue;
            }
            std::string key = trim(line.substr(0, colon));
            std::string value = trim(line.substr(colon + 1));
            if (regionOpen)
                regionProperty(regions.back(), key, value, haveSize);
            else
                pageProperty(pages.back(), key, value);
        }
        if (regionOpen) finishRegion(regions.back(), haveSize);
        if (pages.empty()) fail("no pages");
    }

private:
    // Reached only before the page's first region, since later property lines go to the open
    // region.
    void pageProperty(AtlasPage& page, const std::string& key, const std::string& value) {
        if (key == "size") {
            auto v = ints(value, 2, "page '" + page.name + "' size", 1);
            page.width = static_cast<int>(v[0]);
            page.height = static_cast<int>(v[1]);
        }
        // format, filter, repeat, pma: pictures are always RGBA, filtered linearly.
    }

    void regionProperty(AtlasRegion& r, const std::string& key, const std::string& value, bool& haveSize) {
        const std::string where = "region '" + r.name + "' " + key;
        if (key == "rotate") {
            if (value == "true" || value == "90")
                r.rotate = true;
            else if (value == "false" || value == "0")
                r.rotate = false;
            else
                fail(where + ": expected true or false, got '" + value + "'");
        } else if (key == "xy") {
            auto v = ints(value, 2, where, 0);
            r.x = static_cast<int>(v[0]);
            r.y = static_cast<int>(v[1]);
        } else if (key == "size") {
            auto v = ints(value, 2, where, 1);
            r.width = static_cast<int>(v[0]);
            r.height = static_cast<int>(v[1]);
            haveSize = true;
        } else if (key == "bounds") {
            // One lower limit covers all four numbers and a position may be 0, so the size needs
            // its own test.
            auto v = ints(value, 4, where, 0);
            if (v[2] < 1 || v[3] < 1) fail(where + ": size must be positive");
            r.x = static_cast<int>(v[0]);
            r.y = static_cast<int>(v[1]);
            r.width = static_cast<int>(v[2]);
            r.height = static_cast<int>(v[3]);
            haveSize = true;
        } else if (key == "orig") {
            // The lower limit of 1 leaves 0 free to mean "not given", which finishRegion() relies
            // on.
            auto v = ints(value, 2, where, 1);
            r.origWidth = static_cast<int>(v[0]);
            r.origHeight = static_cast<int>(v[1]);
        } else if (key == "offset") {
            auto v = ints(value, 2, where, -kMaxCoord);
            r.offsetX = static_cast<int>(v[0]);
            r.offsetY = static_cast<int>(v[1]);
        } else if (key == "offsets") {
            auto v = ints(value, 4, where, -kMaxCoord);
            if (v[2] < 1 || v[3] < 1) fail(where + ": original size must be positive");
            r.offsetX = static_cast<int>(v[0]);
            r.offsetY = static_cast<int>(v[1]);
            r.origWidth = static_cast<int>(v[2]);
            r.origHeight = static_cast<int>(v[3]);
        } else if (key == "index") {
            auto v = ints(value, 1, where, -1);
            r.index = static_cast<int>(v[0]);
        }
        // split, pad and anything newer: not used by region attachments.
    }

    void finishRegion(AtlasRegion& r, bool haveSize) {
        // A region is closed by a later line or by the end of the text, so line_ is pointed back
        // at the line with its name for the error message, then restored for the lines still to
        // come.
        size_t saved = line_;
        line_ = regionLine_;
        if (!haveSize) fail("region '" + r.name + "': size missing");
        if (r.origWidth == 0) r.origWidth = r.width;
        if (r.origHeight == 0) r.origHeight = r.height;
        line_ = saved;
    }

    const std::string& file_;
    size_t line_ = 0;
    size_t regionLine_ = 0;
};

}  // namespace

RefPtr<Atlas> Atlas::parse(const std::string& text, const std::string& fileName, std::string* error) {
    RefPtr<Atlas> atlas = adoptRef(new Atlas());
    atlas->fileName_ = fileName;
    try {
        Parser(fileName).parse(text, atlas->pages_, atlas->regions_);
    } catch (const AtlasError& e) {
        if (error) *error = e.what();
        return {};
    }
    if (!atlas->checkRegions(error)) return {};
    // emplace() leaves an existing key alone, so with duplicate names findRegion() returns the
    // first.
    for (size_t i = 0; i < atlas->regions_.size(); ++i) atlas->byName_.emplace(atlas->regions_[i].name, i);
    atlas->computeUVs();
    return atlas;
}

// Regions on a page of unknown size pass here; loadPages() repeats the check once the pictures
// have given their sizes.
bool Atlas::checkRegions(std::string* error) const {
    for (const AtlasRegion& r : regions_) {
        const AtlasPage& p = pages_[static_cast<size_t>(r.page)];
        // A rotated region of 30 x 10 takes up 10 x 30 pixels of the page, so its sides are
        // swapped.
        int w = r.rotate ? r.height : r.width, h = r.rotate ? r.width : r.height;
        if (p.width > 0 && p.height > 0 && (r.x + w > p.width || r.y + h > p.height)) {
            if (error)
                *error = fileName_ + ": region '" + r.name + "' lies outside page '" + p.name + "' (" +
                         std::to_string(p.width) + "x" + std::to_string(p.height) + ")";
            return false;
        }
    }
    return true;
}

void Atlas::computeUVs() {
    for (AtlasRegion& r : regions_) {
        const AtlasPage& p = pages_[static_cast<size_t>(r.page)];
        if (p.width <= 0 || p.height <= 0) continue;
        // On a page of 100 x 200, that same rotated region at 20,40 has w 10 and h 30, which gives
        // u 0.2, v 0.2, u2 0.3 and v2 0.35.
        int w = r.rotate ? r.height : r.width, h = r.rotate ? r.width : r.height;
        r.u = static_cast<float>(r.x) / static_cast<float>(p.width);
        r.v = static_cast<float>(r.y) / static_cast<float>(p.height);
        r.u2 = static_cast<float>(r.x + w) / static_cast<float>(p.width);
        r.v2 = static_cast<float>(r.y + h) / static_cast<float>(p.height);
    }
}

bool Atlas::loadPages(const std::string& dir, std::string* error) {
    for (AtlasPage& p : pages_) {
        // Pages loaded by an earlier call are kept, so a call repeated after a failure goes on
        // from the missing picture.
        if (p.texture) continue;
        std::string path = dir.empty() ? p.name : dir + "/" + p.name;
        Texture* tex = TextureCache::instance().get(path);
        if (!tex) {
            if (error)
                *error = fileName_ + ": page '" + p.name + "': picture " + path + " is missing or unreadable";
            return false;
        }
        // This reference belongs to the atlas and is given back in its destructor.
        tex->retain();
        p.texture = tex;
        // The picture itself decides; a stale "size:" would skew every region.
        if (p.width != tex->getPixelsWide() || p.height != tex->getPixelsHigh()) {
            if (p.width > 0 || p.height > 0)
                logWarn(fileName_ + ": page '" + p.name + "' says " + std::to_string(p.width) + "x" +
                        std::to_string(p.height) + " but the picture is " +
                        std::to_string(tex->getPixelsWide()) + "x" + std::to_string(tex->getPixelsHigh()));
            p.width = tex->getPixelsWide();
            p.height = tex->getPixelsHigh();
        }
    }
    // A region may no longer fit the real size: x 600 with width 50 passes on a page stated as
    // 1024 wide but fails on a picture of 512.
    if (!checkRegions(error)) return false;
    computeUVs();
    return true;
}

// The pointer is good for the atlas's lifetime, since regions_ is not resized after parse();
// computeUVs() updates the region in place.
const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &regions_[it->second];
}

Atlas::~Atlas() {
    for (AtlasPage& p : pages_)
        if (p.texture) p.texture->release();
}

}  // namespace eng
