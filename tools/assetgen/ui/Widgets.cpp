// The interface kit: in-game HUD, dialogs, main-menu bars and boards.
// Papers and the buttons placed on them share one pixel density (the
// buttons sit in the paper's own pixel space).
#include <cmath>

#include "tools/assetgen/Generator.h"
#include "tools/assetgen/ui/Kit.h"

namespace assetgen::ui {
namespace {

using namespace paint;

// A dark rounded frame with an icon at its left end.
void frameWithIcon(const Context& ctx, const std::string& rel, int w, int h, Icon ic, const Rgba& tint) {
    // The icon is a square as high as the canvas and the frame starts beneath it. For 300x80 the
    // frame runs from x 28 to 296 and from y 14.4 to 65.6, and its corner radius of 25.6 is half
    // its height, so the ends are round. The 4.8 px outline reaches 2.4 px past the edge and still
    // fits in the 4 px left at the right.
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    roundRect(cr, h * 0.35, h * 0.18, w - h * 0.4, h * 0.64, h * 0.32);
    fillVertical(cr, h * 0.18, h * 0.82, hex(0x2a1a10, 0.85), hex(0x4a2e1a, 0.85));
    strokeKeep(cr, tint, h * 0.06);
    // The outline is still the current path after the stroke; it is dropped here so that it can't
    // join whatever the icon draws. The icon comes last because it covers the frame's left end.
    cairo_new_path(cr);
    icon(cr, ic, 0, 0, h);
    c.savePng(ctx, rel);
}

// Draws either an empty frame or the fill for one. With frame set, border is used and top and
// bottom are ignored; without it, top and bottom are used and border is ignored. This is why
// callers pass {} for the colours that don't count.
void bar(Canvas& c, const Rgba& top, const Rgba& bottom, const Rgba& border, bool frame) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    // The 1.5 px inset is half the 3 px border, so the stroke stays inside the canvas. The radius
    // is half the inset height: at 320x56 the shape is 317x53 with a radius of 26.5, a full half
    // circle at each end.
    roundRect(cr, 1.5, 1.5, w - 3, h - 3, h / 2 - 1.5);
    if (frame) {
        fillVertical(cr, 0, h, hex(0x1a1008), hex(0x3a2414));
        strokeKeep(cr, border, 3);
    } else {
        fillVertical(cr, 0, h, top, bottom);
        cairo_new_path(cr);
        // A pale gloss over the upper part of the fill. At 256x28 it runs from x 5.6 to 250.4 and
        // from y 3.4 to 11.8, well inside the rounded ends.
        roundRect(cr, h * 0.2, h * 0.12, w - h * 0.4, h * 0.3, h * 0.15);
        setColor(cr, {1, 1, 1, 0.35});
        cairo_fill(cr);
    }
    // Leaves an empty path in both modes, because a caller may go on drawing on the same canvas,
    // as hud does with the heart on the boss bar.
    cairo_new_path(cr);
}

// Each block below has its own canvas and sizes, so blocks can be moved or changed one at a time.
// Within a block the order matters: later shapes cover earlier ones, and a path kept for stroking
// has to be cleared before the next shape starts.
void hud(const Context& ctx) {
    // Health frame: the segment trough from w/11 over 70.18 % of the width,
    // between 0.295 h and 0.625 h from the bottom; the heart closes the bar on
    // the right, because the portrait covers the frame's left end.
    {
        const int w = 320, h = 96;
        Canvas c(w, h);
        cairo_t* cr = c.cr();
        // Spans x 14.5 to 270.5 and y 23 to 73 of the 320x96 picture, which leaves the right end
        // free for the heart.
        roundRect(cr, w / 22.0, h * 0.24, w * 0.8, h * 0.52, h * 0.2);
        fillVertical(cr, 0, h, hex(0x5a3a22), hex(0x2a180a));
        strokeKeep(cr, hex(0xf0c060), 4);
        cairo_new_path(cr);
        // Cairo's y grows downwards, so a top edge at 0.625 h from the bottom becomes 1 - 0.625,
        // or y 36. The height 0.33 is 0.625 - 0.295. The trough gets 2 px more on each side and
        // ends at x 255.7, just before the heart at 258.6.
        roundRect(cr, w / 11.0 - 2, h * (1 - 0.625) - 2, w * 0.7018 + 4, h * 0.33 + 4, 6);
        setColor(cr, hex(0x140a04));
        cairo_fill(cr);
        icon(cr, Icon::Heart, w - h * 0.64, h * 0.24, h * 0.62);  // no higher than the frame
        c.savePng(ctx, "UI/UI_info_ingame/blood_board.png");
    }
    {
        Canvas c(64, 32);
        cairo_t* cr = c.cr();
        roundRect(cr, 2, 2, 60, 28, 6);
        fillVertical(cr, 0, 32, hex(0xff7a6a), hex(0xc0101a));
        strokeKeep(cr, hex(0x4a0004), 2);
        cairo_new_path(cr);
        roundRect(cr, 6, 5, 52, 8, 4);
        setColor(cr, {1, 1, 1, 0.45});
        cairo_fill(cr);
        c.savePng(ctx, "UI/UI_info_ingame/blood.png");
    }
    frameWithIcon(ctx, "UI/UI_info_ingame/money_board.png", 96, 96, Icon::Coin, hex(0xf0c040));
    frameWithIcon(ctx, "UI/UI_info_ingame/score_board.png", 96, 96, Icon::Score, hex(0x60c0ff));
    {
        const int w = 640, h = 48;
        Canvas c(w, h);
        cairo_t* cr = c.cr();
        // The track runs from x 20 to 600, so the 580 used for the tick spacing below is its
        // length. Moving the track means changing the ticks' 20 and w - 60 as well.
        roundRect(cr, 20, h * 0.3, w - 60, h * 0.4, h * 0.2);
        fillVertical(cr, 0, h, hex(0xf8e8c0), hex(0xc89a58));
        strokeKeep(cr, hex(0x4a2a10), 3);
        cairo_new_path(cr);
        // Nine ticks cut the track into ten parts of 58 px, from x 78 to 542. The ends, i = 0 and
        // i = 10, are left out because they would fall on the rounded caps. The lines gather in
        // one path and are stroked together after the loop.
        for (int i = 1; i < 10; ++i) {
            cairo_move_to(cr, 20 + i * (w - 60) / 10.0, h * 0.32);
            cairo_line_to(cr, 20 + i * (w - 60) / 10.0, h * 0.68);
        }
        setColor(cr, hex(0x8a6030));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The flag takes the last 48 / 640 of the picture (the HUD stops the
        // hero's marker before it).
        icon(cr, Icon::Flag, w - 48, 0, 48);
        c.savePng(ctx, "UI/UI_info_ingame/distance.png");
    }
    saveRoundButton(ctx, "UI/btn_pause.png", 96, style::orange(), Icon::Pause);
    {
        const int s = 220;
        Canvas c(s, s);
        cairo_t* cr = c.cr();
        // The shadow is the same disc, 4 px lower. Its lowest point is 110 + 4 + 104 = 218, inside
        // the 220 px canvas; a larger offset or radius would soon be cut off.
        cairo_arc(cr, s / 2.0, s / 2.0 + 4, s / 2.0 - 6, 0, 2 * M_PI);
        setColor(cr, {0, 0, 0, 0.35});
        cairo_fill(cr);
        cairo_arc(cr, s / 2.0, s / 2.0, s / 2.0 - 6, 0, 2 * M_PI);
        fillVertical(cr, 0, s, hex(0x6a6e78), hex(0x2a2c32));
        strokeKeep(cr, hex(0xf0c060), 8);
        // Without this, cairo_arc would join the old circle to the new one with a straight line,
        // and that line would be stroked too. The arc after a plain cairo_fill needs no such step,
        // since that call empties the path.
        cairo_new_path(cr);
        // The dark ring covers radii 94.8 to 98.8 and the gold one 100 to 108, so a thin line of
        // the disc shows between them.
        cairo_arc(cr, s / 2.0, s / 2.0, s * 0.44, 0, 2 * M_PI);
        strokeKeep(cr, hex(0x1a1a1e), 4);
        cairo_new_path(cr);
        c.savePng(ctx, "UI/Btn_attack/attack_1b.png");
    }
    {
        ButtonStyle st{hex(0x9ae0ff), hex(0x2a70c0), hex(0x0a2050), true};
        Canvas c(140, 140);
        button(c, st, "", static_cast<int>(Icon::Bird));
        c.savePng(ctx, "UI/Btn_skill/btn_callbird.png");
        // Works on the canvas that has just been saved, so the coloured picture must be written
        // first. With the order reversed, both files would hold the grey version.
        greyOut(c, 0.25);
        c.savePng(ctx, "UI/Btn_skill/btn_callbird_off.png");
    }
    {
        Canvas c(32, 32);
        cairo_arc(c.cr(), 16, 16, 14, 0, 2 * M_PI);
        // The gradient's centre is up and to the left of the circle's, at 12 instead of 16, which
        // makes the dot look like a lit ball.
        fillRadial(c.cr(), 12, 12, 16, hex(0xc8ffb0), hex(0x20b020));
        strokeKeep(c.cr(), hex(0x0a4a0a), 2);
        c.savePng(ctx, "UI/green.png");
    }
    {
        Canvas c(320, 56);
        bar(c, {}, {}, hex(0xf0c060), true);
        icon(c.cr(), Icon::Heart, 0, 2, 52);
        c.savePng(ctx, "UI/blood_boss_board.png");
        Canvas f(256, 28);
        bar(f, hex(0xff6a5a), hex(0xb00a10), {}, false);
        f.savePng(ctx, "UI/blood_boss.png");
    }
    {
        Canvas c(320, 80);
        roundRect(c.cr(), 2, 2, 316, 76, 36);
        setColor(c.cr(), hex(0x101014, 0.92));
        // Keeps the path so that the same rounded shape can be outlined next; a plain cairo_fill
        // would leave strokeKeep nothing to draw.
        cairo_fill_preserve(c.cr());
        strokeKeep(c.cr(), hex(0xffffff, 0.25), 2);
        c.savePng(ctx, "UI/toast.png");
    }
    {
        Canvas c(96, 96);
        drawTwinkle(c.cr(), 48, 48, 46);
        c.savePng(ctx, "UI/twinkle.png");
    }
}

void endgame(const Context& ctx) {
    const std::string d = "UI/UI_Endgame/";
    {
        // Pause paper: music and sound rows at 0.7 ph (switches at 0.25 and
        // 0.63 pw), buttons at ph/3.
        const int w = 640, h = 440;
        Canvas c(w, h);
        drawBoard(c, "PAUSED");
        cairo_t* cr = c.cr();
        // Each icon is 80 px and starts 120 px before its switch position, so it ends 40 px short
        // of it: the first spans x 40 to 120 with the switch at 160. Its middle is at 0.3 h from
        // the top, which is the row's 0.7 from the bottom.
        icon(cr, Icon::Music, w * 0.25 - 120, h * 0.3 - 40, 80);
        icon(cr, Icon::Sound, w * 0.63 - 120, h * 0.3 - 40, 80);
        c.savePng(ctx, d + "paper_pause.png");
    }
    {
        const int w = 640, h = 400;
        Canvas c(w, h);
        drawBoard(c, "CONTINUE?");
        cairo_t* cr = c.cr();
        // Centred: 140 px wide from x 250 to 390, and from y 120 to 260, which leaves 20 px before
        // the text position at y 280.
        icon(cr, Icon::Heart, w / 2.0 - 70, h * 0.3, 140);
        TextStyle t;
        t.size = 30;
        t.top = hex(0x8a3a0a);
        t.bottom = hex(0x5a1a00);
        t.outline = hex(0xfff0d0);
        t.outlineWidth = 4;
        text(cr, "Revive and keep running!", w / 2.0, h * 0.7, t);  // above the taller buttons
        c.savePng(ctx, d + "paper_revive.png");
    }
    {
        // Result paper. The dialog sets each figure with its bottom-left at
        // its row height (from the bottom): score 0.67, coins 0.52, bonus
        // score 0.33, bonus gold 0.22. The big figures are 0.55 of the back
        // button (110) high, the bonus ones 0.75 of that, and a digit's middle
        // stands 0.78 of the font size above the label's bottom: each caption
        // is centred there, so it reads beside its figure.
        // Wide and low, so the buttons under it stay on screen.
        const int w = 712, h = 340;
        // These must follow the dialog's own label sizes. They give 60.5 px for the big figures
        // and about 45.4 px for the bonus ones.
        const double big = 0.55 * 110, small = 0.75 * big, digitMiddle = 0.78;
        Canvas c(w, h);
        drawBoard(c, "");
        cairo_t* cr = c.cr();
        // y is the row's height as a fraction from the bottom, and figure is the pixel size of the
        // number the dialog puts in that row.
        struct Row {
            double y;
            double figure;
            Icon ic;
            const char* caption;
        };
        const Row rows[] = {{0.67, big, Icon::Score, "SCORE"},
                            {0.52, big, Icon::Coin, "COINS"},
                            {0.33, small, Icon::Star, "BONUS SCORE"},
                            {0.22, small, Icon::Bag, "BONUS GOLD"}};
        for (auto& r : rows) {
            // Turns the dialog's bottom-up position into a y from the top, then moves up to the
            // middle of the digits. For SCORE: 340 * 0.33 - 0.78 * 60.5 = 112.2 - 47.2 = 65. The
            // bonus rows come out at about 192.4 and 229.8, only 37.4 px apart, so the 36 px icons
            // just clear each other.
            double yy = h * (1 - r.y) - digitMiddle * r.figure;  // the caption's centre line
            icon(cr, r.ic, w * 0.1, yy - 18, 36);
            TextStyle t;
            t.size = 22;
            t.top = hex(0x8a3a0a);
            t.bottom = hex(0x5a1a00);
            t.outline = hex(0xfff6e0);
            t.outlineWidth = 3;
            // tw is a font size, not a width. The caption gets 0.26 w, about 185 px, so it runs
            // from x 121 to about 306 at most. The style is filled in first because fitSize
            // measures with it.
            double tw = fitSize(cr, r.caption, w * 0.26, t);
            t.size = tw;
            textLeft(cr, r.caption, w * 0.17, yy, t);
        }
        c.savePng(ctx, d + "paper.png");
    }
    {
        const int w = 760, h = 300;
        Canvas c(w, h);
        cairo_t* cr = c.cr();
        // Angles from pi to 2 pi point upwards, as y grows downwards. Each ray is pi/16 wide with
        // an equal gap after it. The pi/32 start offset leaves 5.6 degrees free at both ends, so
        // the fan is symmetrical: the first ray starts at 185.6 degrees and the last ends at
        // 354.4.
        for (int i = 0; i < 8; ++i) {  // rays fan upwards only, behind the title
            double a = M_PI + i * M_PI / 8 + M_PI / 32;
            cairo_move_to(cr, w / 2.0, h * 0.62);
            // With a current point set, cairo_arc first draws a line from it to the start of the
            // arc, so each turn adds a closed wedge. All eight are filled in one go by the
            // gradient below.
            cairo_arc(cr, w / 2.0, h * 0.62, w * 0.5, a, a + M_PI / 16);
            cairo_close_path(cr);
        }
        {
            cairo_pattern_t* p =
                cairo_pattern_create_radial(w / 2.0, h * 0.62, 0, w / 2.0, h * 0.62, w * 0.5);
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.6, 0.8);
            // Fades to nothing at w * 0.5, which is also the rays' length, so they have no hard
            // outer edge. If one radius changes, the other has to follow.
            cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.8, 0.3, 0);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            // The context holds its own reference from cairo_set_source, so this gives up only the
            // one made by the create call. Leaving it out would leak the pattern.
            cairo_pattern_destroy(p);
        }
        // No stars here: the dialog puts "star.png" on top, lit or dimmed by
        // the result.
        ribbon(cr, w * 0.12, h * 0.45, w * 0.76, h * 0.34, hex(0xd83a2a));
        c.savePng(ctx, d + "background_ending.png");
    }
    saveIcon(ctx, d + "star.png", 112, Icon::Star);
    saveTitle(ctx, d + "stage_clear.png", 520, 120, "STAGE CLEAR", hex(0xfff6a0), hex(0xf0a010),
              hex(0x5a2000));
    saveTitle(ctx, d + "gameover.png", 520, 120, "GAME OVER", hex(0xd0d8e0), hex(0x707880), hex(0x202428));
    {
        Canvas c(240, 24);
        bar(c, hex(0xfff07a), hex(0xe08a0a), {}, false);
        c.savePng(ctx, d + "timeline_revive.png");
    }
    saveRoundButton(ctx, d + "btn_home.png", 130, style::blue(), Icon::Home);
    saveRoundButton(ctx, d + "btn_resume.png", 130, style::green(), Icon::Play);
    {
        // Revive for gold: coin at the left, digits from 0.43 bw and 0.43 bh
        // at 0.75 of the close button (80): tall enough that the price's
        // digits end inside the button.
        Canvas c(300, 170);
        // The empty caption and -1 leave the face bare, because the coin needs its own place
        // instead of the one button would choose. The coin ends at x 92, and the digits start at
        // 0.43 * 300 = 129.
        button(c, style::orange(), "", -1);
        icon(c.cr(), Icon::Coin, 28, 22, 64);  // level with the price, clear of the time bar
        c.savePng(ctx, d + "btn_revive.png");
    }
    saveButton(ctx, d + "btn_video.png", 300, 170, style::purple(), "FREE", static_cast<int>(Icon::Video));
    saveRoundButton(ctx, d + "btn_close.png", 80, style::red(), Icon::Close);
    saveRoundButton(ctx, d + "btn_back.png", 110, style::blue(), Icon::Back);
    saveRoundButton(ctx, d + "btn_next.png", 110, style::green(), Icon::Next);
    saveRoundButton(ctx, d + "btn_restart.png", 110, style::orange(), Icon::Restart);
    saveRoundButton(ctx, d + "btn_facebook.png", 110, style::blue(), Icon::Share);
}

