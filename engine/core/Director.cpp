/*
 * Drives the frame loop and owns what it needs: scheduler, action manager, running scene and live
 * touches. Each mainLoop call first performs a pending scene change, then updates, draws, and
 * finally drains the release pool. Scene changes requested by replaceScene are therefore held
 * until the next frame starts, so a scene is not torn down in the middle of its own update. Touch
 * and key input goes straight to the dispatcher, outside that sequence.
 */
#include "engine/Director.h"

#include <climits>
#include <cmath>

#include "engine/ActionManager.h"
#include "engine/ContentScale.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace eng {

namespace {
// The main action manager runs before every other update of the main
// scheduler, so that game updates see the positions of this frame's actions.
constexpr int kActionManagerPriority = INT_MIN;
}  // namespace

Director& Director::instance() {
    // A union does not destroy its members by itself, and the empty destructor leaves it so: the
    // director is built on first use and never destroyed. Other static objects can still reach it
    // while the program exits.
    static union Holder {
        Director director;
        Holder() : director() {}
        ~Holder() {}
    } holder;
    return holder.director;
}

Director::Director() {
    scheduler_ = makePooledPlain<Scheduler>();
    actionManager_ = makePooledPlain<ActionManager>();
    scheduler_->scheduleActionManager(actionManager_.get(), kActionManagerPriority);
}

void Director::setDesignResolution(float width, float height) {
    // Written as !(width > 0) so that NaN is refused too, which width <= 0 would let through;
    // isfinite stops infinity. A refused size leaves the old one in place, and convertToGL can
    // rely on sizes set here being above zero.
    if (!(width > 0.f) || !(height > 0.f) || !std::isfinite(width) || !std::isfinite(height)) {
        ENG_LOG("director: design resolution %gx%g refused", double(width), double(height));
        return;
    }
    design_ = Size(width, height);
}

void Director::setFrameSize(float widthPixels, float heightPixels) {
    if (!(widthPixels > 0.f) || !(heightPixels > 0.f) || !std::isfinite(widthPixels) || !std::isfinite(heightPixels)) {
        ENG_LOG("director: frame size %gx%g refused", double(widthPixels), double(heightPixels));
        return;
    }
    frame_ = Size(widthPixels, heightPixels);
    // Every drawable size (start, resize, full screen, a browser's zoom) picks the art set.
    ContentScale::instance().drawableChanged(frame_, design_);
}

// Scales window pixels to design units and flips y, as windows count down from the top and the
// design space counts up from the bottom. With a 960x640 design in a 1920x1280 frame, (200, 100)
// becomes (100, 640 - 50) = (100, 590).
Vec2 Director::convertToGL(const Vec2& windowPoint) const {
    const float sx = design_.width / frame_.width;
    const float sy = design_.height / frame_.height;
    return {windowPoint.x * sx, design_.height - windowPoint.y * sy};
}

// The first scene is entered at once, inside this call. If one already runs, the request goes
// through replaceScene and waits for the next frame.
void Director::runWithScene(Scene* scene) {
    if (!scene) {
        ENG_LOG("director: runWithScene with no scene ignored");
        return;
    }
    if (running_) {
        ENG_LOG("director: runWithScene while a scene runs; replacing it instead");
        replaceScene(scene);
        return;
    }
    running_ = scene;
    running_->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        ENG_LOG("director: replaceScene with no scene ignored");
        return;
    }
    // Only noted here; setNextScene does the switch. A second call before then replaces the first,
    // whose scene is never entered.
    next_ = scene;
}

void Director::endScene(RefPtr<Scene>& scene) {
    RefPtr<Scene> old;
    // The swap empties the caller's reference before any callback runs, so code called from onExit
    // or cleanup already finds running_ null, while old keeps the scene alive to the end of this
    // function.
    old.swap(scene);
    if (!old) return;
    if (old->isRunning()) old->onExit();
    old->cleanup();
    // `old` is released here, and with it whatever only the scene kept.
}

void Director::setNextScene() {
    RefPtr<Scene> next;
    next.swap(next_);
    // next_ is already empty at this point, so asking for the scene that already runs simply drops
    // the request, without an exit and enter.
    if (!next || next == running_) return;
    // The old scene is exited and cleaned up before the new one enters, so the two are never
    // active together.
    endScene(running_);
    running_ = next;
    running_->onEnter();
}

