/*
 * Turns TMX text into a TmxMapData, reading the external tilesets and object templates it refers
 * to along the way. parse sets up one Loader per map; its load checks the map's size limits, walks
 * the child elements in file order, then sorts the tilesets and checks the tile ids against them.
 * Tile layers keep raw ids with their flip bits, while objects become property maps in points with
 * y up. Errors travel as a Fail exception, gaining context as they pass outwards, until parse
 * turns them into the error string. The caller's output is written only after everything has
 * succeeded.
 */
#include "engine/tmx/TmxParser.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <pugixml.hpp>

#include "engine/core/Base64.h"
#include "engine/core/Inflate.h"
#include "engine/platform/Files.h"
#include "engine/scene/Director.h"

namespace eng {

// Goes by the "name" entry in the object's property map, so a custom property called "name" takes
// the place of the attribute. The pointer refers into the objects vector and lasts only as long as
// that is left unchanged.
const Props* TmxObjectGroup::findObject(const std::string& objectName) const {
    for (const Props& o : objects)
        if (o.getString("name") == objectName) return &o;
    return nullptr;
}

const TmxObjectGroup* TmxMapData::findObjectGroup(const std::string& groupName) const {
    for (const auto& g : objectGroups)
        if (g.name == groupName) return &g;
    return nullptr;
}

const TmxLayer* TmxMapData::findLayer(const std::string& layerName) const {
    for (const auto& l : layers)
        if (l.name == layerName) return &l;
    return nullptr;
}

// Picks the highest firstGid that is not above gid and scans the whole list, so the tilesets need
// not be sorted. With firstGids 1 and 101, gid 150 belongs to the second. The tile count is not
// looked at; load checks that itself.
const TmxTileset* TmxMapData::tilesetFor(uint32_t gid) const {
    const TmxTileset* best = nullptr;
    for (const auto& ts : tilesets)
        if (static_cast<uint32_t>(ts.firstGid) <= gid && (!best || ts.firstGid > best->firstGid)) best = &ts;
    return best;
}

namespace tmx {

// Resolves rel against the folder of baseFile: "maps/a/level.tmx" with "../tiles/x.tsx" gives
// "maps/tiles/x.tsx". A rel starting with '/' is returned unchanged. Mapping different spellings
// to one form matters because mapGid compares tileset paths as strings.
std::string joinPath(const std::string& baseFile, const std::string& rel) {
    if (!rel.empty() && rel[0] == '/') return rel;
    std::string dir;
    size_t slash = baseFile.find_last_of('/');
    if (slash != std::string::npos) dir = baseFile.substr(0, slash + 1);
    std::vector<std::string> parts;
    std::string joined = dir + rel;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        std::string seg = joined.substr(start, end - start);
        if (seg == "..") {
            // A ".." with nothing left to cancel is kept, so "a/../../b" becomes "../b" rather
            // than "b".
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else
                parts.push_back(seg);
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        start = end + 1;
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    return out;
}

}  // namespace tmx

namespace {

// Thrown by fail and meant to stay within this file: parse catches it and returns false, and some
// steps in between catch it to put a file or object label in front.
struct Fail {
    std::string msg;
};

[[noreturn]] void fail(const std::string& msg) {
    throw Fail{msg};
}

// Takes a decimal integer with optional trailing spaces; "12.0", "0x10" and values too big for 64
// bits fail. out changes only on success.
bool parseLong(const char* s, long long& out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (end == s || errno == ERANGE) return false;
    while (*end == ' ') ++end;
    if (*end) return false;
    out = v;
    return true;
}

// Follows the same rules as parseLong, and also refuses "inf" and "nan", which strtod would read.
bool parseDouble(const char* s, double& out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s, &end);
    if (end == s || errno == ERANGE || !std::isfinite(v)) return false;
    while (*end == ' ') ++end;
    if (*end) return false;
    out = v;
    return true;
}

// Names the element for an error message, for example <layer name="ground">, or just <map> when it
// has no name attribute.
std::string where(const pugi::xml_node& n) {
    std::string s = "<";
    s += n.name();
    if (const char* nm = n.attribute("name").as_string(nullptr)) {
        s += " name=\"";
        s += nm;
        s += "\"";
    }
    return s + ">";
}

// Integer attribute within [lo, hi]; `fallback` when absent and not required.
int intAttr(const pugi::xml_node& n, const char* attr, int fallback, int lo, int hi, bool required) {
    pugi::xml_attribute a = n.attribute(attr);
    if (!a) {
        if (required) fail(where(n) + " lacks the attribute '" + attr + "'");
        // The fallback is not checked against lo and hi, so it may lie outside them.
        return fallback;
    }
    long long v = 0;
    if (!parseLong(a.value(), v)) {
        // Tiled writes some integers as "12.0" after editing; accept exact ones.
        double d = 0;
        if (!parseDouble(a.value(), d) || d != std::floor(d))
            fail(where(n) + " attribute '" + attr + "' is not an integer: \"" + a.value() + "\"");
        // Checked as a double: "1e300" does not fit a long long.
        if (d < lo || d > hi) fail(where(n) + " attribute '" + attr + "' is out of range: " + a.value());
        // d is whole and lies between two int bounds here, so the cast keeps its exact value.
        // "12.0" arrives this way as 12.
        v = static_cast<long long>(d);
    }
    if (v < lo || v > hi) fail(where(n) + " attribute '" + attr + "' is out of range: " + a.value());
    return static_cast<int>(v);
}

// Only a missing attribute gives the fallback. One that is present but empty fails, since
// parseDouble refuses an empty string.
double numAttr(const pugi::xml_node& n, const char* attr, double fallback) {
    pugi::xml_attribute a = n.attribute(attr);
    if (!a) return fallback;
    double v = 0;
    if (!parseDouble(a.value(), v))
        fail(where(n) + " attribute '" + attr + "' is not a number: \"" + a.value() + "\"");
    return v;
}

// Two sides of 65536 multiply to 2^32, which an int cannot hold; this is why tile counts are
// multiplied as long long before being compared with the limit.
constexpr int kMaxDim = 1 << 16;
constexpr long long kMaxTiles = TmxParser::kMaxMapTiles;

// Adds the owner's custom properties to props, overwriting entries of the same name. That makes
// call order matter: readObject fills in the attributes first so that custom properties win.
void readProperties(const pugi::xml_node& owner, Props& props) {
    pugi::xml_node list = owner.child("properties");
    if (!list) return;
    for (pugi::xml_node p : list.children("property")) {
        const char* name = p.attribute("name").as_string(nullptr);
        if (!name || !*name) fail("a <property> of " + where(owner) + " has no name");
        std::string type = p.attribute("type").as_string("string");
        pugi::xml_attribute va = p.attribute("value");
        // Multi-line strings are stored as the element's text.
        std::string raw = va ? va.value() : p.text().as_string();
        std::string label = std::string("property '") + name + "' of " + where(owner);
        if (type == "string" || type == "file" || type == "color") {
            // File paths and colours stay as written: a path is not joined to the map's folder and
            // a colour is not decoded.
            props.set(name, PropValue::ofString(raw));
        } else if (type == "int" || type == "object") {
            long long v = 0;
            // Stricter than intAttr: an int property written as "3.0" is refused here.
            if (!parseLong(raw.c_str(), v)) fail(label + " is not an int: \"" + raw + "\"");
            props.set(name, PropValue::ofInt(v));
        } else if (type == "float") {
            double v = 0;
            if (!parseDouble(raw.c_str(), v)) fail(label + " is not a float: \"" + raw + "\"");
            props.set(name, PropValue::ofFloat(v));
        } else if (type == "bool") {
            if (raw == "true" || raw == "1")
                props.set(name, PropValue::ofBool(true));
            else if (raw == "false" || raw == "0")
                props.set(name, PropValue::ofBool(false));
            else
                fail(label + " is not a bool: \"" + raw + "\"");
        } else {
            fail(label + " has the unsupported type '" + type + "'");
        }
    }
}

// A template file read once per map: its object, and that object's gid
// already in the map's numbering (empty when it has none).
struct Template {
    // object is a handle into doc's tree, so both live and die together. The Loader keeps each
    // Template behind a pointer, so the document stays in place when its entry goes into the map.
    pugi::xml_document doc;
    pugi::xml_node object;
    std::string gid;
};

// The state of one parse run. A fresh one is needed per map, because the object count and the
// template cache, whose gids are in this map's numbering, must not carry over.
struct Loader {
    std::string file;
    TmxParser::Reader reader;
    float csf = 1;
    // Counts over all object groups, so splitting objects into many groups does not get round the
    // limit.
    long long objectsSoFar = 0;
    std::map<std::string, std::unique_ptr<Template>> templates;