void menuBars(const Context& ctx) {
    const std::string top = "UI/UI_main_menu/TopMenu/";
    saveRoundButton(ctx, top + "btn_back.png", 96, style::orange(), Icon::Back);
    {
        // Five lives in a row plus the "+N" and "m:ss" labels.
        const int w = 460, h = 80;
        Canvas c(w, h);
        cairo_t* cr = c.cr();
        roundRect(cr, 2, 8, w - 4, h - 16, (h - 16) / 2.0);
        fillVertical(cr, 0, h, hex(0x2a1a10, 0.85), hex(0x4a2e1a, 0.85));
        strokeKeep(cr, hex(0xff7a8a), 4);
        cairo_new_path(cr);
        for (int i = 0; i < 5; ++i) {
            // Dark places for the lives, centred at x 40, 96, 152, 208 and 264, with 12 px between
            // neighbours. The last one ends at 286, which leaves the right part of the frame to
            // the labels. Life icons laid on top have to use the same 56 px step.
            cairo_arc(cr, 40 + i * 56, h / 2.0, 22, 0, 2 * M_PI);
            setColor(cr, {0, 0, 0, 0.35});
            cairo_fill(cr);
        }
        c.savePng(ctx, top + "frame_life.png");
    }
    saveIcon(ctx, top + "icon_life.png", 64, Icon::Heart);
    saveRoundButton(ctx, top + "btn_add_life.png", 64, style::green(), Icon::Plus);
    frameWithIcon(ctx, top + "frame_money.png", 300, 80, Icon::Coin, hex(0xf0c040));
    saveRoundButton(ctx, top + "btn_add_money_diamond.png", 64, style::green(), Icon::Plus);
    frameWithIcon(ctx, top + "frame_diamond.png", 300, 80, Icon::Diamond, hex(0x60c0ff));

    const std::string bot = "UI/UI_main_menu/BottomMenu/";
    // One row per button: the file name, the picture, the caption and the style whose colours are
    // handed to the panel.
    struct B {
        const char* name;
        Icon ic;
        const char* caption;
        ButtonStyle st;
    };
    const B buttons[] = {{"btn_quest.png", Icon::Quest, "QUEST", style::wood()},
                         {"btn_heroes.png", Icon::Heroes, "HEROES", style::wood()},
                         {"btn_shop.png", Icon::Bag, "SHOP", style::wood()},
                         {"btn_leaderboard.png", Icon::Trophy, "RANK", style::wood()},
                         {"btn_free_coin.png", Icon::Video, "FREE", style::wood()},
                         {"btn_setting.png", Icon::Gear, "SETTING", style::wood()},
                         {"btn_more_games.png", Icon::Gamepad, "GAMES", style::wood()}};
    for (auto& b : buttons) {
        const int s = 150;
        Canvas c(s, s);
        cairo_t* cr = c.cr();
        // Filled by position, so the values must stay in the order of PanelStyle's fields. Only
        // the three colours come from the button's style; the rest is the same for the whole row
        // of buttons.
        PanelStyle ps{b.st.top, b.st.bottom, b.st.border, 6, 30, 6, true};
        panel(cr, 0, 0, s, s, ps);
        icon(cr, b.ic, s * 0.2, s * 0.08, s * 0.6);
        TextStyle t;
        t.outline = hex(0x3a1a04);
        t.outlineWidth = 5;
        // A copy with the wanted size, used for measuring. It is taken after the outline is set,
        // so the measured style and the drawn one differ in size alone. The fitted size keeps the
        // caption within 126 px of the 150 px button.
        TextStyle f = t;
        f.size = 24;
        t.size = fitSize(cr, b.caption, s * 0.84, f);
        text(cr, b.caption, s / 2.0, s * 0.78, t);
        c.savePng(ctx, bot + b.name);
    }
    saveButton(ctx, bot + "btn_start.png", 300, 150, style::green(), "START", static_cast<int>(Icon::Play));
}

