/*
 * Carries a program from start to exit: it opens a window or a headless renderer, hands it to the
 * director, runs the launch hook, ticks the director until a quit or the tick limit, and tears
 * everything down. System events come in through the pump that the director is given, are
 * converted to design coordinates and key codes, and go on to the input router or the game
 * controllers. Opening records each resource in a member or flag as it is acquired, and closing
 * reads those, so one teardown serves both a finished run and a start that failed halfway.
 */
#include "engine/app/App.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/input/InputRouter.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Device.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/BMFont.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {

// Pictures decode into blocks of megabytes on worker threads. glibc raises
// its mmap threshold to the size of each such block freed, so later ones
// come from the workers' own arenas and stay resident there after they are
// freed (15 MB more at the peak of a run). A fixed threshold keeps every
// large block mapped on its own and handed back when freed.
void keepLargeBlocksMapped() {
#if defined(__GLIBC__)
    constexpr int kThreshold = 128 * 1024;  // glibc's own starting value
    // Setting the threshold by hand, even to its default, also switches off glibc's automatic
    // adjustment of it.
    mallopt(M_MMAP_THRESHOLD, kThreshold);
#endif
}

// Letters, digits and function keys are mapped by offset, so KeyCode must keep each of these runs
// consecutive and in SDL's order: SDLK_c is two past SDLK_a and becomes KeyCode::A + 2. Escape and
// the Android back key both become BACK, and a key without a mapping becomes NONE.
KeyCode mapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::BACK;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::ENTER;
        case SDLK_SPACE:
            return KeyCode::SPACE;
        case SDLK_TAB:
            return KeyCode::TAB;
        case SDLK_BACKSPACE:
            return KeyCode::BACKSPACE;
        case SDLK_UP:
            return KeyCode::UP;
        case SDLK_DOWN:
            return KeyCode::DOWN;
        case SDLK_LEFT:
            return KeyCode::LEFT;
        case SDLK_RIGHT:
            return KeyCode::RIGHT;
        default:
            return KeyCode::NONE;
    }
}

}  // namespace

App::App(AppConfig config) : config_(std::move(config)) {}

App::~App() {
    // After a completed run this does nothing, because the screen is already marked closed.
    closeScreen();
}

// On false, whatever was opened so far stays in the members, and the caller must run closeScreen()
// to release it. The flag is therefore set before the first step that can fail.
bool App::openScreen() {
    screenOpened_ = true;
    Director* d = Director::getInstance();
    // Small interface pictures share pages so the HUD draws in few calls.
    TextureCache::instance().setPacking(256);
    int w = std::max(64, config_.windowWidth), h = std::max(64, config_.windowHeight);
    if (config_.headless) {
        // No display at all: the null renderer, or GL through SDL's offscreen
        // driver (it batches far better), or software on a surface.
        using H = AppConfig::Headless;
        H choice = config_.headlessRenderer;
        // Auto becomes Null without a screenshot and Gl with one. The choice then only moves
        // downwards: GL that cannot start falls back to software, and software that cannot start
        // ends the launch. The GL failure is logged only when GL was asked for by name.
        if (choice == H::Auto) choice = config_.screenshot.empty() ? H::Null : H::Gl;
        if (choice == H::Gl && !openOffscreenGl(w, h)) {
            if (config_.headlessRenderer == H::Gl) {
                logError("no GL renderer without a display here; drawing with software instead");
            }
            choice = H::Software;
        }
        if (choice == H::Software && !openOffscreenSoftware(w, h)) return false;
        if (choice == H::Null) {
            renderer_ = std::make_unique<NullRenderer>();
        } else {
            auto sdl = std::make_unique<SdlRenderer>(sdlRenderer_);
            // The offscreen driver's swap does nothing: finish each frame as a real one would.
            if (choice == H::Gl) sdl->setFinishEachFrame(true);
            renderer_ = std::move(sdl);
        }
        d->setFrameSize(w, h);
        d->setRenderer(renderer_.get());
        if (choice != H::Null) logInfo("renderer: " + renderer_->name());
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logError(std::string("cannot start the video system: ") + SDL_GetError());
        return false;
    }
    // Set only once the subsystem has started, so that closing quits just what was opened.
    sdlVideo_ = true;
    // The scale quality is read when a texture is created, so it has to be set before pictures
    // load.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Keeps SDL from also reporting the mouse as a finger, which would deliver each click twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ =
        SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        logError(std::string("cannot open a window: ") + SDL_GetError());
        return false;
    }
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Without an accelerated renderer the window is still drawn, by SDL's software renderer.
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) {
        logError(std::string("cannot create a renderer: ") + SDL_GetError());
        return false;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_);
    windowedW_ = w;
    windowedH_ = h;
    // Pads are a bonus: without them the keyboard and mouse still play.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        padSystem_ = true;
    else
        logInfo(std::string("no game controllers: ") + SDL_GetError());
    // The frame is measured in pixels, which on a high-density display outnumber the window's
    // units: a 1280x720 window at double density gives 2560x1440. The window size is the starting
    // value.
    int pw = w, ph = h;
    SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph);
    d->setFrameSize(pw, ph);
    d->setRenderer(renderer_.get());
    logInfo("renderer: " + renderer_->name());
    return true;
}

