#pragma once
// Hero portraits and standing figures for menus, loading and title
// pictures. Colours follow each hero's look: DuongQua dark blue with a heavy
// sword, CoLong white robes, HoangDung green with a staff, HoangDuocSu an
// elder in teal, QuachTinh a red-brown brawler.
#include <string>

#include "tools/assetgen/ui/Paint.h"

namespace assetgen::ui {

constexpr int kHeroCount = 5;
extern const char* const kHeroKeys[kHeroCount];  // DuongQua, CoLong, HoangDung, HoangDuocSu, QuachTinh

struct HeroLook {
    paint::Rgba robe, robeDark, trim, hair, skin, weapon;
};
const HeroLook& heroLook(int hero);

// Head and shoulders centred at (cx, cy), r = head radius.
void drawHeroHead(cairo_t* cr, int hero, double cx, double cy, double r);
// Standing figure with its weapon; feet at (x, y), height h.
void drawHeroFigure(cairo_t* cr, int hero, double x, double y, double h);
// Skill symbol k (1..3) of the hero inside a circle of radius r.
void drawSkillSymbol(cairo_t* cr, int hero, int k, double cx, double cy, double r);
// The hero's weapon as the attack-button picture.
void drawWeapon(cairo_t* cr, int hero, double cx, double cy, double r);

}  // namespace assetgen::ui