void settingsAndShop(const Context& ctx) {
    const std::string s = "UI/UI_main_menu/SettingBoard/";
    saveBoard(ctx, s + "setting_bg.png", 768, 432, "SETTINGS");
    {
        Canvas c(90, 90);
        cairo_t* cr = c.cr();
        cairo_arc(cr, 45, 47, 40, 0, 2 * M_PI);
        setColor(cr, {0, 0, 0, 0.3});
        cairo_fill(cr);
        cairo_arc(cr, 45, 44, 40, 0, 2 * M_PI);
        fillVertical(cr, 0, 90, hex(0xffffff), hex(0xd8d8d8));
        strokeKeep(cr, hex(0x404040), 4);
        cairo_new_path(cr);
        // The cross is built as an upright plus around the origin and turned by 45 degrees. Cairo
        // stores path points already transformed, so restoring the matrix before the fill doesn't
        // undo the turn.
        cairo_save(cr);
        cairo_translate(cr, 45, 44);
        cairo_rotate(cr, M_PI / 4);
        roundRect(cr, -26, -7, 52, 14, 4);
        roundRect(cr, -7, -26, 14, 52, 4);
        cairo_restore(cr);
        // The two bars overlap in the middle. With the winding rule that square is filled like the
        // rest; with the even-odd rule it would be a hole.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        setColor(cr, hex(0x505050));
        cairo_fill(cr);
        c.savePng(ctx, s + "btn_close.png");
    }
    {
        Canvas off(90, 90);
        cairo_t* cr = off.cr();
        roundRect(cr, 6, 6, 78, 78, 14);
        fillVertical(cr, 0, 90, hex(0xfff8e8), hex(0xe0c898));
        strokeKeep(cr, hex(0x5a3010), 5);
        off.savePng(ctx, s + "btn_off.png");
        // Holds just the tick on a transparent ground, with no box of its own. It takes the same
        // 78 px square at 6, 6 as the box in btn_off.png, so the two line up when one is laid over
        // the other.
        Canvas on(90, 90);
        icon(on.cr(), Icon::Check, 6, 6, 78);
        on.savePng(ctx, s + "btn_on.png");
    }

    const std::string d = "UI/UI_main_menu/ShopBoard/";
    saveBoard(ctx, d + "board_shop.png", 1152, 576, "SHOP");
    // Writes both states of both tabs, grey for _off and orange for _on. Size, caption and icon
    // are shared, so a tab doesn't shift when its picture is swapped.
    for (int on = 0; on <= 1; ++on) {
        ButtonStyle st = on ? style::orange() : style::grey();
        std::string suf = on ? "_on.png" : "_off.png";
        saveButton(ctx, d + "tab_energy" + suf, 260, 90, st, "ENERGY", static_cast<int>(Icon::Heart));
        saveButton(ctx, d + "tab_gold" + suf, 260, 90, st, "GOLD", static_cast<int>(Icon::Coin));
    }
    saveRoundButton(ctx, d + "btn_close_shop.png", 90, style::red(), Icon::Close);
    {
        Canvas c(220, 70);
        // Bare again, with the diamond set by hand from x 18 to 66; the face to the right of it
        // stays empty.
        button(c, style::green(), "", -1);
        icon(c.cr(), Icon::Diamond, 18, 10, 48);
        c.savePng(ctx, d + "btn_price.png");
    }
    saveIcon(ctx, d + "icon_diamond.png", 64, Icon::Diamond);
    saveBoard(ctx, d + "confirm_dialog.png", 640, 400, "CONFIRM");
    saveButton(ctx, d + "btn_ok.png", 200, 80, style::green(), "OK");
}

