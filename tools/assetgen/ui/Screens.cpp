// Full pictures: title screen pieces, story, loading doors, tutorial, the
// stage map, the main-menu background and the shop packs.
#include <cmath>
#include <string>

#include "tools/assetgen/Generator.h"
#include "tools/assetgen/ui/HeroArt.h"
#include "tools/assetgen/ui/Kit.h"
#include "tools/assetgen/ui/Layouts.h"
#include "tools/assetgen/world/Scenery.h"

namespace assetgen::ui {
namespace {

using namespace paint;
namespace w = world;

// Paints back to front, so each layer covers the one before it. The glow has to precede the clouds
// and ridges that overlap it. Clouds take seed, the far ridge seed + 1 and the near ridge seed +
// 2, so callers that pass consecutive seeds still give each layer a different seed from picture to
// picture.
void mountainVista(cairo_t* cr, double W, double H, uint64_t seed, bool dusk) {
    if (dusk)
        w::sky(cr, W, H, hex(0x2a1a4a), hex(0xc05a6a), hex(0xffc080), H * 0.7);
    else
        w::sky(cr, W, H, hex(0x2a70d0), hex(0x80c8f0), hex(0xe0f4fa), H * 0.7);
    w::glow(cr, W * 0.7, H * 0.5, H * 0.45, dusk ? Rgba{1, 0.8, 0.5, 0.7} : Rgba{1, 1, 0.85, 0.6});
    w::clouds(cr, W, H * 0.1, H * 0.4, 6, dusk ? hex(0xffd0c0, 0.8) : hex(0xffffff, 0.85), seed);
    w::ridge(cr, W, H, H * 0.66, H * 0.32, 2, 12, dusk ? hex(0x6a4a7a) : hex(0x8aa6d0),
             dusk ? hex(0x8a6a8a) : hex(0xb6cce6), seed + 1, true);
    // The fog goes between the two ridges: it veils the far one, while the near one is painted
    // over it and stays crisp.
    w::fog(cr, W, H * 0.6, H * 0.15, {1, 1, 1, 0.4});
    w::ridge(cr, W, H, H * 0.82, H * 0.16, 3, 6, dusk ? hex(0x3a2a4a) : hex(0x3e7a50),
             dusk ? hex(0x2a1a30) : hex(0x2a5a3a), seed + 2);
}

// The plate runs from 0.83 H to 0.95 H, and the text sits on its middle line, 0.89 H. The size is
// fixed at 0.05 H and is not fitted, so a caption must be short enough for the plate, 1024 px on a
// 1280 px canvas. Call it after the rest of the scene, because the plate is meant to lie on top.
void caption(cairo_t* cr, double W, double H, const std::string& s) {
    roundRect(cr, W * 0.1, H * 0.83, W * 0.8, H * 0.12, H * 0.04);
    setColor(cr, {0.05, 0.03, 0.02, 0.7});
    cairo_fill(cr);
    TextStyle t;
    t.family = "DejaVu Serif";
    t.size = H * 0.05;
    t.top = hex(0xfff6e0);
    t.bottom = hex(0xffd890);
    t.outline = hex(0x2a1000);
    t.outlineWidth = 4;
    text(cr, s, W / 2, H * 0.89, t);
}

// Every measure is a fraction of the canvas size, so the logo scales with whatever canvas it gets.
// It paints no background of its own, which lets intro() both save it alone and lay it over the
// splash picture.
void logo(Canvas& c) {
    cairo_t* cr = c.cr();
    double W = c.width(), H = c.height();
    // brush stroke behind the name
    cairo_move_to(cr, W * 0.04, H * 0.5);
    // The upper edge runs from the left tip to the right tip, and the next curve returns along the
    // lower edge to the same starting point, giving a closed lens shape.
    cairo_curve_to(cr, W * 0.3, H * 0.18, W * 0.7, H * 0.2, W * 0.97, H * 0.38);
    cairo_curve_to(cr, W * 0.8, H * 0.62, W * 0.4, H * 0.75, W * 0.04, H * 0.5);
    cairo_close_path(cr);
    fillVertical(cr, 0, H, hex(0xd02a1a, 0.95), hex(0x7a0a04, 0.95));
    // fillVertical keeps the path, so it is dropped here before the text is drawn.
    cairo_new_path(cr);
    TextStyle t;
    t.family = "DejaVu Serif";
    t.bold = true;
    t.size = H * 0.42;
    t.top = hex(0xfffbd0);
    t.bottom = hex(0xf0a010);
    t.outline = hex(0x3a1000);
    t.outlineWidth = H * 0.05;
    t.shadow = H * 0.03;
    // The size set above is only the upper limit; fitSize lowers it if the name would be wider
    // than 0.92 W. The outline and shadow come from H and do not shrink with it.
    t.size = fitSize(cr, "PEAKRIDER", W * 0.92, t);
    text(cr, "PEAKRIDER", W / 2, H * 0.44, t);
    // Copied after the fitting, so the tagline inherits the bold face and outline colour and
    // replaces the rest. Its size is a plain fraction of H and is not fitted.
    TextStyle s = t;
    s.family = "DejaVu Sans";
    s.size = H * 0.1;
    s.top = hex(0xffffff);
    s.bottom = hex(0xffe0b0);
    s.outlineWidth = H * 0.025;
    s.shadow = 0;
    text(cr, "LEGEND OF THE FIVE HEROES", W / 2, H * 0.82, s);
}

// Each picture gets a canvas in its own scope, so line widths, dashes and leftover paths cannot
// leak from one to the next.
void intro(const Context& ctx) {
    const std::string d = "UI/UI_intro/";
    {
        Canvas c(1280, 720);
        mountainVista(c.cr(), 1280, 720, 501, false);
        w::grassBlades(c.cr(), 1280, 720, 80, hex(0x2a6a2a), 200, 502);
        // JPEG drops the alpha channel, so it suits only a picture that fills its whole canvas;
        // the figures and the logo are saved as PNG.
        c.saveJpeg(ctx, d + "background.jpg", 90);
    }
    {
        // The five heroes in a group, drawn into the left-half slot.
        Canvas c(800, 900);
        cairo_t* cr = c.cr();
        const double xs[] = {400, 180, 620, 290, 520};
        const double ys[] = {890, 840, 840, 720, 720};
        const double hs[] = {660, 560, 560, 540, 540};
        const int order[] = {3, 4, 1, 2, 0};  // back row first
        // The three tables are indexed by hero number, not by drawing order. The first pass takes
        // k = 3 and so uses 290, 720 and 540; hero 0 comes last and overlaps the others.
        for (int k : order) drawHeroFigure(cr, k, xs[k], ys[k], hs[k]);
        c.savePng(ctx, d + "character_startmenu.png");
    }
    {
        Canvas c(kLogoWidth, kLogoHeight);
        logo(c);
        c.savePng(ctx, d + "gamename.png");
    }
    {
        Canvas c(1280, 720);
        cairo_t* cr = c.cr();
        mountainVista(cr, 1280, 720, 901, true);
        // logo() sizes itself from its canvas, so it is drawn on a separate one and then
        // composited, centred across the 1280 px width with its top at y = 150.
        Canvas l(kLogoWidth, kLogoHeight);
        logo(l);
        cairo_set_source_surface(cr, l.surface(), (1280 - kLogoWidth) / 2.0, 150);
        cairo_paint(cr);
        c.savePng(ctx, "splash.png");
    }
    saveButton(ctx, d + "btn_play.png", 384, 144, style::green(), "PLAY", static_cast<int>(Icon::Play));
    saveButton(ctx, d + "intro_story/btn_skip.png", 220, 80, style::grey(), "SKIP",
               static_cast<int>(Icon::Next));

    const char* captions[5] = {"Peace reigned over the mountain villages...",
                               "...until a dark army marched from the north.",
                               "Five heroes answered the call.", "On the wings of the great eagle they flew.",
                               "Now their journey begins!"};
    // The index i picks the caption, the scenery seed and the branch below, so reordering the
    // captions means reordering the branches too. File names count from one: i = 0 writes
    // scene_1.png.
    for (int i = 0; i < 5; ++i) {
        Canvas c(1280, 720);
        cairo_t* cr = c.cr();
        mountainVista(cr, 1280, 720, 600 + static_cast<uint64_t>(i), i == 1 || i == 4);
        if (i == 0) {
            for (int k = 0; k < 4; ++k)
                w::pagoda(cr, 200 + k * 260, 640, 180, hex(0x6a3a2a), hex(0xffd080), 2);
        } else if (i == 1) {
            // A translucent dark red wash over the whole picture. It comes before the soldiers so
            // that it tints only the landscape and not their silhouettes.
            cairo_rectangle(cr, 0, 0, 1280, 720);
            setColor(cr, {0.2, 0, 0.05, 0.35});
            cairo_fill(cr);
            // ranks of helmeted soldiers with spears and torches
            for (int k = 0; k < 14; ++k) {
                // Fourteen figures stand at x = 80 to 1250, with y cycling through 575, 561 and
                // 547 so the line looks uneven. The lowest spear end, at 579, stays above the
                // caption plate, which starts at about 598.
                double x = 80 + k * 90, y = 575 - (k % 3) * 14;
                Rgba ink = hex(0x1a0a10);
                cairo_move_to(cr, x - 26, y);
                cairo_line_to(cr, x - 18, y - 70);
                cairo_line_to(cr, x + 18, y - 70);
                cairo_line_to(cr, x + 26, y);
                cairo_close_path(cr);
                // Set again for every soldier, because the eyes leave red as the source colour.
                // Body, head, helmet and spear all rely on this one call.
                setColor(cr, ink);
                cairo_fill(cr);
                cairo_arc(cr, x, y - 86, 17, 0, 2 * M_PI);
                cairo_fill(cr);
                cairo_move_to(cr, x - 22, y - 92);
                cairo_line_to(cr, x, y - 124);
                cairo_line_to(cr, x + 22, y - 92);
                cairo_close_path(cr);
                cairo_fill(cr);
                cairo_move_to(cr, x + 30, y + 4);
                cairo_line_to(cr, x + 30, y - 150);
                cairo_set_line_width(cr, 4);
                cairo_stroke(cr);
                cairo_move_to(cr, x + 24, y - 150);
                cairo_line_to(cr, x + 30, y - 172);
                cairo_line_to(cr, x + 36, y - 150);
                cairo_close_path(cr);
                cairo_fill(cr);
                // Only odd-numbered soldiers get a torch, centred 6 px above the spear tip.
                if (k % 2) w::glow(cr, x + 30, y - 178, 24, {1, 0.35, 0.1, 0.85});
                // e is -1 and then 1, which mirrors the eyes around x. They are drawn last so that
                // the dark head does not hide them.
                for (int e = -1; e <= 1; e += 2) {
                    cairo_arc(cr, x + e * 6, y - 86, 3, 0, 2 * M_PI);
                    setColor(cr, hex(0xff3020));
                    cairo_fill(cr);
                }
            }
        } else if (i == 2) {
            for (int k = 0; k < 5; ++k) drawHeroFigure(cr, k, 240 + k * 200, 680, 380);
        } else if (i == 3) {
            // speed streaks, then the eagle with the five heroes on its back
            Rng rng(77);
            for (int k = 0; k < 18; ++k) {
                // The draws happen in the order y, x, l. Swapping the declarations would hand the
                // same random values to different variables and change the picture. A streak may
                // reach x = 1420, where the canvas edge cuts it off.
                double y = rng.uniform(120, 560), x = rng.uniform(0, 1100), l = rng.uniform(120, 320);
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x + l, y);
                setColor(cr, {1, 1, 1, 0.45});
                cairo_set_line_width(cr, 4);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_stroke(cr);
            }
            const double s = 660, cx = 640, cy = 400;
            // icon() takes the top left corner of its box, so half the size is subtracted to
            // centre the bird on (cx, cy).
            icon(cr, Icon::Bird, cx - s / 2, cy - s / 2, s);
            // riders standing along the top of the wings, clear of the head
            const double xs[5] = {-210, -140, -70, 70, 140};
            for (int k = 0; k < 5; ++k) {
                double dx = std::fabs(xs[k]);
                // Treats the top of the wing as a straight line that rises by 0.24 s over 0.43 s,
                // starting 0.06 s from the centre. Using the absolute distance makes both wings
                // alike. With s = 660, a rider 70 px out gets an edge of about 343, and one 210 px
                // out about 265, so outer riders stand higher. The 22 added below lowers them
                // slightly past the edge.
                double edge = cy - 0.06 * s - (dx - 0.06 * s) / (0.43 * s) * 0.24 * s;
                drawHeroFigure(cr, k, cx + xs[k], edge + 22, 110);
            }
        } else {
            // The group spans x = 200 to 680, leaving the right side free for the title centred at
            // 900.
            for (int k = 0; k < 5; ++k) drawHeroFigure(cr, k, 200 + k * 120, 690, 260);
            TextStyle t;
            t.size = 90;
            t.top = hex(0xfffbd0);
            t.bottom = hex(0xf0a010);
            t.outline = hex(0x3a1000);
            t.outlineWidth = 10;
            text(cr, "PEAKRIDER", 900, 300, t);
        }
        // Drawn after every branch, so the plate covers whatever reaches into the lower part of
        // the scene.
        caption(cr, 1280, 720, captions[i]);
        c.savePng(ctx, d + "intro_story/scene_" + std::to_string(i + 1) + ".png");
    }
}

void loading(const Context& ctx) {
    const std::string d = "UI/Loading/";
    {
        // The left door; the right one is this picture mirrored.
        const int W = 640, H = 720;
        Canvas c(W, H);
        cairo_t* cr = c.cr();
        cairo_rectangle(cr, 0, 0, W, H);
        fillVertical(cr, 0, H, hex(0xb02a1a), hex(0x6a1208));
        cairo_new_path(cr);
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 2; ++k) {
                // Two by two frames with corners at x = 60 and 330, y = 60 and 390.
                roundRect(cr, 60 + k * 270, 60 + r * 330, 230, 290, 16);
                strokeKeep(cr, hex(0xf0c060), 8);
                // strokeKeep leaves the frame in the path; without this the last one would still
                // be there when the studs are filled.
                cairo_new_path(cr);
            }
        Rng rng(9);
        // Studs fall in columns x = 30, 320 and 610: the outer margin, the gap between the frames,
        // and the space before the edge strip. The limit W - 20 admits 610 as the last column.
        for (int y = 30; y < H; y += 60)
            for (int x = 30; x < W - 20; x += 290) {
                cairo_arc(cr, x, y, 9, 0, 2 * M_PI);
                // The gradient centre is shifted up and left of the stud's centre, which puts the
                // highlight there and makes the stud look round.
                fillRadial(cr, x - 3, y - 3, 10, hex(0xfff0a0), hex(0xa07010));
                cairo_new_path(cr);
            }
        // This dark strip is on the right, the edge that meets the mirrored door.
        cairo_rectangle(cr, W - 18, 0, 18, H);
        fillVertical(cr, 0, H, hex(0x5a1008), hex(0x3a0804));
        cairo_new_path(cr);
        cairo_arc(cr, W - 60, H / 2.0, 34, 0, 2 * M_PI);
        strokeKeep(cr, hex(0xf0c060), 10);
        cairo_new_path(cr);
        // The knob follows the ring so that it covers the ring's top, where the ring appears to
        // hang from it.
        cairo_arc(cr, W - 60, H / 2.0 - 40, 20, 0, 2 * M_PI);
        fillRadial(cr, W - 64, H / 2.0 - 44, 22, hex(0xfff0a0), hex(0xa07010));
        cairo_new_path(cr);
        c.savePng(ctx, d + "door.png");
    }
    saveTitle(ctx, d + "text_loading.png", 420, 110, "LOADING...", hex(0xffffff), hex(0xffe0a0),
              hex(0x4a1000));
    {
        Canvas c(704, 64);
        cairo_t* cr = c.cr();
        // The path is inset by 2 px because half of the 4 px outline lies outside it. A radius of
        // 30 is half the height of 60, which makes the ends semicircles; the bar below does the
        // same with 18 and 36. Centred in this frame, the bar leaves 14 px at each end and 13 px
        // above and below.
        roundRect(cr, 2, 2, 700, 60, 30);
        fillVertical(cr, 0, 64, hex(0x3a2010), hex(0x1a0c04));
        strokeKeep(cr, hex(0xf0c060), 4);
        c.savePng(ctx, d + "board_time.png");
        Canvas f(676, 38);
        roundRect(f.cr(), 1, 1, 674, 36, 18);
        fillVertical(f.cr(), 0, 38, hex(0xfff07a), hex(0xe0780a));
        // Needed before the shine: the kept bar path would otherwise be filled with translucent
        // white as well.
        cairo_new_path(f.cr());
        roundRect(f.cr(), 12, 5, 652, 10, 5);
        setColor(f.cr(), {1, 1, 1, 0.4});
        cairo_fill(f.cr());
        f.savePng(ctx, d + "time.png");
    }
}

