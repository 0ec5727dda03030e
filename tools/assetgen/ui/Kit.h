#pragma once
// Widget painters shared by the interface generators.
#include <string>

#include "tools/assetgen/ui/Paint.h"

namespace assetgen::ui {

namespace style {
paint::ButtonStyle orange();
paint::ButtonStyle green();
paint::ButtonStyle blue();
paint::ButtonStyle red();
paint::ButtonStyle purple();
paint::ButtonStyle grey();
paint::ButtonStyle wood();
}  // namespace style

void saveButton(const Context& ctx, const std::string& rel, int w, int h, paint::ButtonStyle st,
                const std::string& caption, int icon = -1);
void saveRoundButton(const Context& ctx, const std::string& rel, int size, paint::ButtonStyle st,
                     paint::Icon icon);
void saveIcon(const Context& ctx, const std::string& rel, int size, paint::Icon icon);
// Paper board; a ribbon with the title when title is not empty.
void drawBoard(paint::Canvas& c, const std::string& title);
void saveBoard(const Context& ctx, const std::string& rel, int w, int h, const std::string& title);
// Display title text filling the picture.
void drawTitle(paint::Canvas& c, const std::string& text, const paint::Rgba& top, const paint::Rgba& bottom,
               const paint::Rgba& outline);
void saveTitle(const Context& ctx, const std::string& rel, int w, int h, const std::string& text,
               const paint::Rgba& top, const paint::Rgba& bottom, const paint::Rgba& outline);
// A ribbon banner across (x, y, w, h).
void ribbon(cairo_t* cr, double x, double y, double w, double h, const paint::Rgba& c);
// Four-point sparkle.
void drawTwinkle(cairo_t* cr, double cx, double cy, double r);
// Greys a canvas in place (locked / off looks).
void greyOut(paint::Canvas& c, double keep);

}  // namespace assetgen::ui
