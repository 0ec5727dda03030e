/*
 * Runs the engine for a test without a window. The constructor resets the shared singletons, opens
 * a private settings store, seeds both random generators and gives one renderer to the texture
 * cache and the Director. Touch and key helpers merely queue events; a tick calls pump(), which
 * passes them to the input router, so input does nothing until step(). Because this state is
 * shared by the whole process, two Headless objects must not be alive together.
 */
#include "tests/support/Headless.h"

#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/app/App.h"
#include "engine/core/Random.h"
#include "engine/input/InputRouter.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Files.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace testkit {

namespace {

// A test program has no App to close: what a test left in the shared caches
// is let go before the program exits, as the app does when it closes.
class ReleaseCachesAtExit : public ::testing::Environment {
public:
    void TearDown() override {
        eng::Director::reset();
        eng::App::releaseSharedCaches();
    }
};

// Registered during static initialisation, so it is in place before the tests run. GoogleTest
// takes ownership of the object and calls TearDown after the last test.
const ::testing::Environment* const g_releaseCaches =
    ::testing::AddGlobalTestEnvironment(new ReleaseCachesAtExit);

}  // namespace

TempDir::TempDir() {
    // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated
    // copy. If it fails, path_ stays empty and the destructor removes nothing.
    std::string tmpl = (std::filesystem::temp_directory_path() / "peakrider-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) path_ = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // remove_all deletes symbolic links without following them, so a root filled with links to the
    // generated assets leaves those assets in place. The error code overload reports failure
    // without throwing from a destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::string TempDir::operator/(const std::string& rel) const {
    return (std::filesystem::path(path_) / rel).string();
}

std::string assetDir() {
    return PEAKRIDER_TEST_ASSETS;
}

std::string sourcePath(const std::string& rel) {
    return (std::filesystem::path(PEAKRIDER_SOURCE_DIR) / "tests" / rel).string();
}

Headless::Headless(HeadlessOptions opts) : opts_(opts) {
    eng::Director::reset();
    eng::TextureCache::instance().clear();
    eng::SpriteFrameCache::instance().removeSpriteFrames();
    eng::Files::instance().setAssetRoot(assetDir());
    eng::Files::instance().setDataDir(data_.path());
    // Each test gets its own profile in its own data dir.
    eng::SettingsStore::instance().open(data_ / "profile.sqlite");
    eng::Random::instance().seed(opts_.seed);
    eng::Rand48::instance().seed(static_cast<long>(opts_.seed));
    eng::Audio::instance().init(false);

    eng::Director* d = eng::Director::getInstance();
    d->setFrameSize(opts_.width, opts_.height);
    if (opts_.pixels) {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) SDL_InitSubSystem(SDL_INIT_VIDEO);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, opts_.width, opts_.height, 32, SDL_PIXELFORMAT_RGBA32);
        sdl_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (sdl_) renderer_ = std::make_unique<eng::SdlRenderer>(sdl_);
    }
    // This also covers a pixel run whose surface or SDL renderer could not be made, so the engine
    // has a renderer in each case.
    if (!renderer_) renderer_ = std::make_unique<eng::NullRenderer>();
    eng::TextureCache::instance().setRenderer(renderer_.get());
    d->setRenderer(renderer_.get());
    d->setEventPump([this] { pump(); });
}

// Order matters: textures are cleared while their renderer still exists, the cache then forgets
// the renderer, and the wrapper goes before the SDL renderer it uses. The surface is freed last
// because the software renderer draws into it.
Headless::~Headless() {
    eng::Director::reset();
    eng::TextureCache::instance().clear();
    eng::TextureCache::instance().setRenderer(nullptr);
    eng::Audio::instance().shutdown();
    eng::SettingsStore::instance().close();
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
}

eng::Scene* Headless::run(eng::Scene* scene) {
    if (!scene) scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    return scene;
}

void Headless::step(int ticks) {
    for (int i = 0; i < ticks; ++i) eng::Director::getInstance()->tick();
}

void Headless::pump() {
    // The queue is taken out before dispatch, so an event queued by a handler waits for the next
    // pump and cannot invalidate this loop.
    auto pending = std::move(pending_);
    pending_.clear();
    eng::InputRouter* in = eng::Director::getInstance()->getInputRouter();
    for (const Pending& e : pending) {
        switch (e.kind) {
            case Pending::Down:
                in->touchBegan(e.id, e.p);
                break;
            case Pending::Move:
                in->touchMoved(e.id, e.p);
                break;
            case Pending::Up:
                in->touchEnded(e.id, e.p);
                break;
            case Pending::KeyDown:
                in->keyPressed(e.key);
                break;
            case Pending::KeyUp:
                in->keyReleased(e.key);
                break;
        }
    }
}

void Headless::touchDown(eng::Vec2 p, int id) {
    pending_.push_back({Pending::Down, id, p, eng::KeyCode::NONE});
}
void Headless::touchMove(eng::Vec2 p, int id) {
    pending_.push_back({Pending::Move, id, p, eng::KeyCode::NONE});
}
void Headless::touchUp(eng::Vec2 p, int id) {
    pending_.push_back({Pending::Up, id, p, eng::KeyCode::NONE});
}
void Headless::keyDown(eng::KeyCode k) {
    pending_.push_back({Pending::KeyDown, 0, {}, k});
}
void Headless::keyUp(eng::KeyCode k) {
    pending_.push_back({Pending::KeyUp, 0, {}, k});
}

void Headless::tap(eng::Vec2 p, int id) {
    // Press and release go out in separate ticks; queued together they would reach the router
    // within the same one.
    touchDown(p, id);
    step();
    touchUp(p, id);
    step();
}

void Headless::press(eng::KeyCode k) {
    keyDown(k);
    step();
    keyUp(k);
    step();
}

bool Headless::pixels(std::vector<uint8_t>& rgba, int& w, int& h) {
    return renderer_->readPixels(rgba, w, h);
}

// Scales a design point to the frame and flips y, since design y grows upward while rows run from
// the top. With a 1280x720 frame and a visible size of 640x360, (100, 50) becomes column 200 and
// row 720 - 1 - 100 = 619. A point outside the frame, or a frame that cannot be read, gives
// transparent black.
eng::Color4B Headless::pixelAt(eng::Vec2 p) {
    int w = 0, h = 0;
    if (!pixels(lastPixels_, w, h) || w <= 0 || h <= 0) return {0, 0, 0, 0};
    eng::Size vs = eng::Director::getInstance()->getVisibleSize();
    int x = static_cast<int>(p.x * static_cast<float>(w) / vs.width);
    int y = h - 1 - static_cast<int>(p.y * static_cast<float>(h) / vs.height);
    if (x < 0 || y < 0 || x >= w || y >= h) return {0, 0, 0, 0};
    const uint8_t* px =
        &lastPixels_[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    return {px[0], px[1], px[2], px[3]};
}

bool Headless::savePng(const std::string& path) {
    if (!surface_) return false;
    return IMG_SavePNG(surface_, path.c_str()) == 0;
}

}  // namespace testkit
