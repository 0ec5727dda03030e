// Particle systems (particle-designer plist keys) and their textures:
// confetti and star bursts, earth bursts, title feathers, hero-preview auras.
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "tools/assetgen/Generator.h"
#include "tools/assetgen/ui/Paint.h"

namespace assetgen {
namespace {

using namespace paint;

enum class Tex { Feather, Feather2, Paper, Star, Earth, Glow, Spark };

// Draws one shape on a 64 x 64 canvas and saves it under rel. The shapes are white or pale apart
// from the earth lump, which leaves most of the colouring to the emitter that uses them.
void drawTexture(const Context& ctx, const std::string& rel, Tex t) {
    const int s = 64;
    Canvas c(s, s);
    cairo_t* cr = c.cr();
    switch (t) {
        case Tex::Feather:
        case Tex::Feather2: {
            // Moves the origin to the centre so that the feather is drawn around 0,0 and the
            // rotation turns it in place. The two kinds lean in opposite directions.
            cairo_translate(cr, s / 2.0, s / 2.0);
            cairo_rotate(cr, t == Tex::Feather ? 0.5 : -0.4);
            // Two curves run from the top tip to the bottom and back. The feather is 56 units
            // long, which leaves room in the 64 pixel square for the tilt.
            cairo_move_to(cr, 0, -28);
            cairo_curve_to(cr, 12, -18, 12, 14, 2, 28);
            cairo_curve_to(cr, -10, 14, -12, -14, 0, -28);
            cairo_close_path(cr);
            fillVertical(cr, -28, 28, hex(0xffffff, 0.95),
                         t == Tex::Feather ? hex(0xe8eef8, 0.9) : hex(0xfff0c8, 0.9));
            strokeKeep(cr, hex(0x9aa8c0, 0.7), 1.2);
            // Drops the vane's outline, or the quill's stroke would draw it again.
            cairo_new_path(cr);
            cairo_move_to(cr, 0, -26);
            cairo_curve_to(cr, 2, -6, 2, 14, 2, 30);
            setColor(cr, hex(0x8090a8, 0.9));
            cairo_set_line_width(cr, 1.4);
            cairo_stroke(cr);
            break;
        }
        case Tex::Paper:
            // The 36 x 24 piece is centred: 14 pixels stay free left and right, 20 above and
            // below.
            roundRect(cr, 14, 20, 36, 24, 3);
            setColor(cr, hex(0xffffff));
            cairo_fill(cr);
            break;
        case Tex::Star:
            star(cr, 32, 32, 30, 11, 5);
            fillRadial(cr, 32, 32, 30, hex(0xffffff), hex(0xfff0a0, 0.9));
            cairo_new_path(cr);
            break;
        case Tex::Earth: {
            // The fixed seed gives the same ragged lump on every run, so the output doesn't change
            // between runs.
            Rng rng(7);
            cairo_new_sub_path(cr);
            for (int i = 0; i < 7; ++i) {
                // Seven corners at equal angles, about 51 degrees apart, each at its own distance
                // of 18 to 27 from the centre. The uneven radius makes the outline look broken.
                double a = i * 2 * M_PI / 7, r = rng.uniform(18, 27);
                cairo_line_to(cr, 32 + r * std::cos(a), 32 + r * std::sin(a));
            }
            cairo_close_path(cr);
            fillVertical(cr, 6, 58, hex(0xc89a64), hex(0x6a4622));
            strokeKeep(cr, hex(0x3a2410), 2);
            cairo_new_path(cr);
            break;
        }
        case Tex::Glow:
            // The disc and the gradient share the radius 31, where alpha reaches 0, so the glow
            // fades out without a visible edge.
            cairo_arc(cr, 32, 32, 31, 0, 2 * M_PI);
            {
                cairo_pattern_t* p = cairo_pattern_create_radial(32, 32, 0, 32, 32, 31);
                cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
                // Alpha is still 0.6 at about 11 pixels from the centre (0.35 x 31), which gives a
                // bright core and a soft rim.
                cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 1, 1, 0.6);
                cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
                cairo_set_source(cr, p);
                cairo_fill(cr);
                // The context holds its own reference to the pattern, so this releases only the
                // one from the create call.
                cairo_pattern_destroy(p);
            }
            break;
        case Tex::Spark:
            star(cr, 32, 32, 30, 5, 4);
            fillRadial(cr, 32, 32, 30, hex(0xffffff), hex(0xffffff, 0.2));
            cairo_new_path(cr);
            // A solid disc over the middle of the thin star gives the spark a bright core.
            cairo_arc(cr, 32, 32, 8, 0, 2 * M_PI);
            setColor(cr, hex(0xffffff));
            cairo_fill(cr);
            break;
    }
    c.savePng(ctx, rel);
}

// Colour channels and alpha from 0 to 1. Emitter also uses it for the spread around a colour.
struct Col {
    double r, g, b, a;
};

// One particle system, with fields named after the plist keys they become. Lifetimes and duration
// are in seconds and angles in degrees; each variance is a spread to either side of its base
// value. The defaults describe an endless emitter, so the builders set only what differs.
struct Emitter {
    // In this format a duration of -1 means emit without end, and emitterType 0 moves particles by
    // speed and gravity while 1 moves them around the source by radius.
    double maxParticles = 100, duration = -1, emitterType = 0;
    double angle = 90, angleVariance = 0, speed = 0, speedVariance = 0;
    double gravityx = 0, gravityy = 0, radialAcceleration = 0, radialAccelVariance = 0;
    double tangentialAcceleration = 0, tangentialAccelVariance = 0;
    double particleLifespan = 1, particleLifespanVariance = 0;
    double startParticleSize = 32, startParticleSizeVariance = 0, finishParticleSize = -1,
           finishParticleSizeVariance = 0;
    // Unless set, particles start opaque white and fade to clear.
    Col start{1, 1, 1, 1}, startVar{0, 0, 0, 0}, finish{1, 1, 1, 0}, finishVar{0, 0, 0, 0};
    double rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    double sourcePositionVariancex = 0, sourcePositionVariancey = 0;
    // These apply to emitterType 1 only; speed, gravity and the accelerations apply to type 0.
    double maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, rotatePerSecond = 0,
           rotatePerSecondVariance = 0;
    bool additive = false;
    std::string texture;
};

// Turns an emitter into the XML property list text. Every field is written, defaults included, so
// a reader doesn't depend on defaults of its own. A new Emitter field needs its own line here to
// reach the file.
std::string plist(const Emitter& e) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n";
    // A property list pairs each key with the element after it, so the two are written together.
    auto real = [&](const char* k, double v) {
        char buf[64];
        // Four decimals in fixed form, so 0.08 becomes 0.0800. Whole-number settings such as
        // maxParticles are written as reals too.
        std::snprintf(buf, sizeof buf, "%.4f", v);
        o << "    <key>" << k << "</key>\n    <real>" << buf << "</real>\n";
    };
    // Splits a colour into four keys, for example startColor into startColorRed, startColorGreen,
    // startColorBlue and startColorAlpha.
    auto col = [&](const std::string& k, const Col& c) {
        real((k + "Red").c_str(), c.r);
        real((k + "Green").c_str(), c.g);
        real((k + "Blue").c_str(), c.b);
        real((k + "Alpha").c_str(), c.a);
    };
    real("maxParticles", e.maxParticles);
    real("duration", e.duration);
    real("emitterType", e.emitterType);
    real("angle", e.angle);
    real("angleVariance", e.angleVariance);
    real("speed", e.speed);
    real("speedVariance", e.speedVariance);
    real("gravityx", e.gravityx);
    real("gravityy", e.gravityy);
    real("radialAcceleration", e.radialAcceleration);
    real("radialAccelVariance", e.radialAccelVariance);
    real("tangentialAcceleration", e.tangentialAcceleration);
    real("tangentialAccelVariance", e.tangentialAccelVariance);
    real("particleLifespan", e.particleLifespan);
    real("particleLifespanVariance", e.particleLifespanVariance);
    real("startParticleSize", e.startParticleSize);
    real("startParticleSizeVariance", e.startParticleSizeVariance);
    real("finishParticleSize", e.finishParticleSize);
    real("finishParticleSizeVariance", e.finishParticleSizeVariance);
    col("startColor", e.start);
    col("startColorVariance", e.startVar);
    col("finishColor", e.finish);
    col("finishColorVariance", e.finishVar);
    real("rotationStart", e.rotationStart);
    real("rotationStartVariance", e.rotationStartVariance);
    real("rotationEnd", e.rotationEnd);
    real("rotationEndVariance", e.rotationEndVariance);
    real("sourcePositionVariancex", e.sourcePositionVariancex);
    real("sourcePositionVariancey", e.sourcePositionVariancey);
    real("maxRadius", e.maxRadius);
    real("maxRadiusVariance", e.maxRadiusVariance);
    real("minRadius", e.minRadius);
    real("rotatePerSecond", e.rotatePerSecond);
    real("rotatePerSecondVariance", e.rotatePerSecondVariance);
    // These are OpenGL blend factors: 770 is GL_SRC_ALPHA, 771 is GL_ONE_MINUS_SRC_ALPHA and 1 is
    // GL_ONE. With 1 as the destination, overlapping particles add up and grow brighter; with 771
    // they cover what lies behind.
    o << "    <key>blendFuncSource</key>\n    <integer>770</integer>\n";
    o << "    <key>blendFuncDestination</key>\n    <integer>" << (e.additive ? 1 : 771) << "</integer>\n";
    // The name goes in unescaped, so it must hold no XML special characters. It has no folder, so
    // the texture has to lie beside the plist.
    o << "    <key>textureFileName</key>\n    <string>" << e.texture << "</string>\n";
    o << "</dict>\n</plist>\n";
    return o.str();
}

