/*
 * Builds a self-contained moving scene from two textures painted in memory. createScene wraps the
 * layer in a scene, and init lays out the bands, blocks and orbs, gives them endless actions and
 * hooks up touch and keyboard. Touches, Space and init itself all go through spawnAt, which adds
 * short-lived sprites that remove themselves. Positions, colours and timings draw on one generator
 * held by the layer, so each burst also moves its sequence on. Depth runs from -2 for the sky to 2
 * for bursts.
 */
#include "game/app/EngineDemo.h"

#include <SDL.h>

#include <cmath>

#include "engine/input/InputRouter.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/sched/Actions.h"

namespace game {

using namespace eng;

namespace {

// Soft disc with a bright core, drawn into memory so the demo needs no files.
Texture* orbTexture() {
    // The picture is painted only when the cache has none under this key; later sprites share the
    // same texture.
    const char* key = "demo:orb";
    if (Texture* t = TextureCache::instance().find(key)) return t;
    const int n = 96;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Maps pixel centres to -1..1, so r is 0 in the middle and 1 at the edge of the disc.
            float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1,
                  dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = clampf(1.0f - r, 0, 1);
            // The core fades out at r = 1 / 2.2, about 0.45. At r = 0.5 it is 0, leaving red and
            // green at 140, while alpha is 255 * 0.5^0.8, about 146. Beyond r = 1 alpha is 0,
            // which clears the corners.
            float core = clampf(1.0f - r * 2.2f, 0, 1);
            // Rows are stepped by pitch, in bytes, because SDL may pad them. RGBA32 fixes the byte
            // order as red, green, blue, alpha on every machine.
            uint8_t* p = px + y * s->pitch + x * 4;
            p[0] = static_cast<uint8_t>(255 * clampf(0.55f + core, 0, 1));
            p[1] = static_cast<uint8_t>(255 * clampf(0.55f + core, 0, 1));
            p[2] = 255;
            p[3] = static_cast<uint8_t>(255 * std::pow(a, 0.8f));
        }
    return TextureCache::instance().addSurface(key, s);
}

// A rounded tile with an outline, for the turning blocks.
Texture* tileTexture() {
    const char* key = "demo:tile";
    if (Texture* t = TextureCache::instance().find(key)) return t;
    const int n = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float cx = std::fabs(static_cast<float>(x) + 0.5f - n / 2.0f),
                  cy = std::fabs(static_cast<float>(y) + 0.5f - n / 2.0f);
            // How far the pixel lies past an inner square of half-width 20, the centre of the
            // rounding. With the radius of 10 below, the tile reaches 30 pixels from its centre
            // and leaves a clear margin of 2.
            float qx = std::max(cx - (n / 2.0f - 12), 0.0f), qy = std::max(cy - (n / 2.0f - 12), 0.0f);
            float d = std::sqrt(qx * qx + qy * qy) - 10;  // distance outside the rounded box
            uint8_t* p = px + y * s->pitch + x * 4;
            // The outline is the outer 4 pixels. On the middle row, 25.5 pixels out gives d = -4.5
            // and fill, 26.5 gives -3.5 and outline, and 30.5 gives 0.5, which is transparent.
            bool edge = d > -4;
            float shade = 1.0f - static_cast<float>(y) / n * 0.35f;
            p[0] = edge ? 40 : static_cast<uint8_t>(250 * shade);
            p[1] = edge ? 30 : static_cast<uint8_t>(190 * shade);
            p[2] = edge ? 20 : static_cast<uint8_t>(70 * shade);
            p[3] = d > 0 ? 0 : 255;
        }
    return TextureCache::instance().addSurface(key, s);
}

}  // namespace

Scene* EngineDemo::createScene() {
    Scene* scene = Scene::create();
    // If the layer can't be made, the caller still gets a scene, only an empty one.
    if (EngineDemo* layer = EngineDemo::create()) scene->addChild(layer, 0, "demo");
    return scene;
}

EngineDemo* EngineDemo::create() {
    return createNode<EngineDemo>();
}

float EngineDemo::rand01() {
    // A linear congruential step that relies on unsigned wrap-around. Bits 8 to 23 are used
    // because the lowest bits of such a generator repeat quickly. The result is at least 0 and
    // below 1: from the starting seed the first call gives 56342 / 65536, about 0.86.
    seed_ = seed_ * 1103515245u + 12345u;
    return static_cast<float>((seed_ >> 8) & 0xffff) / 65536.0f;
}

