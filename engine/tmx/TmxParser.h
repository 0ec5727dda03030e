#pragma once
// TMX loading. Orthogonal maps only; tile layers in CSV, XML or base64
// (raw, zlib, gzip); tilesets embedded or in .tsx files; object groups.
//
// Object coordinates become y-up from the bottom of the map:
//   y = mapHeightPx - y_file - height   (tile objects: mapHeightPx - y_file)
// then x, y, width and height are divided by the content scale factor, the
// same divisor as the map's content size. Polygons, polylines and ellipses
// are read as their bounding rectangles.
//
// Objects placed from a template (template="enemy.tx") take the template's
// object as defaults; the instance's own attributes and properties win. The
// template file is read like a tileset, relative to the map, and a tile
// template's gid is moved into the map's numbering through the tileset both
// name.
#include <functional>
#include <optional>
#include <string>

#include "engine/tmx/TmxData.h"

namespace eng {

class TmxParser {
public:
    // Limits that keep a damaged or hostile file from eating memory. The
    // largest packaged map holds 5,800 tiles in all layers and 78 objects;
    // these sit hundreds of times above that.
    // Tiles in all layers together (4 bytes each decoded: 16 MiB at most).
    static constexpr long long kMaxMapTiles = 1LL << 22;
    // Objects in all object groups together.
    static constexpr long long kMaxMapObjects = 1LL << 16;

    // Reads a file (asset path for an external tileset); nullopt with the
    // reason in *error when it cannot be read.
    using Reader = std::function<std::optional<std::string>(const std::string& path, std::string* error)>;

    // Loads an asset. On failure returns false and error reads
    // "<file>: <problem>". contentScale <= 0 takes the director's factor.
    static bool loadFile(const std::string& assetPath, TmxMapData& out, std::string& error,
                         float contentScale = 0);
    // Parses text already in memory; `assetPath` names the file in errors
    // and is the base for relative tileset and image paths.
    static bool parse(const std::string& xml, const std::string& assetPath, TmxMapData& out,
                      std::string& error, float contentScale = 0, const Reader& reader = nullptr);
};

// Helpers shared with the tests and the fuzz target.
namespace tmx {
// "a/b/map.tmx" + "../t.png" -> "a/t.png"
std::string joinPath(const std::string& baseFile, const std::string& rel);
}  // namespace tmx

}  // namespace eng