    void loadDocument(const std::string& text, const std::string& path, pugi::xml_document& doc) {
        pugi::xml_parse_result r =
            doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
        if (!r) {
            // The map's own path is left out because parse puts it in front of every message.
            std::string prefix = path == file ? "" : path + ": ";
            fail(prefix + "malformed XML at byte " + std::to_string(r.offset) + ": " + r.description());
        }
    }

    // Shared by embedded and external tilesets. baseFile is the file that n came from, since the
    // picture's path is relative to that file. firstGid is left to the caller because it belongs
    // to the map.
    void readTilesetBody(const pugi::xml_node& n, const std::string& baseFile, TmxTileset& ts) {
        ts.name = n.attribute("name").as_string();
        ts.tileWidth = intAttr(n, "tilewidth", 0, 1, kMaxDim, true);
        ts.tileHeight = intAttr(n, "tileheight", 0, 1, kMaxDim, true);
        ts.spacing = intAttr(n, "spacing", 0, 0, kMaxDim, false);
        ts.margin = intAttr(n, "margin", 0, 0, kMaxDim, false);
        ts.tileCount = intAttr(n, "tilecount", 0, 0, static_cast<int>(kMaxTiles), false);
        ts.columns = intAttr(n, "columns", 0, 0, kMaxDim, false);
        if (pugi::xml_node off = n.child("tileoffset")) {
            ts.offsetX = intAttr(off, "x", 0, -kMaxDim, kMaxDim, false);
            ts.offsetY = intAttr(off, "y", 0, -kMaxDim, kMaxDim, false);
        }
        readProperties(n, ts.properties);
        pugi::xml_node img = n.child("image");
        // Both cases fail; looking for a picture inside <tile> only serves to tell an image
        // collection from a tileset that has no picture.
        if (!img) {
            if (n.child("tile").child("image"))
                fail("tileset '" + ts.name +
                     "' is an image collection; only one picture per tileset is supported");
            fail("tileset '" + ts.name + "' has no <image>");
        }
        if (img.child("data"))
            fail("tileset '" + ts.name + "' embeds its picture; only image files are supported");
        std::string src = img.attribute("source").as_string();
        if (src.empty()) fail("tileset '" + ts.name + "' <image> has no source");
        ts.image = tmx::joinPath(baseFile, src);
        ts.imageWidth = intAttr(img, "width", 0, 0, kMaxDim, false);
        ts.imageHeight = intAttr(img, "height", 0, 0, kMaxDim, false);
        // The last tile has no spacing after it, so one spacing is added before dividing. A
        // picture 136 wide with margin 1, tiles of 32 and spacing 2 gives (136 - 2 + 2) / 34 = 4
        // columns. A picture narrower than one tile still counts as one column.
        if (ts.columns == 0 && ts.imageWidth > 0)
            ts.columns =
                std::max(1, (ts.imageWidth - 2 * ts.margin + ts.spacing) / (ts.tileWidth + ts.spacing));
        // Rows follow the same formula. Without an image height the count stays 0, meaning
        // unknown, and load then skips its check for tiles past the end.
        if (ts.tileCount == 0 && ts.imageHeight > 0 && ts.columns > 0) {
            int rows =
                std::max(1, (ts.imageHeight - 2 * ts.margin + ts.spacing) / (ts.tileHeight + ts.spacing));
            ts.tileCount = rows * ts.columns;
        }
        // TiledMap::draw divides the tile index by columns, so a zero must not get through.
        if (ts.columns <= 0) fail("tileset '" + ts.name + "' has neither columns nor an image width");
    }

