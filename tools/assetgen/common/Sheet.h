#pragma once
// Sprite-sheet writer: packs named frames into one texture and writes the XML
// property list the engine's sprite-frame cache reads (frames dict keyed by
// frame name; untrimmed, unrotated frames; metadata format 2 with the
// texture file name relative to the plist). Frame names are XML-escaped; a
// duplicate name is an error.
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
