#pragma once
// Scenery painters for the stage backgrounds and tilesets. Everything a
// background draws wraps at the picture width, so two copies side by side
// join without a seam.
#include <functional>

#include "tools/assetgen/ui/Paint.h"

namespace assetgen::world {

using paint::Rgba;

// Calls fn(dx) for the three copies (dx = -w, 0, w) that can touch [0, w).
void wrapped(double w, const std::function<void(double dx)>& fn);

void sky(cairo_t* cr, double w, double h, const Rgba& top, const Rgba& mid, const Rgba& low, double horizon);
void stars(cairo_t* cr, double w, double h, int count, uint64_t seed);
void glow(cairo_t* cr, double x, double y, double r, const Rgba& c);
void clouds(cairo_t* cr, double w, double y0, double y1, int count, const Rgba& c, uint64_t seed);
// A periodic ridge line filled down to `bottom`. `rough` adds small jags.
void ridge(cairo_t* cr, double w, double bottom, double base, double amp, int waves, double rough,
           const Rgba& top, const Rgba& low, uint64_t seed, bool snow = false);
void fog(cairo_t* cr, double w, double y, double h, const Rgba& c);

// Single props with the base (ground contact) at (x, y).
void pine(cairo_t* cr, double x, double y, double h, const Rgba& c);
void roundTree(cairo_t* cr, double x, double y, double h, const Rgba& trunk, const Rgba& leaves);
void peachTree(cairo_t* cr, double x, double y, double h, const Rgba& trunk, const Rgba& bloom,
               uint64_t seed);
void pagoda(cairo_t* cr, double x, double y, double h, const Rgba& c, const Rgba& light, int floors);
void pillar(cairo_t* cr, double x, double y, double w, double h, const Rgba& c, const Rgba& edge);
void wall(cairo_t* cr, double x0, double x1, double y, double h, const Rgba& c, const Rgba& edge);
void lantern(cairo_t* cr, double x, double y, double s);
void grassBlades(cairo_t* cr, double w, double y, double h, const Rgba& c, int count, uint64_t seed);
void statue(cairo_t* cr, double x, double y, double h, const Rgba& c, const Rgba& edge);

}  // namespace assetgen::world