// Title feathers: endless, drifting down from a wide strip at the top.
Emitter feather(bool second) {
    Emitter e;
    // The steady rate is the particle count over the lifespan: 18 / 6 = 3 feathers a second for
    // the first kind and 14 / 7 = 2 for the second.
    e.maxParticles = second ? 14 : 18;
    e.particleLifespan = second ? 7 : 6;
    e.particleLifespanVariance = 1.5;
    // Angles run counterclockwise from the right, so 270 points down and the negative gravityy
    // speeds up the fall.
    e.angle = 270;
    e.angleVariance = 25;
    // At middle values the first kind falls 60 x 6 + 12 x 36 / 2 = 576 units in its life and the
    // second 45 x 7 + 12 x 49 / 2 = 609. Changing speed, gravity or lifespan changes how far down
    // the feathers reach before they fade out.
    e.speed = second ? 45 : 60;
    e.speedVariance = 20;
    e.gravityy = -12;
    // Opposite signs make the two kinds drift apart sideways, the first to the right and the
    // second to the left.
    e.gravityx = second ? -6 : 6;
    e.tangentialAccelVariance = 20;
    // The spread counts to both sides, so the strip is 840 wide.
    e.sourcePositionVariancex = 420;
    e.sourcePositionVariancey = 10;
    e.startParticleSize = second ? 30 : 40;
    e.startParticleSizeVariance = 12;
    e.finishParticleSize = second ? 26 : 34;
    e.start = {1, 1, 1, 0.95};
    e.finish = {1, 1, 1, 0.0};
    // A spread of 180 either way lets a feather start at any angle. The end rotation then turns
    // the two kinds in opposite senses on average.
    e.rotationStartVariance = 180;
    e.rotationEnd = second ? -240 : 240;
    e.rotationEndVariance = 120;
    e.texture = second ? "feather2.png" : "feather1.png";
    return e;
}