// On failure this undoes its own steps, so the software path that follows starts with no window,
// renderer or video driver left over.
bool App::openOffscreenGl(int w, int h) {
    // Only the first character counts: a value that begins with 1 turns GL off.
    if (const char* off = std::getenv("PEAKRIDER_SOFTWARE_SCREENSHOT"); off && *off == '1') return false;
    // Started with SDL_VideoInit, so it is paired with SDL_VideoQuit and has its own flag, apart
    // from the subsystem used by the windowed run.
    if (SDL_VideoInit("offscreen") != 0) return false;
    offscreenVideo_ = true;
    hiddenWindow_ = SDL_CreateWindow("Peakrider", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (hiddenWindow_) sdlRenderer_ = SDL_CreateRenderer(hiddenWindow_, -1, SDL_RENDERER_ACCELERATED);
    if (sdlRenderer_) return true;
    if (hiddenWindow_) SDL_DestroyWindow(hiddenWindow_);
    hiddenWindow_ = nullptr;
    SDL_VideoQuit();
    offscreenVideo_ = false;
    return false;
}

bool App::openOffscreenSoftware(int w, int h) {
    // The surface is the renderer's drawing target and must outlive it. If the renderer cannot be
    // made, the surface stays in its member for closeScreen() to free.
    offscreen_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SdlRenderer::offscreenFormat());
    sdlRenderer_ = offscreen_ ? SDL_CreateSoftwareRenderer(offscreen_) : nullptr;
    if (!sdlRenderer_) {
        logError(std::string("cannot create the offscreen renderer: ") + SDL_GetError());
        return false;
    }
    return true;
}

void App::releaseSharedCaches() {
    // Objects waiting in the pool are let go before the caches are emptied, and the second drain
    // takes what the clearing itself may have added. Textures are cleared last, after the
    // animations, sheets and fonts that draw from them.
    ReleasePool::instance().drain();
    AnimationCache::instance().clear();
    SpriteFrameCache::instance().removeSpriteFrames();
    BMFont::clearCache();
    TextureCache::instance().clear();
    ReleasePool::instance().drain();
}

