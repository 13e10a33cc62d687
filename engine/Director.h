#pragma once
// Runs one scene at a time, drives the frame loop and owns the main scheduler,
// action manager and event dispatcher.
//
// Frame (mainLoop): if the loop is stopped nothing happens. Otherwise a
// pending scene replacement takes effect, the main scheduler runs with the
// frame's dt (the main action manager is one of its updates, ahead of every
// other update), the running scene is drawn when a renderer is attached, the
// release pool is drained and the frame counter grows by one.
//
// Scene replacement: the old scene gets onExit and cleanup and is released
// (with everything only it kept alive), then the new one gets onEnter. A
// second replaceScene before the next frame wins over the first.
//
// The director is never destroyed, so that objects released during static
// teardown at exit can still reach it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Events.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace eng {

class ActionManager;
class Node;
class Renderer;
class Scene;
class Scheduler;

class Director {
public:
    static Director& instance();

    // Design area and window. Exact fit: the design area is stretched over the window.
    void setDesignResolution(float width, float height);
    void setFrameSize(float widthPixels, float heightPixels);
    Size getFrameSize() const { return frame_; }
    Size getWinSize() const { return design_; }
    Size getVisibleSize() const { return design_; }
    Vec2 getVisibleOrigin() const { return {}; }
    // Window pixel point (origin top-left, y down) to design units (origin bottom-left).
    Vec2 convertToGL(const Vec2& windowPoint) const;

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }

    void runWithScene(Scene* scene);
    // Takes effect at the start of the next frame, with no transition.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }

    // Stop/restart of the frame loop (the app going to the background and back).
    void stopAnimation() { stopped_ = true; }
    void startAnimation() { stopped_ = false; }
    bool isAnimationStopped() const { return stopped_; }

    // The game asks the host to end the program after the current frame
    // (the home menu's quit question answered yes). reset() forgets it.
    void requestEnd() { endRequested_ = true; }
    bool isEndRequested() const { return endRequested_; }

    void mainLoop(float dt);
    // Visits the scene the next frame draws with `renderer` (begun and ended at the frame's size),
    // stepping nothing: for a host that looks at what that frame will draw before it can draw.
    void visitNextFrame(Renderer& renderer);
    uint64_t getTotalFrames() const { return frames_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher& getEventDispatcher() { return dispatcher_; }

    // The window ("view"). Hosts install a factory that makes one; the
    // application asks for it when there is none yet (desktop).
    using ViewFactory = std::function<bool(const std::string& title, int width, int height)>;
    void setViewFactory(ViewFactory factory) { viewFactory_ = std::move(factory); }
    bool hasView() const { return hasView_; }
    void setHasView(bool has) { hasView_ = has; }
    bool createView(const std::string& title, int width, int height);

    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    // Ends the running scene and clears every cache and the release pool (tests, shutdown).
    void reset();

    // Touch input in design units, for hosts and scripts.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);

private:
    Director();
    void setNextScene();
    void endScene(RefPtr<Scene>& scene);
    void dispatchTouch(TouchPhase phase, int id, Vec2 location);
    Size design_{800.f, 480.f};
    Size frame_{800.f, 480.f};
    double interval_ = 1.0 / 60.0;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    bool stopped_ = false;
    bool endRequested_ = false;
    uint64_t frames_ = 0;
    RefPtr<Scheduler> scheduler_;
    RefPtr<ActionManager> actionManager_;
    EventDispatcher dispatcher_;
    Renderer* renderer_ = nullptr;
    ViewFactory viewFactory_;
    bool hasView_ = false;
    std::vector<RefPtr<Touch>> touches_;
};

}  // namespace eng