    // firstgid is read from the map's element in both cases; the rest comes from that element or
    // from the external file.
    TmxTileset readTileset(const pugi::xml_node& n) {
        TmxTileset ts;
        ts.firstGid = intAttr(n, "firstgid", 1, 1, static_cast<int>(kTmxGidMask), true);
        const char* source = n.attribute("source").as_string(nullptr);
        if (!source) {
            readTilesetBody(n, file, ts);
            return ts;
        }
        // Stored in joined form because mapGid looks for this exact string when a template names
        // the same tileset.
        ts.source = tmx::joinPath(file, source);
        std::string err;
        std::optional<std::string> text = reader(ts.source, &err);
        if (!text) fail("external tileset '" + ts.source + "' cannot be read: " + err);
        pugi::xml_document doc;
        loadDocument(*text, ts.source, doc);
        pugi::xml_node root = doc.child("tileset");
        if (!root) fail(ts.source + ": not a tileset file (no <tileset> root)");
        try {
            // The external file's own path is the base here. For "maps/level.tmx" with source
            // "../tiles/ground.tsx", the image "ground.png" resolves to "tiles/ground.png".
            readTilesetBody(root, ts.source, ts);
        } catch (const Fail& f) {
            fail(ts.source + ": " + f.msg);
        }
        return ts;
    }

