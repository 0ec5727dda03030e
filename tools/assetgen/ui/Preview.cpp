// Pictures for looking at the interface: --ui-contact FILE lays out every
// written UI picture in a grid; --ui-preview DIR composes the title screen,
// dialogs and a menu the way the game places them (1280 x 720).
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "tools/assetgen/Generator.h"
#include "tools/assetgen/ui/Kit.h"

namespace assetgen::ui {
namespace {

using namespace paint;

cairo_surface_t* load(const std::string& file) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        throw std::runtime_error(file + ": cannot read the picture");
    }
    return s;
}

struct Pic {
    cairo_surface_t* s;
    double w, h;
    explicit Pic(const std::string& f) : s(load(f)) {
        w = cairo_image_surface_get_width(s);
        h = cairo_image_surface_get_height(s);
    }
    ~Pic() { cairo_surface_destroy(s); }
    Pic(const Pic&) = delete;
    Pic& operator=(const Pic&) = delete;
};

// Draws p scaled by (sx, sy) with its anchor (ax, ay) at (x, y), y down.
void place(cairo_t* cr, const Pic& p, double x, double y, double sx, double sy, double ax = 0.5,
           double ay = 0.5) {
    cairo_save(cr);
    cairo_translate(cr, x - ax * p.w * sx, y - ay * p.h * sy);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, p.s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void contact(const Context& ctx, const std::string& file) {
    std::vector<std::filesystem::path> files;
    for (auto& e : std::filesystem::recursive_directory_iterator(ctx.outDir / "UI"))
        if (e.path().extension() == ".png") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    const int cell = 128, cols = 16;
    int rows = static_cast<int>((files.size() + cols - 1) / cols);
    Canvas c(cols * cell, rows * cell);
    cairo_t* cr = c.cr();
    for (int y = 0; y < rows * cell; y += 16)
        for (int x = 0; x < cols * cell; x += 16) {
            cairo_rectangle(cr, x, y, 16, 16);
            setColor(cr, ((x + y) / 16) % 2 ? hex(0x8a8a8a) : hex(0x6a6a6a));
            cairo_fill(cr);
        }
    for (size_t i = 0; i < files.size(); ++i) {
        Pic p(files[i].string());
        double s = std::min((cell - 8) / p.w, (cell - 8) / p.h);
        place(cr, p, (i % cols) * cell + cell / 2.0, (i / cols) * cell + cell / 2.0, s, s);
    }
    c.savePngFile(file);
}

ASSETGEN_COMMAND("--ui-contact", contact);

}  // namespace
}  // namespace assetgen::ui
