/*
 * Turns input events into touch, key, purchase and lifecycle calls on the game, and keeps the
 * state that makes them consistent. Each event is recorded, then offered to the interceptor, and
 * only then acted on. touchDown_ and last_ follow the single finger, so a touch that began is
 * ended or cancelled before the next begins, and moves or releases without a press do not reach
 * the Director.
 */
#include "hosts/Session.h"

#include "app/StartHook.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "hosts/Recorder.h"

namespace host {

namespace {
// The mouse (and every scripted touch) is the one finger of a phone.
constexpr int kTouchId = 0;
}  // namespace

Session::Session(eng::Application* app, Recorder* recorder, ScreenshotFn screenshot)
    : app_(app), recorder_(recorder), screenshot_(std::move(screenshot)) {}

void Session::apply(long frame, eng::ScriptEvent::Kind kind, eng::Vec2 point) {
    eng::ScriptEvent e;
    e.frame = frame;
    e.kind = kind;
    e.point = point;
    apply(e);
}

// Bypasses apply, so the cancellation is neither recorded nor shown to the interceptor.
void Session::cancelTouch() {
    if (touchDown_) eng::Director::instance().touchCancelled(kTouchId, last_);
    touchDown_ = false;
}

void Session::apply(const eng::ScriptEvent& e) {
    using Kind = eng::ScriptEvent::Kind;
    eng::Director& d = eng::Director::instance();
    if (recorder_) recorder_->write(e);
    // A consumed event leaves touchDown_ and last_ as they were, though the recorder already has
    // it.
    if (interceptor_ && interceptor_(e)) return;
    switch (e.kind) {
        case Kind::Tap:
            // A tap while a finger is down gives up the old touch at its last position, then
            // presses and releases in one go.
            if (touchDown_) d.touchCancelled(kTouchId, last_);
            d.touchBegan(kTouchId, e.point);
            d.touchEnded(kTouchId, e.point);
            touchDown_ = false;
            last_ = e.point;
            break;
        case Kind::Down:
            // A second press without a release: the first touch is given up.
            if (touchDown_) d.touchCancelled(kTouchId, last_);
            d.touchBegan(kTouchId, e.point);
            touchDown_ = true;
            last_ = e.point;
            break;
        case Kind::Move:
            // Without a press there is no touch to move; only the position is remembered.
            if (touchDown_) d.touchMoved(kTouchId, e.point);
            last_ = e.point;
            break;
        case Kind::Up:
            if (touchDown_) d.touchEnded(kTouchId, e.point);
            touchDown_ = false;
            last_ = e.point;
            break;
        case Kind::KeyBack:
            d.keyPressed(eng::KeyCode::Back);
            d.keyReleased(eng::KeyCode::Back);
            break;
        case Kind::Deactivate:
            // A finger cannot stay on a screen that went away.
            if (touchDown_) d.touchCancelled(kTouchId, last_);
            touchDown_ = false;
            background_ = true;
            if (app_) app_->applicationDidEnterBackground();
            platformDeactivate();
            break;
        case Kind::Activate:
            background_ = false;
            if (app_) app_->applicationWillEnterForeground();
            platformActivate();
            break;
        case Kind::Purchase: platformPurchaseResult(e.a, e.b); break;
        case Kind::Screenshot:
            if (!screenshot_ || !screenshot_(e.path)) {
                screenshotsOk_ = false;
                eng::logLine("host", "screenshot %s at frame %ld was not written", e.path.c_str(), e.frame);
            }
            break;
    }
}

}  // namespace host