bool EngineDemo::init() {
    if (!Layer::init()) return false;
    Size vs = Director::getInstance()->getVisibleSize();

    // Sky and ground bands.
    addChild(ColorLayer::create(Color4B(24, 36, 72, 255)), -2);
    ColorLayer* ground = ColorLayer::create(Color4B(46, 92, 58, 255), vs.width, vs.height * 0.22f);
    addChild(ground, -1);

    // A row of blocks that bob and turn.
    for (int i = 0; i < 7; ++i) {
        Sprite* s = Sprite::createWithTexture(tileTexture());
        s->setPosition(vs.width * (0.1f + 0.13f * i), vs.height * 0.22f + 20);
        s->setScale(0.6f);
        addChild(s);
        // The move is followed by its own reverse, so each round ends where it began and the block
        // doesn't creep away. Durations grow with i, which puts the blocks out of step. The turn
        // can run beside it because it changes the angle, not the position.
        auto* bob = MoveBy::create(0.6f + 0.1f * i, Vec2(0, 24));
        s->runAction(RepeatForever::create(
            Sequence::create(EaseInOut::create(bob, 2), EaseInOut::create(bob->reverse(), 2))));
        s->runAction(RepeatForever::create(RotateBy::create(2.0f + 0.3f * i, i % 2 ? 360.0f : -360.0f)));
    }

    // Orbs drifting across the sky, fading in and out.
    for (int i = 0; i < 12; ++i) {
        Sprite* o = Sprite::createWithTexture(orbTexture());
        o->setPosition(vs.width * rand01(), vs.height * (0.4f + 0.55f * rand01()));
        o->setScale(0.25f + 0.5f * rand01());
        o->setColor(Color3B(static_cast<uint8_t>(150 + 100 * rand01()),
                            static_cast<uint8_t>(150 + 100 * rand01()), 255));
        o->setBlendMode(BlendMode::Additive);
        addChild(o, 1);
        // One duration serves both legs, so an orb returns to its start after 6 to 12 seconds.
        float d = 3 + 3 * rand01();
        o->runAction(RepeatForever::create(Sequence::create(MoveBy::create(d, Vec2(-vs.width * 0.3f, 0)),
                                                            MoveBy::create(d, Vec2(vs.width * 0.3f, 0)))));
        o->runAction(
            RepeatForever::create(Sequence::create(FadeTo::create(1.5f, 60), FadeTo::create(1.5f, 255))));
    }

    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](Touch* t, Event*) {
        spawnAt(t->getLocation());
        return true;
    };
    touch->onTouchMoved = [this](Touch* t, Event*) {
        // Measured from where the touch began, not from the last burst: a shaky tap gives one
        // burst, while a drag past 30 points gives one for every move reported out there.
        if (t->getLocation().distance(t->getStartLocation()) > 30) spawnAt(t->getLocation());
    };
    Director::getInstance()->getInputRouter()->addListener(touch, this);

    auto* keys = EventListenerKeyboard::create();
    // `vs` is captured by value because the handler runs after init has returned.
    keys->onKeyReleased = [this, vs](KeyCode k, Event*) {
        if (k == KeyCode::BACK) Director::getInstance()->end();
        if (k == KeyCode::SPACE) spawnAt(Vec2(vs.width * rand01(), vs.height * (0.3f + 0.6f * rand01())));
    };
    Director::getInstance()->getInputRouter()->addListener(keys, this);

    // A first burst so a still picture shows one.
    spawnAt(Vec2(vs.width * 0.5f, vs.height * 0.6f));
    return true;
}

void EngineDemo::spawnAt(const Vec2& p) {
    // Counts bursts, not sprites; the one init makes is included, so a new layer starts at 1.
    ++spawned_;
    for (int i = 0; i < 8; ++i) {
        Sprite* s = Sprite::createWithTexture(orbTexture());
        s->setPosition(p);
        s->setScale(0.2f);
        s->setBlendMode(BlendMode::Additive);
        s->setColor(Color3B(255, static_cast<uint8_t>(120 + 120 * rand01()), 60));
        addChild(s, 2);
        // Eight directions 45 degrees apart; i = 2 gives a quarter turn, an offset of (0, 70).
        float ang = (static_cast<float>(i) / 8.0f) * 2 * kPi;
        auto* fly = EaseOut::create(MoveBy::create(0.8f, Vec2(std::cos(ang), std::sin(ang)) * 70), 2);
        // The three effects run together for 0.8 seconds. RemoveSelf has to come last in the
        // sequence: it takes the faded sprite out of the layer, so repeated bursts don't pile up.
        s->runAction(Sequence::create(Spawn::create(fly, ScaleTo::create(0.8f, 0.45f), FadeOut::create(0.8f)),
                                      RemoveSelf::create()));
    }
}

}  // namespace game