// Each card is built in layers: board, little screen, hero, controls, pointing hand, caption. The
// index i selects both the text and the hint, so the two must stay in step; files are numbered
// from one.
void tutorial(const Context& ctx) {
    const char* texts[4] = {"TAP THE LEFT SIDE TO JUMP", "TAP TO ATTACK", "USE YOUR SKILLS",
                            "CALL THE EAGLE"};
    for (int i = 0; i < 4; ++i) {
        const int W = 800, H = 600;
        Canvas c(W, H);
        cairo_t* cr = c.cr();
        paperBoard(cr, 0, 0, W, H, 36);
        // a little screen
        roundRect(cr, 80, 70, 640, 360, 18);
        fillVertical(cr, 70, 430, hex(0x8ad0f8), hex(0xd8f0fa));
        strokeKeep(cr, hex(0x3a2a1a), 6);
        cairo_new_path(cr);
        cairo_rectangle(cr, 86, 360, 628, 64);
        setColor(cr, hex(0x6cc24a));
        cairo_fill(cr);
        // 360 is the top of the green strip, so the hero is placed at ground level unless the jump
        // card moves him.
        double hx = 260, hy = 360;
        if (i == 0) {
            // Highlights the screen from its left edge to x = 400, the middle of the card.
            cairo_rectangle(cr, 86, 76, 314, 348);
            setColor(cr, {1, 1, 0.6, 0.35});
            cairo_fill(cr);
            cairo_move_to(cr, 200, 360);
            // The arc starts and ends on the ground and peaks halfway, at (280, 210): 0.25 * 360 +
            // 0.75 * 160 = 210.
            cairo_curve_to(cr, 240, 160, 320, 160, 360, 360);
            setColor(cr, {1, 1, 1, 0.9});
            const double dash[] = {14, 10};
            cairo_set_dash(cr, dash, 2, 0);
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
            // A dash pattern stays in the context until it is changed, so it is cleared before the
            // later outlines.
            cairo_set_dash(cr, nullptr, 0, 0);
            // Lifts the hero 120 px off the ground, close to the top of the dashed arc.
            hy = 240;
        }
        drawHeroFigure(cr, 0, hx, hy, 150);
        // (x, y) is the touch point: the pale circle is centred on it and the finger and palm
        // extend below. It is called after the control it points at, so that the hand lies on top.
        auto hand = [&](double x, double y) {
            cairo_arc(cr, x, y, 30, 0, 2 * M_PI);
            setColor(cr, {1, 1, 1, 0.5});
            cairo_fill(cr);
            roundRect(cr, x - 10, y - 6, 20, 60, 10);
            roundRect(cr, x - 22, y + 30, 46, 50, 16);
            // The finger and palm overlap from y + 30 to y + 54. The winding rule fills that
            // overlap, where the even-odd rule would cut a hole.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            fillVertical(cr, y, y + 80, hex(0xffe0c0), hex(0xe0a878));
            strokeKeep(cr, hex(0x5a2a10), 3);
            cairo_new_path(cr);
        };
        if (i == 0) hand(240, 300);
        if (i == 1) {
            cairo_arc(cr, 640, 350, 52, 0, 2 * M_PI);
            fillVertical(cr, 298, 402, hex(0x6a6e78), hex(0x2a2c32));
            strokeKeep(cr, hex(0xf0c060), 6);
            cairo_new_path(cr);
            drawWeapon(cr, 0, 640, 350, 40);
            hand(650, 360);
        }
        if (i == 2) {
            for (int k = 0; k < 3; ++k) {
                // The buttons sit at x = 480, 570 and 660, and the hand below points at the middle
                // one. Symbols are requested as 1 to 3, hence k + 1.
                double x = 480 + k * 90, y = 360;
                cairo_arc(cr, x, y, 38, 0, 2 * M_PI);
                fillVertical(cr, y - 38, y + 38, hex(0x8a6ad0), hex(0x3a2a7a));
                strokeKeep(cr, hex(0xf0c060), 4);
                cairo_new_path(cr);
                drawSkillSymbol(cr, 0, k + 1, x, y, 30);
            }
            hand(570, 370);
        }
        if (i == 3) {
            cairo_arc(cr, 560, 340, 46, 0, 2 * M_PI);
            fillVertical(cr, 294, 386, hex(0x9ae0ff), hex(0x2a70c0));
            strokeKeep(cr, hex(0x0a2050), 4);
            cairo_new_path(cr);
            // The 64 px icon box starts 32 px left of and above the circle's centre at (560, 340).
            icon(cr, Icon::Bird, 528, 308, 64);
            hand(570, 350);
        }
        TextStyle t;
        t.size = 44;
        t.top = hex(0xffffff);
        t.bottom = hex(0xffe6a0);
        t.outline = hex(0x5a2000);
        t.outlineWidth = 8;
        // Caps the caption at 688 px wide, with 44 as the largest size, so a longer text shrinks
        // instead of running over the board's edge.
        t.size = fitSize(cr, texts[i], W * 0.86, t);
        text(cr, texts[i], W / 2.0, 500, t);
        c.savePng(ctx, "UI/UI_tutorial/imgtut" + std::to_string(i + 1) + ".png");
    }
}