void heroBoards(const Context& ctx) {
    const std::string h = "UI/UI_main_menu/HeroMenu/";
    {
        Canvas c(1280, 180);
        cairo_t* cr = c.cr();
        cairo_rectangle(cr, 0, 20, 1280, 160);
        fillVertical(cr, 20, 180, hex(0x6a3a1a, 0.95), hex(0x2a140a, 0.95));
        // The bar's rectangle is still the current path after its fill. Kept, it would be filled
        // again with the strip's gold gradient.
        cairo_new_path(cr);
        // Covers y 14 to 24 and so overlaps the top 4 px of the bar, which leaves no seam between
        // them. The 14 px above stay transparent.
        cairo_rectangle(cr, 0, 14, 1280, 10);
        fillVertical(cr, 14, 24, hex(0xffe08a), hex(0xc08a2a));
        cairo_new_path(cr);
        c.savePng(ctx, h + "bottom_bar.png");
    }
    saveButton(ctx, h + "btn_try.png", 200, 80, style::blue(), "TRY");
    {
        Canvas c(260, 90);
        button(c, style::orange(), "", -1);
        icon(c.cr(), Icon::Lock, 16, 14, 58);
        c.savePng(ctx, h + "btn_unlock.png");
    }
    for (int k = 1; k <= 2; ++k) {
        Canvas c(256, 256);
        cairo_t* cr = c.cr();
        // The first burst reaches radius 120 and fades to 0.4 at its tips; the second reaches only
        // 80 but stays at 0.9, a smaller and denser core. Both share the centre of a 256 px
        // canvas, so they can be stacked without an offset.
        double r = k == 2 ? 80 : 120;
        star(cr, 128, 128, r, r * 0.4, 12);
        fillRadial(cr, 128, 128, r, hex(0xffffff, 1), hex(0xffc040, k == 2 ? 0.9 : 0.4));
        cairo_new_path(cr);
        c.savePng(ctx, h + "effect_unlock_" + std::to_string(k) + ".png");
    }

    const std::string u = "UI/UI_main_menu/UpgradeBoard/";
    saveBoard(ctx, u + "board_skill_upgrade.png", 512, 720, "SKILLS");
    saveButton(ctx, u + "btn_upgrade.png", 260, 90, style::green(), "LEVEL UP", static_cast<int>(Icon::Up));
    {
        Canvas c(200, 80);
        button(c, style::orange(), "", static_cast<int>(Icon::Up));
        c.savePng(ctx, u + "btn_upgrade_1.png");
        // A fresh canvas of the same size with darker colours, so this picture can take the first
        // one's place without moving anything.
        Canvas p(200, 80);
        button(p, {hex(0xd8a030), hex(0xa85000), hex(0x4a1a00), false}, "", static_cast<int>(Icon::Up));
        p.savePng(ctx, u + "btn_upgrade_2.png");
    }
    {
        // Ten slots for level points.
        Canvas c(400, 40);
        cairo_t* cr = c.cr();
        roundRect(cr, 2, 2, 396, 36, 10);
        fillVertical(cr, 0, 40, hex(0x2a1a10), hex(0x4a2e1a));
        strokeKeep(cr, hex(0xc08a40), 3);
        cairo_new_path(cr);
        for (int i = 0; i < 10; ++i) {
            // Slots are 32 px wide and 38.2 px apart, from x 10 to 385.8 for the last. The point
            // picture saved below is 32x24, exactly one slot, so points laid over the bar have to
            // use the same start and step.
            roundRect(cr, 10 + i * 38.2, 8, 32, 24, 5);
            setColor(cr, hex(0x140a04));
            cairo_fill(cr);
        }
        c.savePng(ctx, u + "level_skill_bar.png");
        Canvas p(32, 24);
        roundRect(p.cr(), 1, 1, 30, 22, 5);
        fillVertical(p.cr(), 0, 24, hex(0xfff07a), hex(0xe08a0a));
        strokeKeep(p.cr(), hex(0x6a3000), 2);
        p.savePng(ctx, u + "level_skill_point.png");
    }

    const std::string i = "UI/UI_main_menu/InfoBoard/";
    saveBoard(ctx, i + "board_information.png", 448, 720, "");
    saveTitle(ctx, i + "text_current.png", 240, 56, "CURRENT", hex(0xffffff), hex(0xffe080), hex(0x6a2a04));
    saveTitle(ctx, i + "text_next.png", 160, 56, "NEXT", hex(0xe0ffb0), hex(0x60d020), hex(0x1a4a04));
    saveIcon(ctx, i + "icon_hp.png", 64, Icon::Heart);
    saveIcon(ctx, i + "icon_score.png", 64, Icon::Score);
    saveIcon(ctx, i + "icon_coin.png", 64, Icon::Coin);

    {
        Canvas c(640, 8);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 640, 0);
        // The colour is the same at all three stops and only the opacity changes: 0 at the ends,
        // 0.5 at x 160 and 480, and 1 in the middle. The line therefore fades out on both sides.
        cairo_pattern_add_color_stop_rgba(p, 0, 0.55, 0.35, 0.15, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 0.55, 0.35, 0.15, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.55, 0.35, 0.15, 0);
        cairo_set_source(c.cr(), p);
        cairo_rectangle(c.cr(), 0, 2, 640, 4);
        cairo_fill(c.cr());
        cairo_pattern_destroy(p);
        c.savePng(ctx, "UI/UI_main_menu/line.png");
    }
}

