// Every per-hero picture the hero catalogue names, 17 per hero:
//   UI/UI_info_ingame/avatar_<Key>.png, point_<Key>.png
//   UI/Select_Stage/ava_<Key>.png, UI/Loading/hero_<Key>.png
//   UI/Btn_attack/attack_<Key>.png
//   UI/Btn_skill/<Key>_skill{1,2,3}.png and <Key>_skill{1,2,3}_sub.png
//   UI/UI_main_menu/HeroMenu/icon_<Key>_{unlocked,unlocked_selected,locked,locked_selected}.png
#include <cmath>
#include <string>

#include "tools/assetgen/Generator.h"
#include "tools/assetgen/ui/HeroArt.h"
#include "tools/assetgen/ui/Kit.h"

namespace assetgen::ui {
namespace {

using namespace paint;

// The dark disc sits 4% of r lower and shows as a shadow under the rim. Because of it the drawing
// reaches 1.04r below the centre, so the canvas needs that margin: with cy = 78 and r = 74 the
// lowest point is about 155 of 160.
void medallion(cairo_t* cr, double cx, double cy, double r, const Rgba& inner, const Rgba& rim) {
    cairo_arc(cr, cx, cy + r * 0.04, r, 0, 2 * M_PI);
    setColor(cr, {0, 0, 0, 0.35});
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.96, 0, 2 * M_PI);
    fillRadial(cr, cx, cy - r * 0.3, r * 1.3, shade(inner, 1.3), shade(inner, 0.7));
    strokeKeep(cr, rim, r * 0.09);
    cairo_new_path(cr);
}

// The clip radius of 0.9r lies just inside the medallion's rim, whose inner edge is at 0.915r, so
// the portrait cannot paint over it. The bust runs past the bottom of the clip, which leaves no
// gap under the robe.
void portraitIn(cairo_t* cr, int hero, double cx, double cy, double r) {
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r * 0.9, 0, 2 * M_PI);
    cairo_clip(cr);
    drawHeroHead(cr, hero, cx, cy - r * 0.05, r * 0.5);
    cairo_restore(cr);
}

