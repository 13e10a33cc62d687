#include "hosts/Game.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>

#include "app/FirstScene.h"
#include "app/StartHook.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/ContentScale.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Script.h"
#include "engine/Store.h"
#include "engine/Texture.h"
#include "hosts/DataFolderLock.h"
#include "hosts/InputFile.h"
#include "hosts/KnownKeys.h"
#include "hosts/Paths.h"
#include "hosts/Replay.h"
#include "hosts/RunContext.h"
#include "hosts/SanitizerSupport.h"
#include "hosts/Screenshot.h"
#include "hosts/Signals.h"
#include "hosts/StoreTransfer.h"
#include "savedkeys/SavedKeys.h"

namespace host {

namespace {

// A desktop start that finds no display plays this long headless and leaves a picture.
constexpr long kFallbackFrames = 300;
constexpr const char* kFallbackScreenshot = "coralnest-screenshot.png";
// The window the application asks for when it never does (1280 x 768).
constexpr int kDefaultWindowWidth = 1280, kDefaultWindowHeight = 768;
// Exit status of a game refused because another one uses its data folder.
constexpr int kFolderInUseStatus = 3;

int argumentError(const std::string& message) {
    std::fprintf(stderr, "coralnest: %s\n", message.c_str());
    return 2;
}

std::string absolute(const std::string& path) {
    std::error_code ec;
    const auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.string();
}

// Seed and date from a script's header, when the command line gives none:
// a recorded session replays with the seed and date it was recorded with.
void takeScriptHeader(Options& o, const eng::ScriptParseResult& script) {
    for (const auto& [key, value] : script.header) {
        if (key == "seed" && !o.hasSeed) {
            long seed = 0;
            if (parseLong(value, seed)) {
                o.hasSeed = true;
                o.seed = seed;
                eng::logLine("host", "seed %ld from the script", seed);
            }
        } else if (key == "date" && !o.hasDate) {
            eng::CalendarDate date;
            if (parseDate(value, date)) {
                o.hasDate = true;
                o.date = date;
                eng::logLine("host", "date %s from the script", value.c_str());
            }
        }
    }
}

// Draws offscreen, or (when even that fails) runs without drawing.
void openHeadlessVideo(RunContext& c) {
    std::string error;
    if (c.video.startVideo(c.fellBack ? "offscreen" : "", error) &&
        c.video.openOffscreen(c.options.width, c.options.height, error)) {
        return;
    }
    eng::logLine("host", "no offscreen drawing (%s); running without pictures", error.c_str());
    c.video.close();
}

void installWindowFactory(RunContext& c) {
    if (c.makeView) {
        eng::Director::instance().setViewFactory(c.makeView);
        return;
    }
    eng::Director::instance().setViewFactory([&c](const std::string& title, int width, int height) {
        const int w = c.options.hasSize ? c.options.width : width;
        const int h = c.options.hasSize ? c.options.height : height;
        std::string error;
        if (c.video.openWindow(title, w, h, c.options.fullscreen, error)) return true;
        eng::logLine("host", "no window (%s); running headless offscreen instead", error.c_str());
        c.video.close();
        c.fellBack = true;
        openHeadlessVideo(c);
        if (!c.video.isOpen()) {
            eng::Director::instance().setFrameSize(float(c.options.width), float(c.options.height));
            eng::Director::instance().setHasView(true);
        }
        return c.video.isOpen();
    });
}

// Another game holds the folder: two games on one save would mix their
// progress. Said on stderr, and in a message box on a desktop with a display.
int refuseFolderInUse(const Options& o, const std::string& dataDir) {
    const std::string text = "The data folder " + dataDir +
                             " is in use by another Coralnest game. Close that game first, or start this one with "
                             "another --data-dir.";
    std::fprintf(stderr, "coralnest: %s\n", text.c_str());
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool invisibleDriver = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!o.headless && display && !invisibleDriver) {
        // The box is drawn through the video driver, which must be up for it;
        // a stop signal still ends the program while the box waits.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 ||
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Coralnest", text.c_str(), nullptr) != 0)
            eng::logLine("host", "no message box (%s)", SDL_GetError());
        SDL_Quit();
    }
    return kFolderInUseStatus;
}

}  // namespace

