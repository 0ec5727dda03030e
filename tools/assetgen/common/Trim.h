#pragma once
// Cutting the clear edges off a picture: the box of its pixels that are not
// fully clear, grown by a clear border (so linear filtering at the edges of
// the kept part samples the same clear texels the full picture had), and the
// copy of that box.
#include "tools/assetgen/common/Paint.h"

namespace assetgen {

struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;  // top-left origin
};

// The box around every pixel with alpha > 0, grown by `border` on each side
// and kept inside the picture. With `evenWith`, each side is then widened by
// one more clear pixel where needed so the box's width and height have the
// picture's parity (its centre then lies a whole number of pixels from the
// picture's centre). A fully clear picture gives a 1 x 1 box at the centre.
PixelBox opaqueBox(const Surface& s, int border, bool evenWith = false);

// A copy of the box's pixels.
Surface cropTo(const Surface& s, const PixelBox& b);

// True when both pictures have the same size and the same pixels.
bool samePixels(const Surface& a, const Surface& b);

}  // namespace assetgen