void Director::mainLoop(float dt) {
    if (stopped_) return;
    // A NaN, infinite or negative step becomes 0: the frame is still updated and drawn, but time
    // stands still.
    if (!std::isfinite(dt) || dt < 0.f) dt = 0.f;
    if (next_) setNextScene();
    scheduler_->update(dt);
    if (renderer_ && running_) {
        renderer_->beginFrame(int(std::lround(frame_.width)), int(std::lround(frame_.height)), design_);
        running_->visit(*renderer_, Affine::identity(), 255);
        renderer_->endFrame();
    }
    // Comes last so that pooled objects made during the update or the drawing stay valid for the
    // whole frame. One that nobody has retained by now is freed here.
    ReleasePool::current().drain();
    ++frames_;
}

// Draws the pending scene if there is one, else the running one, without switching, updating or
// draining the pool. A pending scene is drawn before its onEnter has run.
void Director::visitNextFrame(Renderer& renderer) {
    Scene* scene = next_ ? next_.get() : running_.get();
    if (!scene) return;
    renderer.beginFrame(int(std::lround(frame_.width)), int(std::lround(frame_.height)), design_);
    scene->visit(renderer, Affine::identity(), 255);
    renderer.endFrame();
}

bool Director::createView(const std::string& title, int width, int height) {
    if (!viewFactory_) return false;
    const bool made = viewFactory_(title, width, height);
    if (made) hasView_ = true;
    return made;
}

// Returns to a state without a scene, for a fresh start. The scene ends first, while the
// scheduler, actions and caches it may use in onExit or cleanup are still filled; the caches are
// emptied after that.
void Director::reset() {
    next_ = nullptr;
    endRequested_ = false;
    endScene(running_);
    touches_.clear();
    scheduler_->unscheduleAll();
    scheduler_->setTimeScale(1.f);
    actionManager_->removeAllActions();
    // unscheduleAll has also dropped the action manager's own entry, so it is registered again as
    // in the constructor; without this no action would advance after a reset.
    scheduler_->scheduleActionManager(actionManager_.get(), kActionManagerPriority);
    dispatcher_.removeAllEventListeners();
    TextureCache::instance().removeAll();
    SpriteFrameCache::instance().removeAll();
    FontCache::instance().removeAll();
    // Objects freed by a drain may pool more (a destructor creating a
    // replacement, say); a few rounds empty it.
    for (int round = 0; round < 8 && ReleasePool::current().size() > 0; ++round) ReleasePool::current().drain();
    frames_ = 0;
    startAnimation();
}

// --- input -------------------------------------------------------------------------

void Director::dispatchTouch(TouchPhase phase, int id, Vec2 location) {
    // Finds the live touch with this id. touches_ holds at most one per id, since a began removes
    // an old entry before adding its own.
    auto it = touches_.begin();
    while (it != touches_.end() && (*it)->getId() != id) ++it;

    if (phase == TouchPhase::Began) {
        if (it != touches_.end()) {
            // A began for a touch that never ended: the old one is cancelled first.
            RefPtr<Touch> stale = *it;
            // Removed before the listeners hear of it, so a callback that feeds in more touches
            // sees an up-to-date list. stale keeps the object alive through the dispatch.
            touches_.erase(it);
            dispatcher_.dispatchTouches(TouchPhase::Cancelled, {stale.get()});
        }
        RefPtr<Touch> touch(makePooledPlain<Touch>(id, location));
        touches_.push_back(touch);
        dispatcher_.dispatchTouches(TouchPhase::Began, {touch.get()});
        return;
    }
    if (it == touches_.end()) return;  // moved/ended without a began: nobody claimed it
    RefPtr<Touch> touch = *it;
    touch->moveTo(location);
    // Ended and cancelled both close the touch. It leaves the list before the dispatch, and the
    // local reference holds it until the listeners are done.
    if (phase != TouchPhase::Moved) touches_.erase(it);
    dispatcher_.dispatchTouches(phase, {touch.get()});
}

void Director::touchBegan(int id, Vec2 location) { dispatchTouch(TouchPhase::Began, id, location); }
void Director::touchMoved(int id, Vec2 location) { dispatchTouch(TouchPhase::Moved, id, location); }
void Director::touchEnded(int id, Vec2 location) { dispatchTouch(TouchPhase::Ended, id, location); }
void Director::touchCancelled(int id, Vec2 location) { dispatchTouch(TouchPhase::Cancelled, id, location); }
void Director::keyPressed(KeyCode key) { dispatcher_.dispatchKey(key, true); }
void Director::keyReleased(KeyCode key) { dispatcher_.dispatchKey(key, false); }

}  // namespace eng