    // Fills layer.gids from <tile> elements, CSV or base64, and returns only when there are
    // exactly width x height of them. The layer's name and size must be set beforehand, and load
    // has already limited the size that is reserved here.
    void readLayerData(const pugi::xml_node& layerNode, TmxLayer& layer) {
        pugi::xml_node data = layerNode.child("data");
        std::string label = "layer '" + layer.name + "'";
        if (!data) fail(label + " has no <data>");
        if (data.child("chunk"))
            fail(label + " is an infinite-map chunk layer; only fixed-size maps are supported");
        const size_t expected = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
        std::string encoding = data.attribute("encoding").as_string();
        std::string compression = data.attribute("compression").as_string();
        layer.gids.clear();
        layer.gids.reserve(expected);
        if (encoding.empty()) {
            if (!compression.empty()) fail(label + " has compression without an encoding");
            for (pugi::xml_node t : data.children("tile")) {
                // Tested before adding, so oversized data stops at the first extra tile instead of
                // growing the vector.
                if (layer.gids.size() >= expected)
                    fail(label + " has more tiles than " + std::to_string(expected));
                pugi::xml_attribute g = t.attribute("gid");
                // A <tile> without a gid attribute keeps this 0 and is an empty cell.
                long long v = 0;
                if (g && (!parseLong(g.value(), v) || v < 0 || v > 0xffffffffLL))
                    fail(label + " has a bad tile gid \"" + g.value() + "\"");
                layer.gids.push_back(static_cast<uint32_t>(v));
            }
        } else if (encoding == "csv") {
            if (!compression.empty()) fail(label + ": CSV data cannot be compressed ('" + compression + "')");
            std::string text = data.text().as_string();
            const char* p = text.c_str();
            while (true) {
                while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') ++p;
                if (!*p) break;
                // strtoull would accept a minus sign and wrap the value round, so the first
                // character has to be a digit.
                if (*p < '0' || *p > '9')
                    fail(label + " has a bad CSV value near \"" + std::string(p).substr(0, 12) + "\"");
                char* end = nullptr;
                errno = 0;
                unsigned long long v = std::strtoull(p, &end, 10);
                // The full 32-bit range is allowed because flips use the top bits: 2147483649 is
                // tile 1 flipped horizontally.
                if (errno == ERANGE || v > 0xffffffffULL) fail(label + " has a CSV value out of range");
                if (layer.gids.size() >= expected)
                    fail(label + " has more tiles than " + std::to_string(expected));
                layer.gids.push_back(static_cast<uint32_t>(v));
                p = end;
                while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') ++p;
                // A comma after the last value is accepted, as the next round finds the end of the
                // text. "1 2" fails here for lack of a comma, and "1,,2" fails at the digit test.
                if (*p == ',')
                    ++p;
                else if (*p)
                    fail(label + " has a bad CSV separator '" + std::string(1, *p) + "'");
            }
        } else if (encoding == "base64") {
            std::vector<uint8_t> bytes;
            if (!Base64::decode(data.text().as_string(), bytes)) fail(label + " has invalid base64 data");
            std::vector<uint8_t> raw;
            if (compression.empty()) {
                raw.swap(bytes);
            } else if (compression == "zlib" || compression == "gzip") {
                inflateBytes(bytes, compression == "gzip", expected * 4, raw, label);
            } else {
                fail(label + " uses the unsupported compression '" + compression + "' (zlib and gzip are)");
            }
            // Compares bytes, not tiles, so a length that is not a multiple of four is refused
            // too. The loop below relies on this for its indexing.
            if (raw.size() != expected * 4)
                fail(label + " holds " + std::to_string(raw.size() / 4) + " tiles, expected " +
                     std::to_string(expected));
            const uint8_t* b = raw.data();
            for (size_t i = 0; i < expected; ++i) {
                // Ids are stored low byte first, and shifting makes the result independent of the
                // machine's byte order. The bytes 05 01 00 80 give 0x80000105: tile 261 with the
                // horizontal flip.
                layer.gids.push_back(
                    static_cast<uint32_t>(b[4 * i]) | static_cast<uint32_t>(b[4 * i + 1]) << 8 |
                    static_cast<uint32_t>(b[4 * i + 2]) << 16 | static_cast<uint32_t>(b[4 * i + 3]) << 24);
            }
        } else {
            fail(label + " uses the unsupported encoding '" + encoding + "' (csv and base64 are)");
        }
        // The XML and CSV branches only stop at too many tiles; too few are caught here.
        if (layer.gids.size() != expected)
            fail(label + " holds " + std::to_string(layer.gids.size()) + " tiles, expected " +
                 std::to_string(expected));
    }