namespace {

// A phase that does not end the run returns this instead of an exit status.
constexpr int kGoOn = -1;

// Checks of everything the user named, before anything starts: the log file,
// the script or replay (whose header may supply the seed and date) and the
// asset folder.
int readInputs(Options& o, eng::ScriptParseResult& script, std::string& assets) {
    if (!o.log.empty()) {
        if (std::FILE* f = std::fopen(o.log.c_str(), "a")) {
            std::fclose(f);
        } else {
            return argumentError("cannot write the log file " + o.log);
        }
        eng::setLogFile(o.log);
    }
    if (!o.script.empty()) {
        std::string text, error;
        if (!readInputFile(o.script, "script", text, error)) return argumentError(error);
        script = eng::parseScript(text);
        if (!script.ok) return argumentError(o.script + ": " + script.error);
        takeScriptHeader(o, script);
    }
    if (!o.replay.empty()) {
        std::string error;
        if (!loadReplay(o.replay, o, script, error)) return argumentError(error);
    }
    assets = o.assetsDir;
    if (!assets.empty()) {
        if (!std::filesystem::is_directory(assets)) return argumentError("no asset folder " + assets);
        if (!looksLikeAssets(assets))
            eng::logLine("host", "%s has no string.xml; is it the asset folder?", assets.c_str());
    } else {
        assets = findAssetsDir();
        if (assets.empty())
            eng::logLine("host", "no asset folder found next to the program; pictures and sounds will be missing");
    }
    return kGoOn;
}

// One game per data folder, checked before anything is written; the lock is
// held by the run context until the program ends.
int lockDataFolder(RunContext& c, const Options& o) {
    const std::string dataDir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
    if (dataDir.empty()) return kGoOn;
    std::string why;
    // A folder that cannot be made is reported with the saved game.
    const bool made = ensureDirectory(dataDir, why);
    const DataFolderLock::Result locked = made ? c.folderLock.acquire(dataDir, why) : DataFolderLock::Result::Locked;
    if (locked == DataFolderLock::Result::InUse) return refuseFolderInUse(o, dataDir);
    if (locked == DataFolderLock::Result::Unavailable)
        eng::logLine("host", "the data folder %s cannot be locked (%s); a second game on it would not be noticed",
                     dataDir.c_str(), why.c_str());
    return kGoOn;
}

// The clock, the seed and the files the run writes (record, soak report, save
// log); the options are final after this.
int openOutputs(RunContext& c, Options o, const eng::ScriptParseResult& script) {
    c.startTime = o.startClock >= 0 ? std::time_t(o.startClock) : eng::Clock::instance().nowSeconds();
    if (o.hasDate) eng::Clock::instance().pinDate(o.date);
    // A recording replays exactly only with the seed the game used.
    if (!o.record.empty() && !o.hasSeed) {
        o.hasSeed = true;
        o.seed = long(c.startTime);
    }
    if (o.hasSeed) eng::logLine("host", "seed %ld", o.seed);
    if (!o.record.empty()) {
        std::string error;
        std::vector<std::pair<std::string, std::string>> header = {
            {"seed", std::to_string(o.seed)},
            {"date", saved::todayString()},
            {"version", CORALNEST_VERSION},
            {"start", o.start},
        };
        const HeaderLines extra = extraRecordHeader(o, c.startTime);
        header.insert(header.end(), extra.begin(), extra.end());
        if (!c.recorder.open(o.record, header, error))
            return argumentError("cannot write the record " + o.record + ": " + error);
    }
    if (!o.soakReport.empty()) {
        c.soak = std::make_unique<SoakMonitor>(o.soakReport);
        if (!c.soak->isOpen()) return argumentError("cannot write the soak report " + o.soakReport);
    }
    if (!o.saveLog.empty()) {
        c.saveLog = std::make_unique<SaveLog>(o.saveLog, &c.frame);
        if (!c.saveLog->isOpen()) return argumentError("cannot write the save log " + o.saveLog);
    }
    if (o.timings) c.timings = std::make_unique<Timings>();
    c.options = std::move(o);
    c.player = ScriptPlayer(script.events);
    installStopSignals();
    return kGoOn;
}

// The asset search path and the saved game (in memory when there is no data folder).
int openSave(RunContext& c, const std::string& assets) {
    const Options& o = c.options;
    const std::string dataDir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
    eng::FileUtils::instance().setSearchPaths({});
    eng::ContentScale& scale = eng::ContentScale::instance();
    scale.setFolders(assets.empty() ? std::string() : assets + "/",
                     assets.empty() ? std::string() : scaledAssetsDirFor(assets) + "/");
    scale.force(o.scale);
    eng::logLine("host", "assets %s%s", assets.empty() ? "(none)" : assets.c_str(),
                 scale.hasScaledSet() ? " (and the 2x set beside it)" : "");

    std::string error;
    eng::Store::instance().setKeyFilter(isKnownKeyName);
    if (dataDir.empty()) {
        eng::logLine("host", "no data folder (no HOME); progress will not be saved");
        eng::Store::instance().open(":memory:");
    } else if (!ensureDirectory(dataDir, error)) {
        eng::logLine("host", "cannot make the data folder %s (%s); progress will not be saved", dataDir.c_str(),
                     error.c_str());
        eng::Store::instance().open(":memory:");
    } else {
        eng::Store::instance().open(storeFileIn(dataDir));
        c.folderLock.followStore();
        installFolderCopies(dataDir);
    }
    if (!o.replay.empty() && !checkReplayStore(o, error)) {
        eng::Store::instance().close();
        return argumentError(error);
    }
    if (c.recorder.isOpen()) c.recorder.writeNote("saved-state", savedStateDigest());
    return kGoOn;
}

// Sound and drawing: a window, or headless (asked for, or no display found).
// True for the headless frame loop.
bool startPlatform(RunContext& c) {
    const Options& o = c.options;
    // Sound: SDL on the desktop; silent when muted, headless or without a device.
    const bool wantsWindow = !o.headless;
    const bool wantsSound = !o.mute && wantsWindow;
    eng::Audio::instance().setBackend(!wantsSound ? nullptr : c.makeAudio ? c.makeAudio() : eng::makeSdlAudio());

    eng::Director& director = eng::Director::instance();
    c.pinTime = o.headless;
    if (wantsWindow) {
        std::string error;
        if (!c.video.startVideo("", error)) {
            eng::logLine("host", "no display (%s); running headless offscreen instead", error.c_str());
            c.fellBack = true;
        } else if (c.video.driverIsInvisible()) {
            // SDL falls back to these drivers itself when there is no display.
            eng::logLine("host", "no display (only the '%s' video driver); running headless offscreen instead",
                         c.video.driverName().c_str());
            c.fellBack = true;
        }
        if (c.fellBack) c.video.close();
    }
    const bool headlessLoop = o.headless || c.fellBack;
    if (headlessLoop) {
        // The offscreen driver gives a real GL context without any display.
        if (!o.noRender && !std::getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        director.setFrameSize(float(o.width), float(o.height));
        director.setHasView(true);
    } else {
        installWindowFactory(c);
    }
    if (o.noRender) eng::logLine("host", "no drawing (--no-render)");
    return headlessLoop;
}

// The application, the input session, and the bot or the idle-menu demo.
void startApplication(RunContext& c, bool headlessLoop) {
    const Options& o = c.options;
    StartOptions start;
    start.hasSeed = o.hasSeed;
    start.seed = o.seed;
    start.startScene = o.start;
    start.sandboxStore = o.sandboxStore;
    if (c.pinTime) eng::Clock::instance().pinTime(c.startTime);
    c.app = startHook(start);
    c.session =
        std::make_unique<Session>(c.app, c.recorder.isOpen() ? &c.recorder : nullptr, [&c](const std::string& path) {
            if (c.options.noRender) {
                eng::logLine("host", "screenshot %s skipped: no drawing", path.c_str());
                return true;
            }
            return writeScreenshot(eng::Director::instance().getRenderer(), path);
        });
    // The first scene's pages decode on the side while the drawing starts up.
    if (!o.noRender) {
        eng::TextureCache::instance().setDecodePixels(true);
        preloadFirstScenePages(start);
    }
    // Headless drawing needs the application's context wishes, so it starts
    // after the application exists and before it launches.
    if (headlessLoop && !o.noRender) openHeadlessVideo(c);
    c.app->applicationDidFinishLaunching();
    if (o.autoplay) {
        c.autoplay = std::make_unique<Autoplay>(o.hasSeed ? o.seed : long(c.startTime));
        eng::logLine("autoplay", "the bot plays");
    } else {
        c.demo = std::make_unique<IdleDemo>(c.app, o.hasSeed ? o.seed : long(c.startTime));
        IdleDemo* demo = c.demo.get();
        c.session->setInterceptor([demo](const eng::ScriptEvent& e) { return demo->onPlayerInput(e); });
    }
    eng::Director& director = eng::Director::instance();
    if (!headlessLoop && !director.getRenderer() && !c.fellBack)
        director.createView("Coralnest", kDefaultWindowWidth, kDefaultWindowHeight);

    if (c.fellBack) {
        if (c.options.frames < 0) c.options.frames = kFallbackFrames;
        if (c.options.screenshot.empty()) c.options.screenshot = absolute(kFallbackScreenshot);
    }
    c.headlessLoop = c.fellBack || headlessLoop;
}

// What the run left to say: the bot's summary, the soak verdict, timings,
// unplayed script lines, the end of the record. Sets c.failed on a fault.
void reportRun(RunContext& c) {
    if (c.autoplay) eng::logLine("autoplay", "%s", c.autoplay->summary(c.frame).c_str());
    if (c.soak && !c.soak->finish(c.frame)) c.failed = true;
    if (c.timings) c.timings->print();
    if (c.player.remainingFrom(c.frame) > 0)
        eng::logLine("host", "%zu script events after frame %ld were not played", c.player.remainingFrom(c.frame),
                     c.frame - 1);
    eng::logLine("host", "ran %ld frames (%llu with the game running)", c.frame,
                 static_cast<unsigned long long>(eng::Director::instance().getTotalFrames()));
    if (!c.session->screenshotsOk()) c.failed = true;
    if (c.recorder.isOpen()) c.recorder.writeNote("frames", std::to_string(c.frame));
    if (c.recorder.isOpen() && !c.recorder.close()) {
        eng::logLine("host", "the record %s is incomplete", c.options.record.c_str());
        c.failed = true;
    }
    if (c.fellBack) {
        if (!c.failed && !c.options.screenshot.empty())
            std::printf("coralnest: no display, so the game ran headless for %ld frames; screenshot: %s\n", c.frame,
                        absolute(c.options.screenshot).c_str());
        else
            std::printf("coralnest: no display, so the game ran headless for %ld frames\n", c.frame);
        std::fflush(stdout);
    }
}

void shutDown(RunContext& c) {
    c.demo.reset();  // a demo still running gives the save back
    keepLoadedLibrariesForLeakReports();
    // Scenes and textures go while the GL context still exists.
    eng::Director& director = eng::Director::instance();
    director.reset();
    director.setViewFactory(nullptr);
    c.video.close();
    eng::Audio::instance().setBackend(nullptr);
    c.saveLog.reset();
    eng::Store::instance().close();
    SDL_Quit();
}

}  // namespace

int startGame(RunContext& c, Options o) {
    eng::ScriptParseResult script;
    std::string assets;
    if (const int status = readInputs(o, script, assets); status != kGoOn) return status;
    if (const int status = lockDataFolder(c, o); status != kGoOn) return status;
    if (const int status = openOutputs(c, std::move(o), script); status != kGoOn) return status;
    if (const int status = openSave(c, assets); status != kGoOn) return status;
    const bool headlessLoop = startPlatform(c);
    startApplication(c, headlessLoop);
    return kGameStarted;
}

bool reportUnsavedProgress() {
    std::time_t since = 0;
    std::string why;
    if (!eng::Store::instance().unsavedProgress(since, why)) return false;
    std::tm local{};
    localtime_r(&since, &local);
    eng::logLine("main", "progress since %02d:%02d could not be saved: %s", local.tm_hour, local.tm_min, why.c_str());
    return true;
}

int finishGame(RunContext& c, int loopStatus) {
    // Whatever changed since the last periodic save would be lost otherwise.
    if (c.quitRequested) platformQuit();
    const bool lost = c.quitRequested && reportUnsavedProgress();
    reportRun(c);
    shutDown(c);
    if (loopStatus != 0) return loopStatus;
    if (lost) return kProgressNotSaved;
    return c.failed ? 1 : 0;
}

int runGame(Options options) {
    RunContext c;
    const int status = startGame(c, std::move(options));
    if (status != kGameStarted) return status;
    return finishGame(c, c.headlessLoop ? runHeadlessLoop(c) : runDesktopLoop(c));
}

}  // namespace host
