#pragma once
// What a TMX file holds, after loading: sizes in the file's pixels for
// tiles, object coordinates already in points with y up (see TmxParser).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/tmx/Props.h"

namespace eng {

// Tiled keeps flips in the top bits of a tile's global id.
constexpr uint32_t kTmxFlipH = 0x80000000u;
constexpr uint32_t kTmxFlipV = 0x40000000u;
constexpr uint32_t kTmxFlipD = 0x20000000u;
constexpr uint32_t kTmxFlipHex = 0x10000000u;
constexpr uint32_t kTmxGidMask = 0x0fffffffu;

struct TmxTileset {
    int firstGid = 1;
    std::string name;
    std::string source;                 // the .tsx asset path for an external tileset, else empty
    int tileWidth = 0, tileHeight = 0;  // pixels
    int spacing = 0, margin = 0;
    int tileCount = 0, columns = 0;
    int offsetX = 0, offsetY = 0;  // <tileoffset>, pixels (y down as in Tiled)
    std::string image;             // asset path of the picture
    int imageWidth = 0, imageHeight = 0;
    Props properties;
};

struct TmxLayer {
    std::string name;
    int width = 0, height = 0;   // tiles
    std::vector<uint32_t> gids;  // row-major from the top row, flip bits kept
    bool visible = true;
    float opacity = 1;
    float offsetX = 0, offsetY = 0;  // pixels
    Props properties;
};

struct TmxObjectGroup {
    std::string name;
    // One property map per object: "x", "y", "width", "height" (points, y up,
    // lower-left corner), "name", "type", "id", "rotation", "gid", then the
    // custom properties, which override same-named attributes.
    std::vector<Props> objects;
    Props properties;
    bool visible = true;

    // The first object with this name, or null.
    const Props* findObject(const std::string& objectName) const;

    // Names game code reads maps with.
    const std::string& getGroupName() const { return name; }
    const std::vector<Props>& getObjects() const { return objects; }
    const Props* getObject(const std::string& objectName) const { return findObject(objectName); }
    const Props& getProperties() const { return properties; }
};

struct TmxMapData {
    std::string file;
    int width = 0, height = 0;          // tiles
    int tileWidth = 0, tileHeight = 0;  // pixels
    float contentScale = 1;             // pixels per point used for objects
    std::vector<TmxTileset> tilesets;
    std::vector<TmxLayer> layers;
    std::vector<TmxObjectGroup> objectGroups;
    Props properties;

    const TmxObjectGroup* findObjectGroup(const std::string& groupName) const;
    const TmxLayer* findLayer(const std::string& layerName) const;
    // The tileset holding a (flag-free) gid, or null.
    const TmxTileset* tilesetFor(uint32_t gid) const;
};

}  // namespace eng