// h must be from 0 to kHeroCount - 1, since the key lookup is not clamped the way heroLook is.
// Every picture gets its own Canvas, so no drawing state passes from one to the next.
void writeHero(const Context& ctx, int h) {
    const std::string key = kHeroKeys[h];
    const HeroLook& l = heroLook(h);
    {
        Canvas c(160, 160);
        medallion(c.cr(), 80, 78, 74, l.trim, hex(0xf0c060));
        portraitIn(c.cr(), h, 80, 78, 74);
        cairo_arc(c.cr(), 80, 78, 70, 0, 2 * M_PI);
        strokeKeep(c.cr(), hex(0x3a1a04), 4);
        c.savePng(ctx, "UI/UI_info_ingame/avatar_" + key + ".png");
    }
    {
        Canvas c(64, 64);
        medallion(c.cr(), 32, 31, 29, l.robe, hex(0xffffff));
        portraitIn(c.cr(), h, 32, 31, 29);
        c.savePng(ctx, "UI/UI_info_ingame/point_" + key + ".png");
    }
    {
        // Map pin: the tip is the bottom centre, where the avatar stands.
        Canvas c(100, 128);
        cairo_t* cr = c.cr();
        cairo_move_to(cr, 50, 126);
        // The triangle's top corners at y = 70 lie under the medallion drawn next, whose disc is
        // about 36 wide on each side there against the triangle's 32, so the join is hidden.
        cairo_line_to(cr, 18, 70);
        cairo_line_to(cr, 82, 70);
        cairo_close_path(cr);
        setColor(cr, hex(0xd83a2a));
        cairo_fill(cr);
        medallion(cr, 50, 48, 44, l.trim, hex(0xd83a2a));
        portraitIn(cr, h, 50, 48, 44);
        c.savePng(ctx, "UI/Select_Stage/ava_" + key + ".png");
    }
    {
        Canvas c(560, 720);
        cairo_t* cr = c.cr();
        cairo_save(cr);
        cairo_translate(cr, 280, 700);
        // Flattens a circle of radius 200 into a ground shadow 50 high on each side of its centre;
        // the scale is undone before the fill.
        cairo_scale(cr, 1, 0.25);
        cairo_arc(cr, 0, 0, 200, 0, 2 * M_PI);
        cairo_restore(cr);
        setColor(cr, {0, 0, 0, 0.3});
        cairo_fill(cr);
        drawHeroFigure(cr, h, 280, 705, 690);
        c.savePng(ctx, "UI/Loading/hero_" + key + ".png");
    }
    {
        Canvas c(204, 204);
        cairo_t* cr = c.cr();
        cairo_arc(cr, 102, 102, 96, 0, 2 * M_PI);
        fillRadial(cr, 102, 70, 130, shade(l.robe, 1.3), l.robeDark);
        strokeKeep(cr, l.trim, 6);
        cairo_new_path(cr);
        drawWeapon(cr, h, 102, 102, 80);
        c.savePng(ctx, "UI/Btn_attack/attack_" + key + ".png");
    }
    for (int k = 1; k <= 3; ++k) {
        Canvas c(140, 140);
        cairo_t* cr = c.cr();
        // Skill 1 keeps the robe colour and the other two blend it half and half with a fixed
        // tint, so the three buttons differ for every hero.
        Rgba base = k == 1   ? l.robe
                    : k == 2 ? mix(l.robe, hex(0x6a3ad0), 0.5)
                             : mix(l.robe, hex(0xd03a1a), 0.5);
        medallion(cr, 70, 68, 64, base, hex(0xf0c060));
        drawSkillSymbol(cr, h, k, 70, 68, 46);
        std::string stem = "UI/Btn_skill/" + key + "_skill" + std::to_string(k);
        c.savePng(ctx, stem + ".png");
        // Reuses the finished canvas for the dimmed variant, so the full-colour file must already
        // be saved at this point.
        greyOut(c, 0.15);
        cairo_arc(c.cr(), 70, 68, 62, 0, 2 * M_PI);
        setColor(c.cr(), {0, 0, 0, 0.35});
        cairo_fill(c.cr());
        c.savePng(ctx, stem + "_sub.png");
    }
    for (int locked = 0; locked <= 1; ++locked)
        for (int sel = 0; sel <= 1; ++sel) {
            Canvas c(160, 160);
            cairo_t* cr = c.cr();
            if (sel) {
                // The glow has to come before the panel, which is inset by 8 on each side and
                // leaves it showing as a border.
                roundRect(cr, 0, 0, 160, 160, 30);
                fillRadial(cr, 80, 80, 110, hex(0xfff0a0, 0.9), hex(0xffa020, 0.3));
                cairo_new_path(cr);
            }
            PanelStyle ps{shade(l.robe, 1.4),
                          l.robeDark,
                          sel ? hex(0xffd040) : hex(0x3a1a04),
                          sel ? 9.0 : 6.0,
                          24,
                          5,
                          false};
            panel(cr, 8, 8, 144, 144, ps);
            cairo_save(cr);
            roundRect(cr, 14, 14, 132, 124, 20);
            // The bust would reach y = 166 with this radius, so the clip stops it at 138, inside
            // the panel.
            cairo_clip(cr);
            drawHeroHead(cr, h, 80, 70, 40);
            cairo_restore(cr);
            if (locked) {
                // greyOut changes every pixel drawn so far, so the lock is added afterwards to
                // keep its own colours.
                greyOut(c, 0.2);
                icon(cr, Icon::Lock, 92, 86, 56);
            }
            // For locked = 1 and sel = 1 this gives "_locked_selected".
            std::string suffix = std::string(locked ? "_locked" : "_unlocked") + (sel ? "_selected" : "");
            c.savePng(ctx, "UI/UI_main_menu/HeroMenu/icon_" + key + suffix + ".png");
        }
}

// The heroes are divided between two registered jobs with their numbers written out. Raising
// kHeroCount alone writes no pictures for a new hero; a call must be added here too.
ASSETGEN_REGISTER("ui-heroes-a", ([](const Context& ctx) {
                      writeHero(ctx, 0);
                      writeHero(ctx, 1);
                      writeHero(ctx, 2);
                  }));
ASSETGEN_REGISTER("ui-heroes-b", ([](const Context& ctx) {
                      writeHero(ctx, 3);
                      writeHero(ctx, 4);
                  }));

}  // namespace
}  // namespace assetgen::ui