void stageSelect(const Context& ctx) {
    const std::string d = "UI/Select_Stage/";
    {
        // The wide painted map: one region per stage, a path joining the
        // buttons in id order.
        Canvas c(kStageMapWidth, kStageMapHeight);
        cairo_t* cr = c.cr();
        const uint32_t land[4][2] = {
            {0x8ad060, 0x4a9a3a}, {0x9a8a9a, 0x5a4a6a}, {0xf0d8a0, 0xd0a0b0}, {0xb0a090, 0x7a6050}};
        // Five edges delimit four regions; region s runs from bounds[s] to bounds[s + 1], so
        // region 2 is 660 px wide. A further region would need an entry here, in land and in
        // names, its own case in the switch, and higher loop limits.
        const double bounds[5] = {0, 1000, 1960, 2620, 3840};
        cairo_rectangle(cr, 0, 0, kStageMapWidth, kStageMapHeight);
        fillVertical(cr, 0, kStageMapHeight, hex(0x5ab0e0), hex(0x2a70b0));
        cairo_new_path(cr);
        // Regions are painted left to right and reach about 40 px past their bounds, so each one
        // overlaps its left neighbour and no water shows at the seam.
        for (int s = 0; s < 4; ++s) {
            double x0 = bounds[s], x1 = bounds[s + 1];
            cairo_move_to(cr, x0 - 40, 90);
            // The coast is a chain of 40 px segments along two added sine waves, at most 28 px
            // from y = 80. The sines use the map's x and not the distance from x0, so neighbouring
            // regions follow the same waves. The next loop walks back along the bottom to complete
            // the outline.
            for (double x = x0; x <= x1 + 40; x += 40)
                cairo_line_to(cr, x, 80 + 18 * std::sin(x * 0.013) + 10 * std::sin(x * 0.041));
            for (double x = x1 + 40; x >= x0 - 40; x -= 40)
                cairo_line_to(cr, x, 670 + 14 * std::sin(x * 0.017));
            cairo_close_path(cr);
            fillVertical(cr, 80, 680, hex(land[s][0]), hex(land[s][1]));
            strokeKeep(cr, shade(hex(land[s][1]), 0.6), 6);
            cairo_new_path(cr);
            // A seed for each region keeps a change in one from moving the scenery of the others.
            Rng rng(700 + static_cast<uint64_t>(s));
            // Sixteen attempts, not sixteen objects: a spot too near a button is dropped and not
            // tried again. In the peach region a placed tree also draws a number for its own seed,
            // so moving a button there can shift the trees that follow.
            for (int k = 0; k < 16; ++k) {
                double x = rng.uniform(x0 + 40, x1 - 40), y = rng.uniform(150, 640);
                bool nearButton = false;
                for (auto& b : kMapButtons)
                    if (std::hypot(b.x - x, b.y - y) < 110) nearButton = true;
                // Keeps 110 px around every button free. A spot 80 px across and 60 px down from
                // one is 100 px away and is skipped.
                if (nearButton) continue;
                switch (s) {
                    case 0:
                        w::pine(cr, x, y, 90, hex(0x2e6a3a));
                        break;
                    case 1:
                        w::statue(cr, x, y, 80, hex(0x5a5a6a), hex(0x7affd8));
                        break;
                    case 2:
                        w::peachTree(cr, x, y, 90, hex(0x5a3422), hex(0xff9ac0), rng.next());
                        break;
                    default:
                        w::pagoda(cr, x, y, 110, hex(0x6a3a2a), hex(0xffd080), 2);
                        break;
                }
            }
            const char* names[4] = {"MOUNTAIN FOREST", "ANCIENT TOMB", "PEACH ISLAND", "FORTRESS CITY"};
            TextStyle t;
            t.size = 46;
            t.outline = hex(0x3a1a04);
            t.outlineWidth = 8;
            t.top = hex(0xffffff);
            t.bottom = hex(0xffe6a0);
            // Ribbon and name follow the scenery, so no tree or building covers them.
            ribbon(cr, (x0 + x1) / 2 - 230, 100, 460, 70, hex(0xd83a2a));
            text(cr, names[s], (x0 + x1) / 2, 133, t);
        }
        // path
        cairo_move_to(cr, kMapButtons[0].x, kMapButtons[0].y);
        // Joins entries 0 to 11, so the table must hold at least twelve. The stops further down
        // are drawn for every entry, so a longer table needs a higher limit here.
        for (int i = 1; i < 12; ++i) {
            const auto& a = kMapButtons[i - 1];
            const auto& b = kMapButtons[i];
            // Both control points lie halfway across, one at each button's height, so the path
            // leaves and arrives horizontally and has no kink at a button. From (100, 400) to
            // (300, 200) they are (200, 400) and (200, 200).
            cairo_curve_to(cr, a.x + (b.x - a.x) * 0.5, a.y, a.x + (b.x - a.x) * 0.5, b.y, b.x, b.y);
        }
        // One path is stroked three times, from wide to narrow: 34 px brown, 24 px sand that
        // leaves a 5 px border on each side, then a dashed centre line. The first two strokes must
        // preserve the path; the last one clears it. Round caps lengthen each 18 px dash by 2.5 px
        // at both ends.
        setColor(cr, hex(0x6a4020));
        cairo_set_line_width(cr, 34);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        setColor(cr, hex(0xf0d8a0));
        cairo_set_line_width(cr, 24);
        cairo_stroke_preserve(cr);
        setColor(cr, hex(0xc8a060));
        cairo_set_line_width(cr, 5);
        const double dash[] = {18, 16};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        // a sand stop with a shadow under each button
        for (auto& b : kMapButtons) {
            cairo_save(cr);
            cairo_translate(cr, b.x, b.y + 34);
            // The flattening applies only while the arc is added. The path survives the restore,
            // so the fill gives an ellipse with radii of 56 and 22.4 that shows below the round
            // stop.
            cairo_scale(cr, 1, 0.4);
            cairo_arc(cr, 0, 0, 56, 0, 2 * M_PI);
            cairo_restore(cr);
            setColor(cr, {0, 0, 0, 0.3});
            cairo_fill(cr);
            cairo_arc(cr, b.x, b.y, 44, 0, 2 * M_PI);
            setColor(cr, hex(0xf0d8a0));
            cairo_fill_preserve(cr);
            strokeKeep(cr, hex(0x6a4020), 5);
            // Without this the next button's shadow would be filled together with this circle.
            cairo_new_path(cr);
        }
        c.savePng(ctx, d + "stage_map.png");
    }
    for (int on = 0; on <= 1; ++on) {
        Canvas c(120, 120);
        cairo_t* cr = c.cr();
        // The shadow has the same radius but sits 4 px lower, so it shows only along the bottom
        // and ends at y = 118, inside the canvas.
        cairo_arc(cr, 60, 64, 54, 0, 2 * M_PI);
        setColor(cr, {0, 0, 0, 0.35});
        cairo_fill(cr);
        cairo_arc(cr, 60, 60, 54, 0, 2 * M_PI);
        fillVertical(cr, 0, 120, on ? hex(0xffe070) : hex(0xb0b4b8), on ? hex(0xe08a10) : hex(0x5a5e64));
        strokeKeep(cr, on ? hex(0x6a2a00) : hex(0x2a2c30), 6);
        cairo_new_path(cr);
        cairo_arc(cr, 60, 60, 40, 0, 2 * M_PI);
        strokeKeep(cr, on ? hex(0xfff6c0) : hex(0xd0d4d8), 3);
        cairo_new_path(cr);
        if (!on) icon(cr, Icon::Lock, 74, 74, 40);
        c.savePng(ctx, d + (on ? "level_on.png" : "level_off.png"));
    }
    {
        Canvas c(256, 256);
        w::glow(c.cr(), 128, 128, 126, {1, 0.95, 0.5, 0.9});
        star(c.cr(), 128, 128, 120, 40, 8);
        setColor(c.cr(), {1, 1, 0.8, 0.35});
        cairo_fill(c.cr());
        c.savePng(ctx, d + "effect_lv.png");
    }
    // Boss portraits, dimmed ("off"): a horned warlord, a masked sorceress,
    // an armoured general.
    struct Boss {
        const char* file;
        uint32_t skin, helm;
        int horns;
    };
    const Boss bosses[3] = {{"boss_TTK_off.png", 0x8ab070, 0x3a5a2a, 2},
                            {"boss_LMS_off.png", 0xe0c0d0, 0x6a2a6a, 0},
                            {"boss_KLPV_off.png", 0xd0a080, 0x5a1a10, 1}};
    for (auto& b : bosses) {
        Canvas c(128, 128);
        cairo_t* cr = c.cr();
        cairo_arc(cr, 64, 64, 60, 0, 2 * M_PI);
        fillVertical(cr, 0, 128, hex(0x4a1a1a), hex(0x1a0808));
        strokeKeep(cr, hex(0xd0a040), 5);
        cairo_new_path(cr);
        cairo_arc(cr, 64, 70, 34, 0, 2 * M_PI);
        setColor(cr, hex(b.skin));
        cairo_fill(cr);
        // Angles from pi to 2 pi give the upper half, since y grows downwards. The half disc is
        // slightly larger than the face and covers its top.
        cairo_arc(cr, 64, 62, 36, M_PI, 2 * M_PI);
        setColor(cr, hex(b.helm));
        cairo_fill(cr);
        // s mirrors the horn and eye around x = 64. The eyes slope down towards the middle, which
        // gives the angry look.
        for (int s = -1; s <= 1; s += 2) {
            if (b.horns) {
                cairo_move_to(cr, 64 + s * 28, 46);
                cairo_line_to(cr, 64 + s * 46, 14);
                cairo_line_to(cr, 64 + s * 18, 38);
                setColor(cr, hex(0xf0e0c0));
                cairo_fill(cr);
            }
            cairo_move_to(cr, 64 + s * 22, 66);
            cairo_line_to(cr, 64 + s * 8, 72);
            setColor(cr, hex(0xff2020));
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
        }
        cairo_move_to(cr, 50, 90);
        cairo_line_to(cr, 78, 90);
        setColor(cr, hex(0x2a0a0a));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        // Works on the finished canvas, so it has to come after all the drawing and before the
        // save.
        greyOut(c, 0.55);
        c.savePng(ctx, d + b.file);
    }
}

