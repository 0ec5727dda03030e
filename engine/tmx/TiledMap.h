#pragma once
// A TMX map as a node: draws its orthogonal tile layers (only the tiles in
// view) and exposes sizes, properties and object groups. The content size
// is the map size in points (pixels / content scale factor), anchor (0, 0).
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/tmx/TmxData.h"

namespace eng {

class Texture;

using TiledObjectGroup = TmxObjectGroup;

class TiledMap : public Node {
public:
    // Null, with one error line naming the file and the problem, when the map
    // or one of its tileset pictures cannot be loaded.
    static TiledMap* create(const std::string& tmxFile);
    // As above; the reason also goes to *error when given.
    static TiledMap* create(const std::string& tmxFile, std::string* error);
    static TiledMap* createWithData(TmxMapData data, std::string* error = nullptr);
    ~TiledMap() override;

    // In tiles.
    Size getMapSize() const { return {static_cast<float>(data_.width), static_cast<float>(data_.height)}; }
    // In points.
    Size getTileSize() const { return tileSize_; }
    const Props& getProperties() const { return data_.properties; }
    // Null when the map has no group of that name (a group's presence is a flag).
    const TiledObjectGroup* getObjectGroup(const std::string& name) const {
        return data_.findObjectGroup(name);
    }
    const std::vector<TiledObjectGroup>& getObjectGroups() const { return data_.objectGroups; }
    const TmxMapData& getMapData() const { return data_; }
    // Null when the map has no tile layer of that name.
    const TmxLayer* getLayer(const std::string& name) const { return data_.findLayer(name); }
    const std::vector<TmxLayer>& getLayers() const { return data_.layers; }
    const std::string& getFile() const { return data_.file; }
    // Flag-free gid at a tile (column, row from the top); 0 when empty or outside.
    uint32_t getTileGid(const std::string& layer, int column, int row) const;
    bool setLayerVisible(const std::string& layer, bool visible);

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    // Tiles submitted by the last draw (all layers).
    int getLastDrawnTiles() const { return lastDrawn_; }

private:
    TiledMap() = default;
    bool initWithData(TmxMapData&& data, std::string* error);

    TmxMapData data_;
    std::vector<Texture*> textures_;  // retained, one per tileset
    Size tileSize_;
    int lastDrawn_ = 0;
};

}  // namespace eng
