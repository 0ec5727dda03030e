/*
 * Turns a list of named pictures into one texture and a plist describing where each frame lies on
 * it. Every frame is trimmed, compared with the pictures already kept, and either shares an
 * existing place or adds a new rectangle for the packer. The packed rectangles then drive both the
 * drawing of the page and the text of the plist, so the index lists built in the first loop must
 * stay in step.
 */
#include "tools/assetgen/common/Sheet.h"

#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>

#include "tools/assetgen/common/Packer.h"
#include "tools/assetgen/common/Trim.h"

namespace assetgen {

namespace {
// Clear pixels kept around a frame's art: linear filtering at its edge then
// reads clear texels, as it did in the full cell.
constexpr int kTrimBorder = 1;

// Works byte by byte, so UTF-8 names pass through unchanged, while the markup characters would
// otherwise break the plist.
std::string xmlEscape(const std::string& in) {
    std::string out;
    for (char c : in) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}
}  // namespace

void writePicture(const Context& ctx, const std::string& rel, const Surface& s) {
    ctx.writeFile(rel, s.encodePng());
}

void writeSpriteSheet(const Context& ctx, const std::string& plistRel,
                      const std::vector<SheetFrame>& frames) {
    // Each frame keeps only its box of non-clear pixels plus a clear border;
    // frames whose kept pixels are the same share one place on the sheet.
    std::vector<PixelBox> boxes;
    // kept and rects run in parallel, one entry per distinct picture, while boxes and place have
    // one entry per frame.
    std::vector<Surface> kept;
    std::vector<size_t> place;  // frame -> index into kept
    std::vector<PackRect> rects;
    std::set<std::string> seen;
    for (auto& f : frames) {
        // Names become dictionary keys in the plist, where a repeated key would hide a frame.
        if (!seen.insert(f.name).second) throw std::runtime_error(plistRel + ": duplicate frame " + f.name);
        const PixelBox b = opaqueBox(f.picture, kTrimBorder, true);
        Surface pic = cropTo(f.picture, b);
        // Starts one past the end, which means "not found"; the search replaces it with the index
        // of the first identical picture.
        size_t at = kept.size();
        for (size_t k = 0; k < kept.size(); ++k)
            if (samePixels(kept[k], pic)) {
                at = k;
                break;
            }
        if (at == kept.size()) {
            kept.push_back(pic);
            rects.push_back({b.w, b.h});
        }
        boxes.push_back(b);
        place.push_back(at);
    }
    auto pages = packTight(rects, 4096, 2);
    // An empty frame list ends here too, because the packer then returns no page at all.
    if (pages.size() != 1) throw std::runtime_error(plistRel + ": frames do not fit one texture");
    const std::filesystem::path plist(plistRel);
    const std::string tex = plist.stem().string() + ".png";
    const std::string texRel = (plist.parent_path() / tex).string();
    Surface page(pages[0].w, pages[0].h);
    {
        // The inner block ends the drawing context before the page is encoded.
        Cairo cr(page);
        for (size_t i = 0; i < kept.size(); ++i) {
            cairo_set_source_surface(cr, kept[i].get(), rects[i].x, rects[i].y);
            cairo_paint(cr);
        }
    }
    ctx.writeFile(texRel, page.encodePng());
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (size_t i = 0; i < frames.size(); ++i) {
        // Frames that share a place get the same sheet rectangle but keep their own box, offset
        // and cell size.
        const auto& r = rects[place[i]];
        const PixelBox& b = boxes[i];
        // For a 10 by 8 cell and a 4 by 6 box at (2, 0), the offset is 2 + (4 - 10) / 2 = -1
        // across and (8 - 6) / 2 - 0 = 1 up.
        const int sw = frames[i].picture.width(), sh = frames[i].picture.height();
        // Centre of the kept box less the centre of the cell, y up; whole
        // pixels because the box has the cell's parity.
        const int ox = b.x + (b.w - sw) / 2, oy = (sh - b.h) / 2 - b.y;
        o << "    <key>" << xmlEscape(frames[i].name) << "</key>\n    <dict>\n"
          << "      <key>frame</key><string>{{" << r.x << "," << r.y << "},{" << r.w << "," << r.h
          << "}}</string>\n"
          << "      <key>offset</key><string>{" << ox << "," << oy << "}</string>\n"
          << "      <key>rotated</key><false/>\n"
          << "      <key>sourceColorRect</key><string>{{" << b.x << "," << b.y << "},{" << b.w << "," << b.h
          << "}}</string>\n"
          << "      <key>sourceSize</key><string>{" << sw << "," << sh << "}</string>\n    </dict>\n";
    }
    o << "  </dict>\n  <key>metadata</key>\n  <dict>\n    <key>format</key><integer>2</integer>\n"
      << "    <key>textureFileName</key><string>" << xmlEscape(tex) << "</string>\n"
      << "    <key>size</key><string>{" << pages[0].w << "," << pages[0].h
      << "}</string>\n  </dict>\n</dict>\n</plist>\n";
    const std::string xml = o.str();
    ctx.writeFile(plistRel, xml);
}

}  // namespace assetgen
