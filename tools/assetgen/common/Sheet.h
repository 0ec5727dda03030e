#pragma once
// Sprite-sheet writer: packs named frames into one texture and writes the XML
// property list the engine's sprite-frame cache reads (frames dict keyed by
// frame name; unrotated frames; metadata format 2 with the texture file name
// relative to the plist). Each frame is trimmed to its non-clear pixels plus
// a one-pixel clear border: `frame` is the kept rect on the sheet,
// `sourceColorRect` the same rect inside the cell, `sourceSize` the cell and
// `offset` the kept rect's centre less the cell's centre (y up, whole
// pixels). Frames with the same kept pixels share one rect. Frame names are
// XML-escaped; a duplicate name is an error.
#include <string>
#include <utility>
#include <vector>

#include "tools/assetgen/Generator.h"
#include "tools/assetgen/common/Paint.h"

namespace assetgen {

struct SheetFrame {
    std::string name;
    Surface picture;
};

// plistRel e.g. "Animation/skill.plist"; the texture goes beside it with the same stem.
void writeSpriteSheet(const Context& ctx, const std::string& plistRel, const std::vector<SheetFrame>& frames);

// Writes a picture file (PNG) at rel.
void writePicture(const Context& ctx, const std::string& rel, const Surface& s);

}  // namespace assetgen