    // The layer's size is known, so anything longer is refused while inflating.
    static void inflateBytes(const std::vector<uint8_t>& in, bool gzip, size_t expected,
                             std::vector<uint8_t>& out, const std::string& label) {
        std::string detail;
        switch (Inflate::decompress(in, gzip ? Inflate::Format::Gzip : Inflate::Format::Zlib, expected, out,
                                    &detail)) {
            case Inflate::Status::Ok:
                return;
            case Inflate::Status::TooLarge:
                // The limit was given in bytes, four to a tile, so it is divided back for the
                // message. fail does not return, so these cases cannot run into the next.
                fail(label + " holds more tiles than " + std::to_string(expected / 4));
            case Inflate::Status::NoMemory:
                fail(label + ": cannot start zlib");
            case Inflate::Status::Corrupt:
                fail(label + " has corrupt or truncated " + (gzip ? "gzip" : "zlib") + " data" +
                     (detail.empty() ? std::string() : " (" + detail + ")"));
        }
    }

    // Uses the map as loaded so far: its height for turning y round, and its tilesets for template
    // gids. A tileset shared with a template therefore has to stand before this group in the file.
    TmxObjectGroup readObjectGroup(const pugi::xml_node& n, const TmxMapData& map) {
        TmxObjectGroup g;
        g.name = n.attribute("name").as_string();
        g.visible = n.attribute("visible").as_int(1) != 0;
        readProperties(n, g.properties);
        const double mapHeightPx = static_cast<double>(map.height) * map.tileHeight;
        for (pugi::xml_node instance : n.children("object")) {
            std::string label = "object " + std::string(instance.attribute("id").as_string("?")) +
                                " in group '" + g.name + "'";
            if (++objectsSoFar > TmxParser::kMaxMapObjects)
                fail("the map holds more than " + std::to_string(TmxParser::kMaxMapObjects) + " objects");
            // Owns the merged element when a template is used. It is declared outside the try
            // blocks because o points into it until readObject is done.
            pugi::xml_document scratch;
            pugi::xml_node o = instance;
            if (const char* tx = instance.attribute("template").as_string(nullptr)) {
                std::string path = tmx::joinPath(file, tx);
                label += " (template '" + path + "')";
                try {
                    o = applyTemplate(instance, path, map, scratch);
                } catch (const Fail& f) {
                    fail(label + ": " + f.msg);
                }
            }
            try {
                g.objects.push_back(readObject(o, label, mapHeightPx));
            } catch (const Fail& f) {
                // Messages about the attributes alone would not say which template gave them.
                if (o == instance || f.msg.rfind(label, 0) == 0) throw;
                // Reached only for an object built from a template whose message does not start
                // with the label yet, so the label never appears twice.
                fail(label + ": " + f.msg);
            }
        }
        return g;
    }

    // Converts one object element, already merged with its template if it has one. Built-in
    // entries are set before custom properties, and map pixels with y down become points with y
    // up.
    Props readObject(const pugi::xml_node& o, const std::string& label, double mapHeightPx) {
        Props props;
        double x = numAttr(o, "x", 0), y = numAttr(o, "y", 0);
        double w = numAttr(o, "width", 0), h = numAttr(o, "height", 0);
        if (w < 0 || h < 0) fail(label + " has a negative size");
        // The mere presence of gid makes it a tile object, which changes how y is measured below.
        bool tileObject = static_cast<bool>(o.attribute("gid"));
        if (pugi::xml_node poly = o.child("polygon") ? o.child("polygon") : o.child("polyline")) {
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            readPoints(poly.attribute("points").as_string(), label, x0, y0, x1, y1);
            // Points are relative to the object's position, so the bounding box shifts it. An
            // object at x 100, y 50 with points "0,0 32,-16" becomes x 100, y 34, width 32, height
            // 16, still with y down.
            x += x0;
            y += y0;
            w = x1 - x0;
            h = y1 - y0;
        } else if (o.child("point")) {
            w = h = 0;
        } else if (o.child("text")) {
            // text objects are rectangles for our purposes
        }
        // Tile objects are anchored at their bottom-left in Tiled.
        double yUp = tileObject ? mapHeightPx - y : mapHeightPx - y - h;
        // With a map 320 pixels high, y 64, height 32 and csf 2, a plain object gets (320 - 64 -
        // 32) / 2 = 112 as its lower edge. A tile object, whose y already marks the bottom, gets
        // (320 - 64) / 2 = 128.
        props.set("x", PropValue::ofFloat(x / csf));
        props.set("y", PropValue::ofFloat(yUp / csf));
        props.set("width", PropValue::ofFloat(w / csf));
        props.set("height", PropValue::ofFloat(h / csf));
        props.set("name", PropValue::ofString(o.attribute("name").as_string()));
        // Tiled 1.9 renamed "type" to "class".
        std::string type = o.attribute("type").as_string(o.attribute("class").as_string());
        props.set("type", typedString(type));
        // Optional attributes are set only when present, so has() tells a missing one from a zero.
        if (o.attribute("id")) props.set("id", PropValue::ofInt(intAttr(o, "id", 0, 0, 2147483647, false)));
        if (o.attribute("rotation")) props.set("rotation", PropValue::ofFloat(numAttr(o, "rotation", 0)));
        if (tileObject) {
            long long gid = 0;
            // Flip bits stay in the stored value, which can therefore exceed an int. asInt would
            // clamp it to 2147483647, so it takes asInt64 and kTmxGidMask to get at the tile.
            if (!parseLong(o.attribute("gid").value(), gid) || gid < 0 || gid > 0xffffffffLL)
                fail(label + " has a bad gid");
            props.set("gid", PropValue::ofInt(gid));
        }
        if (o.attribute("visible"))
            props.set("visible", PropValue::ofBool(o.attribute("visible").as_int(1) != 0));
        // Has to come after the attributes above, because readProperties overwrites entries of the
        // same name.
        try {
            readProperties(o, props);
        } catch (const Fail& f) {
            fail(label + ": " + f.msg);
        }
        return props;
    }