void menuBackground(const Context& ctx) {
    Canvas c(1280, 720);
    cairo_t* cr = c.cr();
    mountainVista(cr, 1280, 720, 801, true);
    w::pagoda(cr, 1040, 560, 300, hex(0x3a1a2a), hex(0xffc070), 3);
    // The floor starts at y = 560, level with the pagoda's base, and is painted after it.
    cairo_rectangle(cr, 0, 560, 1280, 160);
    fillVertical(cr, 560, 720, hex(0x4a2a1a), hex(0x1a0a04));
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, 1280, 720);
    // Darkens the edges. Inside 300 px of the centre nothing changes; from there the black grows
    // towards 0.55 at 800 px. The corners, about 734 px out, get roughly 0.48.
    cairo_pattern_t* p = cairo_pattern_create_radial(640, 360, 300, 640, 360, 800);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.55);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this releases only the one created
    // here.
    cairo_pattern_destroy(p);
    c.savePng(ctx, "UI/UI_main_menu/bg_1.png");
}

void packs(const Context& ctx) {
    const std::string d = "UI/UI_main_menu/ShopBoard/";
    for (int n = 1; n <= kGoldPacks; ++n) {
        Canvas c(kPackSize, kPackSize);
        cairo_t* cr = c.cr();
        w::glow(cr, 128, 140, 120, {1, 0.9, 0.4, 0.5});
        // The bag precedes the coins so that they lie in front of it.
        if (n >= 3) icon(cr, Icon::Bag, 40, 40, 176);
        // Pack 3 has fewer coins than pack 2 because the bag takes up part of the picture.
        int coins = n == 1 ? 3 : n == 2 ? 6 : n == 3 ? 5 : 9;
        for (int k = 0; k < coins; ++k) {
            // Rows of four, where k / 4 is an integer row number; each row up moves 30 px higher
            // and half a step to the right. Coin 5 is in column 1 of row 1, at (106, 140).
            double x = 40 + (k % 4) * 44 + (k / 4) * 22, y = 170 - (k / 4) * 30;
            icon(cr, Icon::Coin, x, y, 62);
        }
        if (n == 4) {
            roundRect(cr, 60, 20, 136, 40, 10);
            setColor(cr, hex(0xd83a2a));
            cairo_fill(cr);
            TextStyle t;
            t.size = 26;
            t.outline = hex(0x5a0a04);
            t.outlineWidth = 4;
            text(cr, "BEST", 128, 40, t);
        }
        c.savePng(ctx, d + "gold_pack_" + std::to_string(n) + ".png");
    }
    for (int n = 1; n <= kEnergyPacks; ++n) {
        Canvas c(kPackSize, kPackSize);
        cairo_t* cr = c.cr();
        w::glow(cr, 128, 140, 120, {1, 0.5, 0.6, 0.5});
        int hearts = n == 1 ? 1 : n == 2 ? 2 : n == 3 ? 3 : 5;
        for (int k = 0; k < hearts; ++k) {
            // Spreads the hearts in steps of 0.5 around zero: three give -0.5, 0 and 0.5, five
            // give -1 to 1.
            double a = hearts == 1 ? 0 : (k - (hearts - 1) / 2.0) * 0.5;
            // Turns the angle into a fan whose outer hearts sit lower. The middle one is centred
            // at (128, 110); at 0.5 the centre is about (166, 124).
            double x = 128 + std::sin(a) * 80, y = 140 - std::cos(a) * 30 + std::fabs(a) * 20;
            double s = hearts == 1 ? 150 : 100;
            icon(cr, Icon::Heart, x - s / 2, y - s / 2, s);
        }
        c.savePng(ctx, d + "energy_pack_" + std::to_string(n) + ".png");
    }
}

ASSETGEN_REGISTER("ui-intro", intro);
// One entry covers both groups, so they are generated together; neither reads what the other
// writes.
ASSETGEN_REGISTER("ui-loading-tutorial", ([](const Context& ctx) {
                      loading(ctx);
                      tutorial(ctx);
                  }));
ASSETGEN_REGISTER("ui-stage-select", stageSelect);
ASSETGEN_REGISTER("ui-menu-background-packs", ([](const Context& ctx) {
                      menuBackground(ctx);
                      packs(ctx);
                  }));

}  // namespace
}  // namespace assetgen::ui