// Preview auras: effect 1 is a slow orbit of glows, effect 2 rising sparks.
Emitter auraRing(Col c) {
    Emitter e;
    // In radius mode a particle starts at maxRadius and moves to minRadius while it circles. Here
    // it closes in from about 150 to 40 and turns 60 x 2 = 120 degrees in a mean life.
    e.emitterType = 1;
    e.maxParticles = 60;
    e.particleLifespan = 2.0;
    e.particleLifespanVariance = 0.4;
    e.angleVariance = 360;
    e.maxRadius = 150;
    e.maxRadiusVariance = 20;
    e.minRadius = 40;
    e.rotatePerSecond = 60;
    e.rotatePerSecondVariance = 15;
    e.startParticleSize = 48;
    e.startParticleSizeVariance = 16;
    e.finishParticleSize = 12;
    // Only the red, green and blue of c are used. Alpha is set here, so the alpha in the preview
    // table has no effect on the ring.
    e.start = {c.r, c.g, c.b, 0.8};
    e.startVar = {0.08, 0.08, 0.08, 0.1};
    e.finish = {c.r, c.g, c.b, 0};
    e.additive = true;
    e.texture = "particle_glow.png";
    return e;
}

Emitter auraSparks(Col c) {
    Emitter e;
    e.maxParticles = 50;
    e.particleLifespan = 1.6;
    e.particleLifespanVariance = 0.5;
    e.angle = 90;
    e.angleVariance = 12;
    // At middle values a spark climbs 90 x 1.6 + 20 x 1.6 x 1.6 / 2, about 170 units, because the
    // positive gravityy pushes it up.
    e.speed = 90;
    e.speedVariance = 30;
    e.gravityy = 20;
    e.sourcePositionVariancex = 120;
    e.sourcePositionVariancey = 20;
    e.startParticleSize = 26;
    e.startParticleSizeVariance = 10;
    e.finishParticleSize = 6;
    // Sparks start paler than their colour and settle into it as they fade. The cap keeps channels
    // within 1: 0.75, 0.55, 1.0 becomes 1.0, 0.85, 1.0.
    e.start = {std::min(1.0, c.r + 0.3), std::min(1.0, c.g + 0.3), std::min(1.0, c.b + 0.3), 1};
    e.finish = {c.r, c.g, c.b, 0};
    e.rotationEnd = 360;
    e.rotationEndVariance = 180;
    e.additive = true;
    e.texture = "particle_spark.png";
    return e;
}