    // The template's object under the instance's attributes, shape and
    // properties, built in `scratch`.
    pugi::xml_node applyTemplate(const pugi::xml_node& instance, const std::string& path,
                                 const TmxMapData& map, pugi::xml_document& scratch) {
        const Template& t = loadTemplate(path, map);
        // Works on a copy, so the cached template stays unchanged for the next object that uses
        // it.
        pugi::xml_node merged = scratch.append_copy(t.object);
        // The template's gid counts in its own numbering and is swapped for the map's. A gid on
        // the instance is already in the map's numbering and is copied by the loop below.
        if (!t.gid.empty() && !instance.attribute("gid")) merged.attribute("gid").set_value(t.gid.c_str());
        for (pugi::xml_attribute a : instance.attributes()) {
            // Left out because it names the template file and is not a trait of the object.
            if (std::string(a.name()) == "template") continue;
            pugi::xml_attribute m = merged.attribute(a.name());
            if (!m) m = merged.append_attribute(a.name());
            m.set_value(a.value());
        }
        static const char* const kShapes[] = {"polygon", "polyline", "point", "ellipse", "text"};
        // An object has one shape, so any shape on the instance displaces the template's.
        // Otherwise readObject, which takes the first polygon it finds, would read the template's
        // points.
        bool ownShape = false;
        for (const char* s : kShapes) ownShape = ownShape || instance.child(s);
        if (ownShape) {
            for (const char* s : kShapes)
                while (pugi::xml_node c = merged.child(s)) merged.remove_child(c);
            for (const char* s : kShapes)
                if (pugi::xml_node c = instance.child(s)) merged.append_copy(c);
        }
        // Later properties of the same name replace earlier ones when read.
        if (pugi::xml_node own = instance.child("properties")) {
            pugi::xml_node list = merged.child("properties");
            if (!list) list = merged.append_child("properties");
            for (pugi::xml_node p : own.children()) list.append_copy(p);
        }
        // The node belongs to scratch, so it is usable only while that document lives.
        return merged;
    }

    // Reads and checks a template on first use and then serves it from the cache. An entry is
    // added only once all checks have passed, and its reference stays valid as later templates are
    // added.
    const Template& loadTemplate(const std::string& path, const TmxMapData& map) {
        if (auto it = templates.find(path); it != templates.end()) return *it->second;
        auto t = std::make_unique<Template>();
        std::string err;
        std::optional<std::string> text = reader(path, &err);
        if (!text) fail("cannot be read: " + err);
        loadDocument(*text, path, t->doc);
        pugi::xml_node root = t->doc.child("template");
        if (!root) fail("not a template file (no <template> root)");
        t->object = root.child("object");
        if (!t->object) fail("holds no <object>");
        // With nesting refused, one merge step is enough and templates cannot refer to each other
        // in a circle.
        if (t->object.attribute("template")) fail("a template cannot itself use a template");
        if (pugi::xml_attribute g = t->object.attribute("gid")) {
            long long raw = 0;
            if (!parseLong(g.value(), raw) || raw < 0 || raw > 0xffffffffLL)
                fail("has a bad gid \"" + std::string(g.value()) + "\"");
            // Kept as text because applyTemplate writes it straight into an XML attribute.
            t->gid = std::to_string(mapGid(static_cast<uint32_t>(raw), root, path, map));
        }
        return *templates.emplace(path, std::move(t)).first->second;
    }

