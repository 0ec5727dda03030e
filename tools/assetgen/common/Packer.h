#pragma once
// Rectangle packer for atlases and sprite sheets: a deterministic shelf packer
// (rectangles sorted by height, then width, then input order) that fills
// pages of at most maxSize × maxSize, choosing the smallest power-of-two page
// that holds everything left, and opening further pages when one is full.
#include <vector>

namespace assetgen {

struct PackRect {
    int w = 0, h = 0;             // in: size (without padding)
    int page = -1, x = 0, y = 0;  // out
};

struct PackPage {
    int w = 0, h = 0;
};

// Packs in place; padding is left between rectangles and around the border.
// Throws std::runtime_error when a rectangle is larger than a page.
std::vector<PackPage> packRects(std::vector<PackRect>& rects, int maxSize = 2048, int padding = 2);

// Like packRects, but when everything fits one page it tries every page width
// and keeps the one whose cut page has the fewest pixels.
std::vector<PackPage> packTight(std::vector<PackRect>& rects, int maxSize = 2048, int padding = 2);

}  // namespace assetgen
