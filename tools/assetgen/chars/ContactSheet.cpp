// Contact sheets: every skeleton of the catalogue drawn in its setup pose and
// half-way through its most telling animation, so a person can judge the look.
//   --contact-sheet FILE          everything, small cells
//   --contact-group GROUP=FILE    one group (hero, enemy, boss, projectile,
//                                 mount, menu, effect, object), large cells
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/assetgen/chars/Catalog.h"

namespace assetgen {

namespace {

// Draws each attached part once, at the density its largest use needs. A part 60 wide attached at
// width 90 and shown at 0.5 pixels per unit gets 0.75 pixels per part unit. Parts that no skin
// attaches are left out, and an entry naming an unregistered part throws from at().
std::map<std::string, Surface> renderPictures(const Skeleton& s, double pxPerUnit) {
    std::map<std::string, double> k;
    for (auto& sk : s.skins)
        for (auto& [si, a] : sk.entries) {
            const Part& p = s.parts.at(a.path);
            k[a.path] = std::max(k[a.path], pxPerUnit * std::max(a.width / p.w, a.height / p.h));
        }
    std::map<std::string, Surface> out;
    // The floor keeps the density above zero when an attachment has no size.
    for (auto& [path, v] : k) out[path] = renderPart(s.parts.at(path), std::max(v, 0.01));
    return out;
}

Box unite(Box a, const Box& b) {
    if (b.empty()) return a;
    a.minX = std::min(a.minX, b.minX);
    a.minY = std::min(a.minY, b.minY);
    a.maxX = std::max(a.maxX, b.maxX);
    a.maxY = std::max(a.maxY, b.maxY);
    return a;
}

void drawCell(cairo_t* cr, double x, double y, double w, double h, const std::string& label, bool dark) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    if (dark) {
        cairo_pattern_add_color_stop_rgb(g, 0, 0.16, 0.18, 0.26);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.08, 0.09, 0.14);
    } else {
        cairo_pattern_add_color_stop_rgb(g, 0, 0.80, 0.90, 0.98);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.96, 0.93, 0.84);
    }
    // The one-pixel inset lets the sheet's grey background show between cells as grid lines.
    cairo_rectangle(cr, x + 1, y + 1, w - 2, h - 2);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, std::max(9.0, w / 17));
    cairo_move_to(cr, x + 5, y + h - 6);
    cairo_set_source_rgb(cr, dark ? 0.85 : 0.15, dark ? 0.85 : 0.15, dark ? 0.9 : 0.2);
    cairo_show_text(cr, label.c_str());
}