    // A gid of the template's own tileset, renumbered for the map that loads
    // the same tileset file.
    static uint32_t mapGid(uint32_t raw, const pugi::xml_node& root, const std::string& path,
                           const TmxMapData& map) {
        // The tile's position within its tileset is the same in both files; only firstgid differs.
        // The map's copy of the tileset is found by its path.
        pugi::xml_node tsNode = root.child("tileset");
        if (!tsNode) fail("has a tile object but no <tileset>");
        const char* src = tsNode.attribute("source").as_string(nullptr);
        if (!src) fail("embeds its tileset; only a tileset file (.tsx) can be shared with the map");
        const int first = intAttr(tsNode, "firstgid", 1, 1, static_cast<int>(kTmxGidMask), true);
        const uint32_t gid = raw & kTmxGidMask;
        if (gid < static_cast<uint32_t>(first)) fail("has a gid below its tileset's firstgid");
        // The path is relative to the template file, not to the map.
        const std::string tsPath = tmx::joinPath(path, src);
        for (const TmxTileset& ts : map.tilesets) {
            if (ts.source != tsPath) continue;
            // With firstgid 1 in the template and 101 in the map, gid 5 becomes 101 + (5 - 1) =
            // 105. The check above keeps the subtraction from wrapping below zero.
            const uint64_t moved = static_cast<uint64_t>(ts.firstGid) + (gid - static_cast<uint32_t>(first));
            if (moved > kTmxGidMask) fail("has a gid past the last tile");
            // Flip bits were masked off for the arithmetic and go back on here.
            return static_cast<uint32_t>(moved) | (raw & ~kTmxGidMask);
        }
        fail("uses the tileset '" + tsPath + "', which the map does not load");
    }

    // Numbers in "type" (the item kinds 0/1/2) read as ints; anything else stays text.
    static PropValue typedString(const std::string& s) {
        // "2" becomes the int 2, while "door" and an empty type stay strings.
        long long v = 0;
        if (parseLong(s.c_str(), v)) return PropValue::ofInt(v);
        return PropValue::ofString(s);
    }

    // Reduces a list such as "0,0 32,-16" to its bounding box; the points themselves are not kept.
    // The outputs are meaningful only on return, since a list without points fails.
    static void readPoints(const std::string& pts, const std::string& label, double& x0, double& y0,
                           double& x1, double& y1) {
        bool any = false;
        size_t i = 0;
        while (i < pts.size()) {
            while (i < pts.size() && pts[i] == ' ') ++i;
            if (i >= pts.size()) break;
            size_t end = pts.find(' ', i);
            if (end == std::string::npos) end = pts.size();
            std::string pair = pts.substr(i, end - i);
            size_t comma = pair.find(',');
            double px = 0, py = 0;
            if (comma == std::string::npos || !parseDouble(pair.substr(0, comma).c_str(), px) ||
                !parseDouble(pair.substr(comma + 1).c_str(), py))
                fail(label + " has a bad polygon point \"" + pair + "\"");
            // The first point starts the box. Starting from zero instead would stretch the box to
            // the origin for a shape such as "10,10 20,20".
            if (!any) {
                x0 = x1 = px;
                y0 = y1 = py;
                any = true;
            } else {
                x0 = std::min(x0, px);
                x1 = std::max(x1, px);
                y0 = std::min(y0, py);
                y1 = std::max(y1, py);
            }
            i = end;
        }
        if (!any) fail(label + " has a polygon without points");
    }

