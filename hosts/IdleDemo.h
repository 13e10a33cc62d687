#pragma once
// The idle menu's demo: after 30 s on the home menu without any input, the
// bot (Autoplay) plays a round of the play scene by itself, marked "DEMO" on
// screen. The player's save is never touched: the store runs in scratch mode
// (an in-memory copy) from the demo's start to its end. Any touch, click or
// back key ends the demo (and is used up by that), as does the bot going back
// to the menu or the round running out; the home menu then comes back.
//
// The bot's input goes straight to the game, unrecorded: a recording holds
// only the player's input, and a replay of it idles, starts and ends the demo
// at the same frames.

#include <memory>

#include "engine/Script.h"

namespace eng {
class Application;
}

namespace host {

class Autoplay;
class Session;

class IdleDemo {
public:
    // 30 s of 1/60 s frames on the menu, then a round of at most 60 s.
    static constexpr long kIdleFrames = 30 * 60;
    static constexpr long kRoundFrames = 60 * 60;
    // The marker's picture (the play scene places it, clear of its boxes and dialogs).
    static constexpr const char* kMarkerFrame = "text-demo.png";

    IdleDemo(eng::Application* app, long seed);
    ~IdleDemo();

    // Every input of the player before it is applied; true when it was used
    // up ending the demo.
    bool onPlayerInput(const eng::ScriptEvent& event);
    // Once per frame, after that frame's input: counts idle frames, starts,
    // plays and ends the demo.
    void beforeStep(long frame);

    bool running() const { return bot_ != nullptr; }
    int demosStarted() const { return started_; }

private:
    void start(long frame);
    void end(const char* why);

    eng::Application* app_;
    long seed_;
    long idleFrames_ = 0;
    long roundStart_ = 0;
    int started_ = 0;
    std::unique_ptr<Autoplay> bot_;
    std::unique_ptr<Session> botSession_;
};

}  // namespace host