// perRow counts products, and each takes two cells, setup pose left and action right, so the sheet
// is perRow * 2 cells wide. Rows round up: 13 products at 6 per row need (13 + 5) / 6 = 3.
void writeSheet(const std::string& file, const std::vector<const Product*>& items, int perRow, double cell) {
    if (items.empty()) throw std::runtime_error(file + ": nothing to draw");
    const int rows = int((items.size() + size_t(perRow) - 1) / size_t(perRow));
    Surface sheet(int(perRow * 2 * cell), int(rows * cell));
    Cairo cr(sheet);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.34);
    cairo_paint(cr);
    for (size_t i = 0; i < items.size(); ++i) {
        const Product& p = *items[i];
        const Skeleton s = p.build();
        const std::string skin = p.sheetSkin.empty() ? "default" : p.sheetSkin;
        const Animation* anim = s.findAnimation(p.action);
        // The setup cell uses the default skin even when the action cell shows sheetSkin. Without
        // a matching animation the right-hand cell falls back to time 0.
        const PoseState setup = evaluate(s, "default", nullptr, 0);
        const PoseState mid = evaluate(s, skin, anim, anim ? anim->duration() * p.actionAt : 0);
        const Box b0 = bounds(s, setup), b1 = bounds(s, mid);
        Box box = unite(b0, b1);
        // Gives a pose with nothing visible a small frame around the origin, so the centring below
        // has real numbers to work with.
        if (box.empty()) box = {-1, -1, 1, 1};
        // Things that travel far (the dragons) are framed pose by pose.
        const bool apart = box.width() > 1.8 * std::max(b0.width(), b1.width());
        // Fits a box into 84% of the cell's width and 78% of its height, whichever is tighter. The
        // rest is margin and room for the label, and the tiny minimum prevents a division by zero.
        auto fit = [&](const Box& b) {
            return std::min((cell * 0.84) / std::max(b.width(), 1e-6),
                            (cell * 0.78) / std::max(b.height(), 1e-6));
        };
        const double kAll = fit(box);
        const bool dark = p.group == "effect" || p.group == "projectile";
        const std::string name = std::filesystem::path(p.stem).filename().string();
        for (int c = 0; c < 2; ++c) {
            // Normally both cells share one frame and scale, so the two poses can be compared in
            // size. Two poses 100 wide whose union is 190 wide exceed the limit of 180, and each
            // then gets its own frame.
            const Box frame = apart ? (c == 0 ? b0 : b1) : box;
            const double k = apart ? fit(frame) : kAll;
            const auto pics = renderPictures(s, k);
            const double x0 = (double(i % size_t(perRow)) * 2 + c) * cell,
                         y0 = double(i / size_t(perRow)) * cell;
            drawCell(cr, x0, y0, cell, cell,
                     c == 0 ? name : p.action + (skin != "default" ? " / " + skin : ""), dark);
            // Skeleton y points up and picture y down, hence the negative d. The frame's middle
            // lands on the cell's middle, and its lowest point 86% of the way down. At the full
            // 78% height the top is then 8% below the cell's upper edge.
            Affine view;
            view.a = k;
            view.d = -k;
            view.tx = x0 + cell / 2 - k * (frame.minX + frame.maxX) / 2;
            view.ty = y0 + cell * 0.86 + k * frame.minY;
            // ground line through the origin
            cairo_move_to(cr, x0 + 6, view.ty);
            cairo_line_to(cr, x0 + cell - 6, view.ty);
            cairo_set_source_rgba(cr, 0.3, 0.25, 0.2, 0.35);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            cairo_save(cr);
            // The clip keeps long glows and blades out of the neighbouring cells, and the restore
            // lifts it before the next cell.
            cairo_rectangle(cr, x0 + 1, y0 + 1, cell - 2, cell - 2);
            cairo_clip(cr);
            drawPose(cr, s, c == 0 ? setup : mid, pics, view);
            cairo_restore(cr);
        }
    }
    cairo_surface_flush(sheet.get());
    std::filesystem::path out(file);
    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path());
    if (cairo_surface_write_to_png(sheet.get(), file.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(file + ": cannot write the contact sheet");
}

void contactSheet(const Context&, const std::string& file) {
    std::vector<const Product*> all;
    // This list sets the order on the sheet. A product whose group is missing from it would be
    // left out without an error.
    for (const std::string g : {"hero", "mount", "menu", "enemy", "boss", "projectile", "object", "effect"})
        for (auto& p : products())
            if (p.group == g) all.push_back(&p);
    writeSheet(file, all, 6, 180);
}

void contactGroup(const Context&, const std::string& value) {
    // Splits at the first equals sign, so the file name may contain more of them.
    const auto eq = value.find('=');
    if (eq == std::string::npos) throw std::runtime_error("--contact-group wants GROUP=FILE, got " + value);
    const std::string group = value.substr(0, eq);
    std::vector<const Product*> items;
    for (auto& p : products())
        if (p.group == group) items.push_back(&p);
    if (items.empty()) throw std::runtime_error("--contact-group: no group " + group);
    writeSheet(value.substr(eq + 1), items, 3, 300);
}

}  // namespace

ASSETGEN_COMMAND("--contact-sheet", contactSheet);
ASSETGEN_COMMAND("--contact-group", contactGroup);

}  // namespace assetgen
