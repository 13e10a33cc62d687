#pragma once
// What the frame loops share: the options, the application, the window, the
// input sources and the frame count.

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "hosts/Autoplay.h"
#include "hosts/DataFolderLock.h"
#include "hosts/IdleDemo.h"
#include "hosts/Options.h"
#include "hosts/Recorder.h"
#include "hosts/ScriptPlayer.h"
#include "hosts/Session.h"
#include "hosts/Video.h"
#include "hosts/diagnostics/SaveLog.h"
#include "hosts/diagnostics/SoakMonitor.h"
#include "hosts/diagnostics/Timings.h"

namespace eng {
class Application;
class AudioBackend;
}  // namespace eng

namespace host {

// The fixed logic step of every mode, in seconds.
constexpr float kStepSeconds = 1.f / 60.f;

struct RunContext {
    Options options;
    DataFolderLock folderLock;  // held for the whole run: one game per data folder
    eng::Application* app = nullptr;
    Video video;
    Recorder recorder;
    ScriptPlayer player;
    std::unique_ptr<Session> session;
    std::unique_ptr<Autoplay> autoplay;  // --autoplay
    std::unique_ptr<IdleDemo> demo;      // the idle menu's demo (not with --autoplay)
    std::unique_ptr<SoakMonitor> soak;   // --soak-report
    std::unique_ptr<SaveLog> saveLog;    // --save-log
    std::unique_ptr<Timings> timings;    // --timings

    // The sound device when sound is wanted (eng::makeSdlAudio unless a host says otherwise).
    std::function<std::unique_ptr<eng::AudioBackend>()> makeAudio;
    // The application's window, when a host makes it its own way (the browser: later, see
    // web/host/WebLoop.cpp); else a window at once, or headless when none can be made.
    std::function<bool(const std::string& title, int width, int height)> makeView;

    long frame = 0;              // frames run so far (the frame number of the next one)
    bool fellBack = false;       // asked for a window, ran headless
    bool failed = false;         // something asked for was not delivered
    bool pinTime = false;        // headless: the clock follows the frames
    bool headlessLoop = false;   // frames run as fast as they go, not in real time
    bool quitRequested = false;  // ended by a closed window, a stop signal or the game itself, not by --frames
    std::time_t startTime = 0;

    // The scripted input of the current frame (and the clock), before its step.
    void beforeStep();
    // One fixed step of logic (and drawing when a renderer is attached).
    void step();
    // The scripted screenshots of the current frame, after it was drawn.
    void afterStep();
    // Whether the frame being run is the last one asked for.
    bool isLastFrame() const { return options.frames >= 0 && frame + 1 >= options.frames; }
    // Writes --screenshot from the frame just drawn; failure marks the run failed.
    void finalScreenshot();
};

int runHeadlessLoop(RunContext& c);
int runDesktopLoop(RunContext& c);

}  // namespace host
