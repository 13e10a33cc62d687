#pragma once
// Applies input to the running game, the same way for every source: the
// desktop's mouse, keys and window focus, and the events of a script. Every
// applied event is also recorded when a recorder is given.

#include <functional>
#include <string>

#include "engine/Geometry.h"
#include "engine/Script.h"

namespace eng {
class Application;
}

namespace host {

class Recorder;

class Session {
public:
    using ScreenshotFn = std::function<bool(const std::string& path)>;
    Session(eng::Application* app, Recorder* recorder, ScreenshotFn screenshot);

    // event.frame is the number of frames run before it; it is recorded as given.
    void apply(const eng::ScriptEvent& event);

    // Sees every event first (after it is recorded); returning true uses it up.
    using Interceptor = std::function<bool(const eng::ScriptEvent& event)>;
    void setInterceptor(Interceptor interceptor) { interceptor_ = std::move(interceptor); }
    // Lifts a finger left on the screen without a release (cancelled, so nothing is tapped).
    void cancelTouch();

    // Convenience for the desktop: one event of the given kind at `frame`.
    void apply(long frame, eng::ScriptEvent::Kind kind, eng::Vec2 point = {});

    bool inBackground() const { return background_; }
    bool touchIsDown() const { return touchDown_; }
    // False once a screenshot could not be written.
    bool screenshotsOk() const { return screenshotsOk_; }

private:
    eng::Application* app_;
    Recorder* recorder_;
    ScreenshotFn screenshot_;
    Interceptor interceptor_;
    bool touchDown_ = false;
    bool background_ = false;
    bool screenshotsOk_ = true;
    eng::Vec2 last_;
};

}  // namespace host