void itemsDailyQuest(const Context& ctx) {
    const std::string it = "UI/UI_main_menu/ItemBoard/";
    saveBoard(ctx, it + "board_item.png", 640, 468, "ITEMS");
    {
        Canvas c(48, 48);
        cairo_arc(c.cr(), 24, 24, 21, 0, 2 * M_PI);
        fillVertical(c.cr(), 0, 48, hex(0xff6a5a), hex(0xc0101a));
        strokeKeep(c.cr(), hex(0xffffff), 3);
        c.savePng(ctx, it + "red_circle.png");
    }
    saveIcon(ctx, it + "icon_money_small.png", 40, Icon::Coin);
    saveButton(ctx, it + "btn_buy_1.png", 180, 76, style::green(), "BUY");
    saveButton(ctx, it + "btn_buy_2.png", 180, 76, {hex(0x80c040), hex(0x287010), hex(0x0a3004), false},
               "BUY");
    saveTitle(ctx, it + "icon_max.png", 120, 60, "MAX", hex(0xfff6a0), hex(0xf0a010), hex(0x5a2000));
    // a and b are the inner and outer colours of the round background behind the icon.
    struct I {
        const char* name;
        Icon ic;
        Rgba a, b;
    };
    const I items[] = {{"item1_health.png", Icon::Potion, hex(0xffe0e0), hex(0xff8a8a)},
                       {"item2_bird.png", Icon::Bird, hex(0xe0f0ff), hex(0x8ac0ff)},
                       {"item3_magnet.png", Icon::Magnet, hex(0xfff0e0), hex(0xffb080)},
                       {"item4_doublecoin.png", Icon::Coin, hex(0xfff8d0), hex(0xffd060)},
                       {"tem4_doublecoin.png", Icon::Coin, hex(0xfff8d0), hex(0xffd060)},
                       {"item5_cooldown.png", Icon::Clock, hex(0xe0f8ff), hex(0x80d0ff)}};
    for (auto& item : items) {
        const int s = 128;
        Canvas c(s, s);
        cairo_t* cr = c.cr();
        cairo_arc(cr, s / 2.0, s / 2.0, s * 0.47, 0, 2 * M_PI);
        fillRadial(cr, s * 0.4, s * 0.35, s * 0.6, item.a, item.b);
        strokeKeep(cr, hex(0xffffff), 4);
        cairo_new_path(cr);
        // The file name decides the picture: these items get two overlapping coins and a
        // multiplier, and their table icon isn't used. A new name without "doublecoin" would fall
        // through to the single icon. The text is drawn last because it lies over the second coin.
        if (std::string(item.name).find("doublecoin") != std::string::npos) {
            icon(cr, Icon::Coin, s * 0.12, s * 0.2, s * 0.5);
            icon(cr, Icon::Coin, s * 0.36, s * 0.3, s * 0.5);
            TextStyle t;
            t.size = s * 0.3;
            t.outline = hex(0x6a2a00);
            t.outlineWidth = 5;
            text(cr, "x2", s * 0.7, s * 0.28, t);
        } else {
            // 0.18 + 0.64 + 0.18 = 1, so the icon sits in the middle of the disc.
            icon(cr, item.ic, s * 0.18, s * 0.18, s * 0.64);
        }
        c.savePng(ctx, it + item.name);
    }

    const std::string dr = "UI/UI_main_menu/DailyReward/";
    saveBoard(ctx, dr + "daily_reward_bg.png", 1152, 504, "");
    saveTitle(ctx, dr + "titles.png", 600, 110, "DAILY REWARD", hex(0xfff6a0), hex(0xf0a010), hex(0x5a2000));
    for (int d = 1; d <= 7; ++d) {
        const int w = 200, h = 220;
        Canvas c(w, h);
        cairo_t* cr = c.cr();
        // The seventh card stands out by its colours and a diamond in place of the star; its size
        // and layout match the other six.
        bool big = d == 7;
        PanelStyle ps{big ? hex(0xfff0a0) : hex(0xfff6e0),
                      big ? hex(0xf0b040) : hex(0xe8cc98),
                      hex(0x8a4a14),
                      6,
                      22,
                      6,
                      false};
        panel(cr, 0, 0, w, h, ps);
        // A blank band from y 12 to 56; nothing is written on it here. The icon below covers y 75
        // to 155, which also leaves the foot of the card free.
        roundRect(cr, 14, 12, w - 28, 44, 14);
        setColor(cr, big ? hex(0xd83a2a) : hex(0x8a4a14));
        cairo_fill(cr);
        icon(cr, big ? Icon::Diamond : Icon::Star, w / 2.0 - 40, h * 0.34, 80);
        c.savePng(ctx, dr + "day_" + std::to_string(d) + ".png");
    }
    {
        Canvas c(200, 200);
        cairo_t* cr = c.cr();
        cairo_arc(cr, 100, 100, 90, 0, 2 * M_PI);
        strokeKeep(cr, hex(0xd02020, 0.9), 10);
        cairo_new_path(cr);
        cairo_arc(cr, 100, 100, 74, 0, 2 * M_PI);
        strokeKeep(cr, hex(0xd02020, 0.9), 4);
        cairo_new_path(cr);
        cairo_save(cr);
        // The origin moves to the stamp's centre first, so that the turn pivots there and the text
        // can be placed at 0, 0. As y grows downwards, -0.35 rad, about 20 degrees, makes the word
        // rise to the right.
        cairo_translate(cr, 100, 100);
        cairo_rotate(cr, -0.35);
        TextStyle t;
        t.size = 34;
        t.top = hex(0xe02020);
        t.bottom = hex(0xb01010);
        t.outlineWidth = 0;
        text(cr, "CLAIMED", 0, 0, t);
        cairo_restore(cr);
        c.savePng(ctx, dr + "recevived.png");
    }
    {
        Canvas c(240, 260);
        cairo_t* cr = c.cr();
        roundRect(cr, 6, 6, 228, 248, 30);
        // Nearly clear in the middle and stronger towards the rim, so a card underneath stays
        // visible: opacity is 0.05 up to radius 40, 0.3 at 90 and 0.55 from 140 outwards. The
        // canvas is 40 px wider and higher than a day card, a margin of 20 px all round when
        // centred.
        cairo_pattern_t* p = cairo_pattern_create_radial(120, 130, 40, 120, 130, 140);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.5, 0.05);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.9, 0.3, 0.55);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        strokeKeep(cr, hex(0xfff080, 0.8), 6);
        c.savePng(ctx, dr + "recevive_on.png");
    }
    saveButton(ctx, dr + "btn_recevive.png", 240, 86, style::green(), "CLAIM");
    saveBoard(ctx, dr + "popup_confirm.png", 600, 400, "REWARD");

    const std::string q = "UI/UI_main_menu/QuestBoard/";
    saveBoard(ctx, q + "board_quest.png", 896, 720, "QUESTS");
    {
        Canvas c(120, 120);
        cairo_arc(c.cr(), 60, 60, 54, 0, 2 * M_PI);
        fillVertical(c.cr(), 0, 120, hex(0xb0ff80), hex(0x30a010));
        strokeKeep(c.cr(), hex(0x0a4004), 5);
        cairo_new_path(c.cr());
        // 22 + 76 + 22 = 120, so the tick is centred on the disc.
        icon(c.cr(), Icon::Check, 22, 22, 76);
        c.savePng(ctx, q + "icon_completed.png");
    }
    {
        Canvas c(300, 36);
        bar(c, {}, {}, hex(0xc08a40), true);
        c.savePng(ctx, q + "quest_progress_bar.png");
        // 12 px smaller than the frame both ways, so the fill sits 6 px inside it all round when
        // centred.
        Canvas p(288, 24);
        bar(p, hex(0xb0f060), hex(0x30a010), {}, false);
        p.savePng(ctx, q + "quest_progress_point.png");
    }
    saveButton(ctx, q + "btn_claim_1.png", 180, 76, style::orange(), "CLAIM");
    saveButton(ctx, q + "btn_claim_2.png", 180, 76, {hex(0xd8a030), hex(0xa85000), hex(0x4a1a00), false},
               "CLAIM");
}

// The functions are in an unnamed namespace, so other sources can't call them by name; a new one
// needs a line here to be reachable. They share no canvas or other state, and none reads a picture
// another has written, so they can run alone or in any order.
ASSETGEN_REGISTER("ui-hud", hud);
ASSETGEN_REGISTER("ui-endgame", endgame);
ASSETGEN_REGISTER("ui-menu-bars", menuBars);
ASSETGEN_REGISTER("ui-settings-shop", settingsAndShop);
ASSETGEN_REGISTER("ui-hero-boards", heroBoards);
ASSETGEN_REGISTER("ui-items-daily-quest", itemsDailyQuest);

}  // namespace
}  // namespace assetgen::ui
