/*
 * Runs one tick at a time and moves scenes in and out between its steps. replaceScene() only parks
 * a request; tick() applies it after input and before actions and updates, so those steps see one
 * settled scene. Without a fade the old scene leaves first and the next one enters in the same
 * call. With a fade the old scene sits in outgoing_ and stays on screen until updateTransition()
 * reaches the half-way point and calls finishSwap(). Each scene pointer holds one reference, which
 * is handed from pending_ to running_ to outgoing_ without being counted again.
 */
#include "engine/scene/Director.h"

#include <SDL.h>

#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Ref.h"
#include "engine/input/InputRouter.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/sched/ActionManager.h"
#include "engine/sched/Scheduler.h"

namespace eng {

namespace {
Director* g_director = nullptr;
}

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

Director* Director::existing() {
    return g_director;
}

void Director::reset() {
    if (!g_director) return;
    Director* d = g_director;
    // onExit() is skipped for a scene that is not running, but cleanup() and the release are not.
    auto drop = [](Scene*& s) {
        if (!s) return;
        if (s->isRunning()) s->onExit();
        s->cleanup();
        s->release();
        s = nullptr;
    };
    // Scenes still to be built are not built now.
    d->pendingBuild_ = nullptr;
    d->build_ = nullptr;
    drop(d->outgoing_);
    drop(d->running_);
    // This scene was never entered, so it is released without onExit() or cleanup().
    if (d->pending_) {
        d->pending_->release();
        d->pending_ = nullptr;
    }
    // Captures still waiting are dropped, and their callbacks are not called.
    d->captures_.clear();
    // The pool is emptied while g_director is still set, so destructors that run here can reach
    // the managers.
    ReleasePool::instance().drain();
    ReleasePool::instance().drain();
    delete d;
    g_director = nullptr;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      input_(std::make_unique<InputRouter>()) {
    setFrameSize(1280, 720);
}

Director::~Director() {
    // Managers go last: destroying nodes reaches them.
    input_.reset();
    // reset() empties the pointer before it destroys the object, so a getter called meanwhile
    // returns null.
    actions_.reset();
    scheduler_.reset();
}

void Director::setDesignResolutionSize(float width, float height) {
    design_ = Size(width, height);
    setFrameSize(static_cast<int>(frame_.width), static_cast<int>(frame_.height));
}

void Director::setFrameSize(int w, int h) {
    // Keeps the last good metrics and avoids a division by zero below.
    if (w <= 0 || h <= 0) return;
    frame_ = Size(static_cast<float>(w), static_cast<float>(h));
    // The design height plays no part: 711 wide in a 1280x720 frame gives 711 * 720 / 1280 =
    // 399.94 high.
    visible_ = Size(design_.width, design_.width * frame_.height / frame_.width);
    if (renderer_) renderer_->setViewport(visible_, w, h);
}

void Director::setRenderer(Renderer* r) {
    renderer_ = r;
    TextureCache::instance().setRenderer(r);
    if (r) r->setViewport(visible_, static_cast<int>(frame_.width), static_cast<int>(frame_.height));
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    // Only the first scene enters at once; later ones wait for the next tick, with no fade.
    if (running_ || outgoing_) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    running_ = scene;
    running_->onEnter();
}

void Director::replaceScene(Scene* scene, float fadeSeconds, Color3B color) {
    if (!scene) return;
    // Retained before the old request is released, so asking twice for the same scene cannot
    // destroy it. The last request wins, and at most one of pending_ and pendingBuild_ is set.
    scene->retain();
    if (pending_) pending_->release();
    pending_ = scene;
    pendingBuild_ = nullptr;
    pendingFade_ = fadeSeconds;
    pendingColor_ = color;
}

void Director::replaceScene(std::function<Scene*()> build, float fadeSeconds, Color3B color) {
    if (!build) return;
    if (pending_) pending_->release();
    pending_ = nullptr;
    pendingBuild_ = std::move(build);
    pendingFade_ = fadeSeconds;
    pendingColor_ = color;
}

void Director::applyPendingScene() {
    if (!pending_ && !pendingBuild_) return;
    // The request is taken out of the members first, so that they are free for a new one made
    // while scenes exit or enter.
    Scene* incoming = pending_;
    pending_ = nullptr;
    std::function<Scene*()> build = std::move(pendingBuild_);
    pendingBuild_ = nullptr;
    input_->cancelAllTouches();
    // A fade still running: its outgoing scene leaves now, and a scene it
    // was to build is not wanted any more.
    build_ = nullptr;
    // If that fade was still waiting to build its scene, running_ is null from here on, and the
    // new scene comes in without a fade.
    if (outgoing_) finishSwap();
    if (pendingFade_ > 0 && running_) {
        outgoing_ = running_;
        running_ = incoming;
        transitionTotal_ = pendingFade_;
        transitionElapsed_ = 0;
        transitionColor_ = pendingColor_;
        // A ready scene enters now, though draw() shows the old one until half-way. With a
        // builder, running_ stays null until finishSwap().
        if (incoming)
            running_->onEnter();
        else
            build_ = std::move(build);
        return;
    }
    Scene* old = running_;
    running_ = incoming;
    transitionTotal_ = 0;
    if (old) {
        old->onExit();
        old->cleanup();
        old->release();
    }
    if (incoming)
        running_->onEnter();
    else
        enterBuilt(std::move(build));
}

void Director::finishSwap() {
    if (!outgoing_) return;
    Scene* old = outgoing_;
    // Cleared before the callbacks, so a nested call finds nothing left to swap.
    outgoing_ = nullptr;
    old->onExit();
    old->cleanup();
    old->release();
    if (build_) enterBuilt(std::exchange(build_, nullptr));
}

void Director::enterBuilt(std::function<Scene*()> build) {
    Scene* scene = build();
    // running_ stays null here; draw() copes with that for the rest of the tick.
    if (!scene) {
        logError("the next screen could not be built; quitting");
        end();
        return;
    }
    scene->retain();
    running_ = scene;
    running_->onEnter();
}

void Director::updateTransition(float dt) {
    if (transitionTotal_ <= 0) return;
    transitionElapsed_ += dt;
    // The margin absorbs rounding in the sum of 1/60 steps: a 0.5 s fade swaps on its 15th tick
    // and ends on its 30th. A fade shorter than one tick passes both tests in the same call, so
    // the swap is not missed.
    if (outgoing_ && transitionElapsed_ >= transitionTotal_ * 0.5f - 1e-6f) finishSwap();
    if (transitionElapsed_ >= transitionTotal_ - 1e-6f) {
        transitionTotal_ = 0;
        transitionElapsed_ = 0;
    }
}

void Director::tick() {
    ++ticks_;
    inTick_ = true;
    scheduler_->beginTick();
    const float dt = kTickSeconds;
    // 1. events: the OS's, then the input queued since the last tick
    if (pump_) pump_();
    input_->deliverTickInput();
    // 2. scene replacement
    applyPendingScene();
    // 3. work handed over from other threads
    MainThreadQueue::instance().drain();
    // 4-7. actions, updates, animation, timers
    actions_->update(dt);
    scheduler_->runUpdates(dt);
    scheduler_->runAnimation(dt);
    scheduler_->runTimers(dt);
    updateTransition(dt);
    // 8-9. draw, then what waits for a drawn frame
    if (drawEnabled_ && renderer_) {
        draw();
        // Read before present(), since the back buffer's contents are not dependable after it.
        // Ticks that do not draw leave the captures queued.
        if (!captures_.empty()) {
            std::vector<Capture> caps;
            // A callback may ask for another capture; it lands in the emptied list and waits for
            // the next drawn frame.
            caps.swap(captures_);
            for (auto& c : caps) {
                const bool ok = saveCapture(c.path);
                if (c.done) c.done(ok, c.path);
            }
        }
        renderer_->present();
    }
    // 10. autorelease
    ReleasePool::instance().drain();
    inTick_ = false;
}

void Director::draw() {
    Renderer& r = *renderer_;
    r.beginFrame(clearColor_);
    Scene* shown = outgoing_ ? outgoing_ : running_;
    if (shown) shown->visit(r, AffineTransform::identity());
    if (transitionTotal_ > 0) {
        // Through the colour: to opaque over the first half, back over the second.
        float half = transitionTotal_ * 0.5f;
        // For a 0.5 s fade, 0.125 s and 0.375 s both give k = 0.5, so alpha 127.
        float k = transitionElapsed_ < half ? transitionElapsed_ / half
                                            : (transitionTotal_ - transitionElapsed_) / half;
        auto a = static_cast<uint8_t>(clampf(k, 0, 1) * 255.0f);
        Color4B c(transitionColor_, a);
        // Drawn after the scene and without a texture, so it covers the whole visible area in
        // plain colour.
        Vertex q[4] = {{0, 0, c, 0, 0},
                       {visible_.width, 0, c, 1, 0},
                       {visible_.width, visible_.height, c, 1, 1},
                       {0, visible_.height, c, 0, 1}};
        r.drawQuad(nullptr, q, BlendMode::Normal);
    }
    r.endFrame();
}

bool Director::canCaptureScreen() const {
    return renderer_ && renderer_->canReadPixels();
}

bool Director::saveCapture(const std::string& path) {
    int w = 0, h = 0;
    if (renderer_) renderer_->framePixelSize(w, h);
    if (!renderer_ || !renderer_->canReadPixels() || w <= 0 || h <= 0) {
        logError("screen capture is not available on the " + (renderer_ ? renderer_->name() : "missing") +
                 " renderer");
        return false;
    }
    // Band by band: a capture in the middle of a run never holds a second frame.
    PngWriter png(path, w, h);
    const bool read =
        renderer_->readBands([&](const uint8_t* rgba, int, int rows) { return png.addRows(rgba, rows); });
    // Tells a failed read from a failed write: when the writer itself has failed, finish() below
    // reports its error instead.
    if (!read && png.ok()) {
        logError("cannot save screen capture " + path +
                 ": the screen cannot be read back: " + SDL_GetError());
        return false;
    }
    if (!png.finish()) {
        logError("cannot save screen capture: " + png.error());
        return false;
    }
    return true;
}

void Director::captureScreen(const std::string& path, std::function<void(bool, const std::string&)> done) {
    captures_.push_back({path, std::move(done)});
}

}  // namespace eng
