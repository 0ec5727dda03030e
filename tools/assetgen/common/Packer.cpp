#include "tools/assetgen/common/Packer.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

namespace assetgen {

namespace {

// Shelf-packs the given rects (indices, already sorted) into a w × h page.
// Returns the indices that did not fit.
std::vector<size_t> shelfPack(std::vector<PackRect>& rects, const std::vector<size_t>& order, int w, int h,
                              int pad, int page, int& usedH, bool commit) {
    std::vector<size_t> rest;
    int x = pad, y = pad, shelfH = 0;
    usedH = 0;
    for (size_t i : order) {
        PackRect& r = rects[i];
        if (x + r.w + pad > w) {
            y += shelfH + pad;
            x = pad;
            shelfH = 0;
        }
        if (r.w + 2 * pad > w || y + r.h + pad > h) {
            rest.push_back(i);
            continue;
        }
        if (commit) {
            r.page = page;
            r.x = x;
            r.y = y;
        }
        x += r.w + pad;
        shelfH = std::max(shelfH, r.h);
        usedH = std::max(usedH, y + r.h + pad);
    }
    return rest;
}

int round4(int v) {
    return std::max(16, (v + 3) / 4 * 4);
}

int pow2(int v) {
    int p = 16;
    while (p < v) p *= 2;
    return p;
}

}  // namespace

std::vector<PackPage> packRects(std::vector<PackRect>& rects, int maxSize, int pad) {
    std::vector<size_t> order(rects.size());
    std::iota(order.begin(), order.end(), size_t{0});
    for (auto& r : rects)
        if (r.w + 2 * pad > maxSize || r.h + 2 * pad > maxSize)
            throw std::runtime_error("picture " + std::to_string(r.w) + "x" + std::to_string(r.h) +
                                     " does not fit a " + std::to_string(maxSize) + " page");
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (rects[a].h != rects[b].h) return rects[a].h > rects[b].h;
        return rects[a].w > rects[b].w;
    });
    std::vector<PackPage> pages;
    while (!order.empty()) {
        long area = 0;
        int widest = 0;
        for (size_t i : order) {
            area += long(rects[i].w + pad) * (rects[i].h + pad);
            widest = std::max(widest, rects[i].w + 2 * pad);
        }
        // Smallest square-ish page that takes everything, else the biggest page.
        int chosenW = maxSize, chosenH = maxSize;
        bool found = false;
        for (int w = pow2(widest); w <= maxSize && !found; w *= 2) {
            for (int h = std::max(16, w / 2); h <= std::min(maxSize, w * 2) && !found; h *= 2) {
                if (long(w) * h < area) continue;
                int usedH = 0;
                if (shelfPack(rects, order, w, h, pad, 0, usedH, false).empty()) {
                    chosenW = w;
                    chosenH = h;
                    found = true;
                }
            }
        }
        int usedH = 0;
        auto rest = shelfPack(rects, order, chosenW, chosenH, pad, int(pages.size()), usedH, true);
        if (rest.size() == order.size()) throw std::runtime_error("packer made no progress");
        // The page is cut to what it holds: power-of-two pages left up to
        // half their pixels empty, and the empty rows and columns are upload
        // and driver memory for nothing. Coordinates are from the top left,
        // so cutting the right and bottom changes none of them.
        int usedW = 0;
        for (size_t i : order)
            if (rects[i].page == int(pages.size())) usedW = std::max(usedW, rects[i].x + rects[i].w + pad);
        pages.push_back(
            {std::min(chosenW, round4(usedW)), std::min(found ? chosenH : maxSize, round4(usedH))});
        order = std::move(rest);
    }
    return pages;
}

std::vector<PackPage> packTight(std::vector<PackRect>& rects, int maxSize, int pad) {
    std::vector<PackPage> pages = packRects(rects, maxSize, pad);
    if (pages.size() != 1) return pages;
    std::vector<size_t> order(rects.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (rects[a].h != rects[b].h) return rects[a].h > rects[b].h;
        return rects[a].w > rects[b].w;
    });
    int widest = 0;
    for (const auto& r : rects) widest = std::max(widest, r.w + 2 * pad);
    // The cut page: as wide and as high as the placed rects reach.
    auto cut = [&](const std::vector<PackRect>& placed, int usedH) {
        int usedW = 0;
        for (const auto& r : placed) usedW = std::max(usedW, r.x + r.w + pad);
        return PackPage{std::min(maxSize, round4(usedW)), std::min(maxSize, round4(usedH))};
    };
    long best = long(pages[0].w) * pages[0].h;
    std::vector<PackRect> bestRects;
    PackPage bestPage{};
    // Widths in steps of 4, so the cut page keeps whole groups of 4 columns as packRects' pages do.
    for (int w = round4(widest); w <= maxSize; w += 4) {
        std::vector<PackRect> trial = rects;
        int usedH = 0;
        if (!shelfPack(trial, order, w, maxSize, pad, 0, usedH, true).empty()) continue;
        const PackPage page = cut(trial, usedH);
        if (long(page.w) * page.h < best) {
            best = long(page.w) * page.h;
            bestRects = std::move(trial);
            bestPage = page;
        }
    }
    if (bestRects.empty()) return pages;
    rects = std::move(bestRects);
    return {bestPage};
}

}  // namespace assetgen
