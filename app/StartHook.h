#pragma once
// How a host starts the game and passes on what the platform reports.

#include <string>

namespace eng {
class Application;
}

struct StartOptions {
    bool hasSeed = false;
    long seed = 0;
    std::string startScene = "home";  // "home" or "play"
    bool sandboxStore = false;        // desktop top-ups succeed in test mode
    bool autoplay = false;
};

// The native start hook: writes one line under the log tag "main" and makes
// the one application object, which lives until the process ends.
eng::Application* startHook(const StartOptions& options);

// Inbound calls from the platform side, delivered on the game thread to the running scene.
void platformPurchaseResult(int kind, int amount);
void platformDeactivate();
void platformActivate();
// The program is about to end (window closed, SIGTERM, SIGINT): the running
// scene saves as when the app goes to the background.
void platformQuit();
