// coralnest in the browser. The page turns the URL's query into these
// arguments (index.html?seed=7&start=play -> --seed 7 --start play).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/ContentScale.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "hosts/Game.h"
#include "hosts/RunContext.h"
#include "hosts/Timings.h"
#include "web/host/DeferredAudio.h"
#include "web/host/WebHost.h"

extern "C" void coralnest_keep_sdl_audio_helpers();  // web/host/library.js

int main(int argc, char** argv) {
    host::Timings::markProcessStart();
    coralnest_keep_sdl_audio_helpers();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) != "--bench" || i + 1 == argc) {
            args.emplace_back(argv[i]);
        } else if (!web::startBench(argv[++i])) {
            eng::logLine("host",
                         "no benchmark '%s' in this build (tools/build-web.sh --bench has them); playing normally",
                         argv[i]);
        }
    }
    host::Options options;
    std::string error;
    if (!host::parseOptions(args, options, error)) {
        eng::logLine("host", "URL options: %s; starting with the defaults", error.c_str());
        options = host::Options{};
    }
    options.dataDir = web::kDataDir;
    options.assetsDir = web::kAssetsDir;
    // The page fetches the art set the screen asks for and the other one only when the screen
    // changes to it (coralnest_art_ready); the sounds and texts are always there.
    eng::ContentScale& scale = eng::ContentScale::instance();
    scale.setReady(1, web::artSetPresent(1));
    scale.setReady(eng::ContentScale::kScaledSet, web::artSetPresent(eng::ContentScale::kScaledSet));

    web::installPagePixels();
    // Frames run after main has returned, so the game outlives it.
    static host::RunContext game;
    game.makeView = web::deferWindow;
    game.makeAudio = [] {
        auto audio = std::make_unique<web::DeferredAudio>();
        web::setDeferredAudio(audio.get());
        return std::unique_ptr<eng::AudioBackend>(std::move(audio));
    };
    const int status = host::startGame(game, options);
    if (status != host::kGameStarted) {
        eng::logLine("host", "the game did not start (status %d)", status);
        return status;
    }
    // Every save group reaches IndexedDB soon after it lands.
    eng::Store::instance().setCommitObserver([](const std::vector<eng::StoreEntry>&) { web::storeChanged(); });
    web::installPageCopies();
    web::installPageInstall();
    web::installPageFullScreen();
    web::runFrames(game);
    return 0;
}