// Releases things in the reverse order of their dependence: controllers, scene, cached pictures,
// renderer, then its surface or window, and the video system last. Pointers and flags are reset
// along the way, so a second call finds nothing to release.
void App::closeScreen() {
    // An app that never opened its screen leaves the director alone.
    if (!screenOpened_) return;
    screenOpened_ = false;
    // The controllers are closed while their subsystem is still running.
    gamepads_.closeAll(nullptr);
    if (padSystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    padSystem_ = false;
    Director::reset();
    // The shared caches hold pictures: they go while the renderer that made
    // them still exists, or they leak at exit and keep pointing at it.
    releaseSharedCaches();
    TextureCache::instance().setRenderer(nullptr);
    renderer_.reset();
    // The SDL renderer goes before the surface or window it draws to.
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    sdlRenderer_ = nullptr;
    if (offscreen_) SDL_FreeSurface(offscreen_);
    offscreen_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (hiddenWindow_) SDL_DestroyWindow(hiddenWindow_);
    hiddenWindow_ = nullptr;
    if (offscreenVideo_) SDL_VideoQuit();
    offscreenVideo_ = false;
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdlVideo_ = false;
}

void App::toggleFullscreen() {
    if (!window_) return;
    SDL_SetWindowFullscreen(window_, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool App::isFullscreen() const {
    if (!window_) return config_.fullscreen;
    // The desktop full-screen flag contains the plain full-screen bit, so this test recognises
    // both modes.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void App::setBackground(bool bg) {
    // Minimising a window can bring both a minimised and a focus-lost event; the hooks run only
    // when the state really changes.
    if (bg == background_) return;
    background_ = bg;
    if (bg)
        applicationDidEnterBackground();
    else
        applicationWillEnterForeground();
}

void App::pumpEvents() {
    // Headless runs stop here, including those on GL, whose window is kept in hiddenWindow_.
    if (!window_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
}

void App::handleEvent(const SDL_Event& e) {
    Director* d = Director::getInstance();
    InputRouter* in = d->getInputRouter();
    // Mouse positions arrive in window units rather than pixels, so the window size is the divisor
    // here. Without a window the frame size serves, kept at 1 or more to avoid dividing by zero.
    int ww = 1, wh = 1;
    if (window_) {
        SDL_GetWindowSize(window_, &ww, &wh);
    } else {
        ww = std::max(1, static_cast<int>(d->getFrameSize().width));
        wh = std::max(1, static_cast<int>(d->getFrameSize().height));
    }
    Size vs = d->getVisibleSize();
    // Scales to the visible size and turns y upwards, since SDL counts it from the top. With a
    // 1280x720 window and a visible size of 640x360, the point (320, 180) becomes (160, 270).
    auto toDesign = [&](float px, float py) {
        return Vec2(px * vs.width / static_cast<float>(ww),
                    (static_cast<float>(wh) - py) * vs.height / static_cast<float>(wh));
    };
    switch (e.type) {
        case SDL_QUIT:
            d->end();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    int pw = 0, ph = 0;
                    if (sdlRenderer_ && SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph) == 0)
                        d->setFrameSize(pw, ph);
                    // Full-screen sizes are left out, so the remembered size is one to go back to.
                    if (window_ && !isFullscreen()) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
                    break;
                }
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    setBackground(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    setBackground(false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            setBackground(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            setBackground(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL makes up from touches are skipped, because the finger events
            // below already report them. The mouse uses touch id 0.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = true;
                in->touchBegan(0, toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                in->touchMoved(0, toDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts only after a press seen here, so the router gets no end without a
            // beginning.
            if (mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = false;
                in->touchEnded(0, toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        // Finger ids are shifted to start at 1, so they stay clear of the mouse's 0.
        case SDL_FINGERUP: {
            // Finger positions are normalised to the window.
            int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xffff);
            Vec2 p = toDesign(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
            if (e.type == SDL_FINGERDOWN)
                in->touchBegan(id, p);
            else if (e.type == SDL_FINGERMOTION)
                in->touchMoved(id, p);
            else
                in->touchEnded(id, p);
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                toggleFullscreen();
                break;
            }
            // Key repeats are dropped, so holding a key counts as one press.
            if (!e.key.repeat) in->keyPressed(mapKey(e.key.keysym.sym));
            break;
        case SDL_KEYUP:
            in->keyReleased(mapKey(e.key.keysym.sym));
            break;
        default:
            gamepads_.handle(e, *in);
            break;
    }
}

// A failed start or a launch hook that returns false gives exit code 1 after closing what was
// opened.
int App::run() {
    keepLargeBlocksMapped();
    if (!openScreen()) {
        closeScreen();
        return 1;
    }
    Director* d = Director::getInstance();
    Audio::instance().init(!config_.headless);
    Device::setQuitHandler([] { Director::getInstance()->end(); });
    d->setEventPump([this] { pumpEvents(); });
    if (!applicationDidFinishLaunching()) {
        Audio::instance().shutdown();
        closeScreen();
        return 1;
    }
    int exitCode = 0;
    bool screenshotDone = false;
    // Tick indices start at 0, so with 10 frames the picture is asked for at index 9. A run
    // without a limit has no last index and takes its picture after the loop.
    auto wantShot = [&](int tickIndex) {
        return !config_.screenshot.empty() && config_.frames >= 0 && tickIndex == config_.frames - 1;
    };
    auto requestShot = [&] {
        // The callback writes to locals of run() by reference, so it must fire before run()
        // returns.
        d->captureScreen(config_.screenshot, [&](bool ok, const std::string& path) {
            screenshotDone = true;
            if (ok)
                logInfo("screenshot written to " + path);
            else
                exitCode = 1;
        });
    };

    if (config_.headless) {
        // As fast as possible; frames not looked at are not drawn.
        // The null renderer costs nothing; a named renderer draws what a player sees.
        bool drawAll = config_.screenshot.empty() || config_.headlessRenderer != AppConfig::Headless::Auto;
        // A negative frame count loops until something requests a quit.
        for (int i = 0; config_.frames < 0 || i < config_.frames; ++i) {
            if (d->isQuitRequested()) break;
            bool shot = wantShot(i);
            if (shot) requestShot();
            d->setDrawEnabled(drawAll || shot);
            d->tick();
        }
    } else {
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        const double step = Director::kTickSeconds;
        double acc = 0;
        Uint64 last = SDL_GetPerformanceCounter();
        int done = 0;
        bool wasStopped = false;
        while (!d->isQuitRequested() && (config_.frames < 0 || done < config_.frames)) {
            // No ticks run while the director is stopped, so events are pumped here; otherwise the
            // event that resumes the program would not be seen.
            if (d->isAnimationStopped()) {
                pumpEvents();
                SDL_Delay(16);
                wasStopped = true;
                continue;
            }
            Uint64 now = SDL_GetPerformanceCounter();
            if (wasStopped) {
                // The first tick after a restart is a normal one.
                last = now;
                // The clock restarts at this moment and one step is put in hand, so the pause
                // itself is not made up for.
                acc = step;
                wasStopped = false;
            }
            acc += static_cast<double>(now - last) / freq;
            last = now;
            // Only whole steps run, and the remainder waits for the next round: at 60 Hz, 40 ms
            // give two ticks and leave about 6.7 ms.
            int n = static_cast<int>(acc / step);
            if (n == 0) {
                SDL_Delay(1);
                continue;
            }
            // After a 110 ms stall six ticks are due, but four run and the backlog is forgotten.
            if (n > 4) {
                n = 4;
                acc = 0;  // drop the rest rather than spiral
            } else {
                acc -= n * step;
            }
            for (int k = 0; k < n && !d->isQuitRequested(); ++k) {
                bool shot = wantShot(done);
                if (shot) requestShot();
                // When several ticks catch up at once, only the last is drawn, plus the one being
                // photographed.
                d->setDrawEnabled(k == n - 1 || shot);
                d->tick();
                ++done;
                if (config_.frames >= 0 && done >= config_.frames) break;
            }
        }
    }
    if (!config_.screenshot.empty() && !screenshotDone) {
        // Quit before the last frame: take the picture now.
        requestShot();
        // The extra tick serves the picture alone, so it takes no more events.
        d->setEventPump(nullptr);
        d->setDrawEnabled(true);
        d->tick();
    }
    applicationWillTerminate();
    Audio::instance().shutdown();
    closeScreen();
    // The higher status wins, so a failure raised by a hook is not hidden by a good screenshot.
    return std::max(exitCode, raisedStatus_);
}

}  // namespace eng