    // Limits are checked before any tile data is decoded, and tile ids only after all children are
    // read, because a layer may use a tileset that comes later in the file.
    void load(const std::string& text, TmxMapData& out) {
        pugi::xml_document doc;
        loadDocument(text, file, doc);
        pugi::xml_node map = doc.child("map");
        if (!map) fail("not a TMX map (no <map> root)");
        std::string orientation = map.attribute("orientation").as_string("orthogonal");
        if (orientation != "orthogonal")
            fail("orientation '" + orientation + "' is not supported (only orthogonal)");
        if (map.attribute("infinite").as_int(0) != 0) fail("infinite maps are not supported");
        out.file = file;
        out.contentScale = csf;
        out.width = intAttr(map, "width", 0, 0, kMaxDim, true);
        out.height = intAttr(map, "height", 0, 0, kMaxDim, true);
        out.tileWidth = intAttr(map, "tilewidth", 0, 1, kMaxDim, true);
        out.tileHeight = intAttr(map, "tileheight", 0, 1, kMaxDim, true);
        if (static_cast<long long>(out.width) * out.height > kMaxTiles)
            fail("map of " + std::to_string(out.width) + "x" + std::to_string(out.height) +
                 " tiles is too large");
        // All layers are sized up before any is decoded, so many layers
        // cannot add up to more than one may hold.
        long long tiles = 0;
        for (pugi::xml_node n : map.children("layer")) {
            tiles += static_cast<long long>(intAttr(n, "width", out.width, 0, kMaxDim, false)) *
                     intAttr(n, "height", out.height, 0, kMaxDim, false);
            if (tiles > TmxParser::kMaxMapTiles)
                fail("layer '" + std::string(n.attribute("name").as_string()) + "' takes the map past " +
                     std::to_string(TmxParser::kMaxMapTiles) + " tiles in all layers");
        }
        readProperties(map, out.properties);
        // Document order is kept, which makes it the drawing order of the layers. Elements with
        // other names are passed over without an error.
        for (pugi::xml_node n : map.children()) {
            std::string tag = n.name();
            if (tag == "tileset") {
                out.tilesets.push_back(readTileset(n));
            } else if (tag == "layer") {
                TmxLayer layer;
                layer.name = n.attribute("name").as_string();
                layer.width = intAttr(n, "width", out.width, 0, kMaxDim, false);
                layer.height = intAttr(n, "height", out.height, 0, kMaxDim, false);
                if (static_cast<long long>(layer.width) * layer.height > kMaxTiles)
                    fail("layer '" + layer.name + "' is too large");
                layer.visible = n.attribute("visible").as_int(1) != 0;
                layer.opacity =
                    static_cast<float>(clampf(static_cast<float>(numAttr(n, "opacity", 1)), 0, 1));
                layer.offsetX = static_cast<float>(numAttr(n, "offsetx", 0));
                layer.offsetY = static_cast<float>(numAttr(n, "offsety", 0));
                readProperties(n, layer.properties);
                readLayerData(n, layer);
                out.layers.push_back(std::move(layer));
            } else if (tag == "objectgroup") {
                out.objectGroups.push_back(readObjectGroup(n, out));
            } else if (tag == "imagelayer" || tag == "group") {
                fail("<" + tag + "> layers are not supported (tile layers and object groups are)");
            }
        }
        // TiledMap::draw searches the tilesets from the back for the first one whose firstGid is
        // not above the tile's, which finds the right owner only in ascending order.
        std::sort(out.tilesets.begin(), out.tilesets.end(),
                  [](const TmxTileset& a, const TmxTileset& b) { return a.firstGid < b.firstGid; });
        for (const auto& layer : out.layers) {
            for (uint32_t raw : layer.gids) {
                uint32_t gid = raw & kTmxGidMask;
                if (gid == 0) continue;
                const TmxTileset* ts = out.tilesetFor(gid);
                if (!ts)
                    fail("layer '" + layer.name + "' uses tile " + std::to_string(gid) +
                         ", which no tileset holds");
                // For firstGid 1 and 100 tiles, gid 100 passes (99 < 100) and gid 101 fails, even
                // if the next tileset starts at 201. A count of 0 means the size is unknown, so
                // there is nothing to check against.
                if (ts->tileCount > 0 &&
                    gid - static_cast<uint32_t>(ts->firstGid) >= static_cast<uint32_t>(ts->tileCount))
                    fail("layer '" + layer.name + "' uses tile " + std::to_string(gid) +
                         ", past the end of tileset '" + ts->name + "'");
            }
        }
    }
};

}  // namespace

// Reads the map through Files and leaves the rest to parse. On failure error begins with the asset
// path and out is untouched.
bool TmxParser::loadFile(const std::string& assetPath, TmxMapData& out, std::string& error,
                         float contentScale) {
    std::string err;
    std::optional<std::string> text = Files::instance().readAsset(assetPath, &err);
    if (!text) {
        error = assetPath + ": cannot read the map: " + err;
        return false;
    }
    return parse(*text, assetPath, out, error, contentScale);
}

bool TmxParser::parse(const std::string& xml, const std::string& assetPath, TmxMapData& out,
                      std::string& error, float contentScale, const Reader& reader) {
    Loader loader;
    loader.file = assetPath;
    // Zero or a negative scale asks for the Director's current factor; only in that case is the
    // Director needed.
    loader.csf = contentScale > 0 ? contentScale : Director::getInstance()->getContentScaleFactor();
    loader.reader = reader ? reader : [](const std::string& path, std::string* err) {
        return Files::instance().readAsset(path, err);
    };
    // Built up separately so that a failure halfway leaves the caller's out as it was.
    TmxMapData data;
    try {
        loader.load(xml, data);
    } catch (const Fail& f) {
        error = assetPath + ": " + f.msg;
        return false;
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported like a bad file; exceptions of other types pass on to
        // the caller.
        error = assetPath + ": out of memory while loading";
        return false;
    }
    out = std::move(data);
    return true;
}

}  // namespace eng