ASSETGEN_REGISTER("particles", ([](const Context& ctx) {
                      // Earth burst: everything leaves within 0.1 s and is gone by 0.48 s,
                      // before the game removes the node at 0.5 s.
                      Emitter earth;
                      // The rate is 160 / 0.3, about 533 a second, so the 0.1 s burst puts out
                      // roughly 53 pieces.
                      earth.maxParticles = 160;
                      earth.duration = 0.1;
                      earth.particleLifespan = 0.3;
                      earth.particleLifespanVariance = 0.08;
                      earth.angle = 90;
                      earth.angleVariance = 55;
                      // Against a gravity of 1100, a piece thrown straight up at 330 stops rising
                      // after 0.3 s, its mean lifespan, about 50 units up. Change speed, gravity
                      // and lifespan together to keep that arc.
                      earth.speed = 330;
                      earth.speedVariance = 110;
                      earth.gravityy = -1100;
                      earth.sourcePositionVariancex = 30;
                      earth.startParticleSize = 26;
                      earth.startParticleSizeVariance = 10;
                      earth.finishParticleSize = 10;
                      earth.start = {0.85, 0.7, 0.5, 1};
                      earth.startVar = {0.1, 0.1, 0.1, 0};
                      earth.finish = {0.6, 0.45, 0.3, 0.2};
                      earth.rotationStartVariance = 180;
                      earth.rotationEndVariance = 360;
                      earth.texture = "particle_earth.png";
                      ctx.writeFile("Effect/breakearth.plist", plist(earth));
                      drawTexture(ctx, "Effect/particle_earth.png", Tex::Earth);

                      // Confetti: the game cuts it to 0.2 s; 750/s puts ~150 pieces out.
                      Emitter paper;
                      paper.maxParticles = 450;
                      paper.duration = 0.2;
                      paper.particleLifespan = 0.6;
                      paper.particleLifespanVariance = 0.2;
                      paper.angle = 90;
                      paper.angleVariance = 70;
                      // A piece thrown straight up at 520 would take 0.74 s to reach its top under
                      // this gravity, longer than the mean life of 0.6 s, so many pieces vanish
                      // while still rising.
                      paper.speed = 520;
                      paper.speedVariance = 200;
                      paper.gravityy = -700;
                      paper.startParticleSize = 30;
                      paper.startParticleSizeVariance = 10;
                      paper.finishParticleSize = 24;
                      paper.start = {0.6, 0.6, 0.6, 1};
                      // Each channel spreads from 0.2 to 1.0, so the white paper texture comes out
                      // in many colours.
                      paper.startVar = {0.4, 0.4, 0.4, 0};
                      paper.finish = {0.6, 0.6, 0.6, 0.1};
                      paper.finishVar = {0.4, 0.4, 0.4, 0};
                      paper.rotationStartVariance = 180;
                      paper.rotationEnd = 720;
                      paper.rotationEndVariance = 360;
                      paper.texture = "particle_paper.png";
                      ctx.writeFile("Effect/firework_paper.plist", plist(paper));
                      drawTexture(ctx, "Effect/particle_paper.png", Tex::Paper);

                      // Star burst: the game cuts it to 0.1 s; 1000/s puts ~100 stars out.
                      Emitter stars;
                      stars.maxParticles = 500;
                      stars.duration = 0.1;
                      stars.particleLifespan = 0.5;
                      stars.particleLifespanVariance = 0.15;
                      stars.angle = 90;
                      // 180 to either side covers the full circle, so stars fly out in every
                      // direction.
                      stars.angleVariance = 180;
                      stars.speed = 420;
                      stars.speedVariance = 120;
                      // The negative value pulls stars back towards the source. At middle values a
                      // star gets 420 x 0.5 - 500 x 0.25 / 2, about 148 units out, and is still
                      // moving outwards when it dies.
                      stars.radialAcceleration = -500;
                      stars.startParticleSize = 40;
                      stars.startParticleSizeVariance = 14;
                      stars.finishParticleSize = 8;
                      stars.start = {1, 0.95, 0.55, 1};
                      // Red stays at 1, green varies from 0.9 to 1.0 and blue from 0.25 to 0.85,
                      // which gives shades from strong to pale yellow.
                      stars.startVar = {0, 0.05, 0.3, 0};
                      stars.finish = {1, 0.7, 0.2, 0};
                      stars.rotationEnd = 360;
                      stars.rotationEndVariance = 180;
                      stars.additive = true;
                      stars.texture = "particle_star.png";
                      ctx.writeFile("Effect/firework_star.plist", plist(stars));
                      drawTexture(ctx, "Effect/particle_star.png", Tex::Star);

                      // The texture names set in feather() must match the two PNG files written
                      // below into the same folder.
                      ctx.writeFile("UI/UI_intro/feather1.plist", plist(feather(false)));
                      ctx.writeFile("UI/UI_intro/feather2.plist", plist(feather(true)));
                      drawTexture(ctx, "UI/UI_intro/feather1.png", Tex::Feather);
                      drawTexture(ctx, "UI/UI_intro/feather2.png", Tex::Feather2);

                      // One row per preview folder: the file name prefix and the base colours for
                      // its ring and its sparks.
                      struct Preview {
                          const char* folder;
                          const char* prefix;
                          Col ring, sparks;
                      };
                      const Preview previews[] = {
                          {"PreviewDuongQua", "DQ", {0.55, 0.35, 1.0, 1}, {0.75, 0.55, 1.0, 1}},
                          {"PreviewCoCo", "CL", {0.7, 0.9, 1.0, 1}, {1.0, 1.0, 1.0, 1}},
                          {"PreviewHoangDung", "HD", {0.35, 1.0, 0.45, 1}, {0.75, 1.0, 0.4, 1}},
                          {"PreviewHoangDuocSu", "HDS", {0.2, 0.85, 0.8, 1}, {0.5, 1.0, 0.95, 1}},
                          {"PreviewQuachTinh", "QT", {1.0, 0.5, 0.1, 1}, {1.0, 0.8, 0.2, 1}},
                      };
                      // Each folder gets its own copy of both textures because the plists name
                      // them without a path. The copies are the same in every folder; only the
                      // emitter colours differ.
                      for (auto& p : previews) {
                          std::string dir = std::string("UI/UI_main_menu/") + p.folder + "/";
                          ctx.writeFile(dir + p.prefix + "_effect1.plist", plist(auraRing(p.ring)));
                          ctx.writeFile(dir + p.prefix + "_effect2.plist", plist(auraSparks(p.sparks)));
                          drawTexture(ctx, dir + "particle_glow.png", Tex::Glow);
                          drawTexture(ctx, dir + "particle_spark.png", Tex::Spark);
                      }
                  }));

}  // namespace
}  // namespace assetgen
