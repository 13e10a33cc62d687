#include "hosts/IdleDemo.h"

#include "app/RunningScene.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "home/HomeScene.h"
#include "hosts/Autoplay.h"
#include "hosts/Session.h"
#include "play/GameScene.h"
#include "toolkit/WSprite.h"

namespace host {

namespace {

using Kind = eng::ScriptEvent::Kind;

bool endsTheDemo(Kind kind) {
    switch (kind) {
        case Kind::Tap:
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
        case Kind::KeyBack: return true;
        default: return false;
    }
}

}  // namespace

IdleDemo::IdleDemo(eng::Application* app, long seed) : app_(app), seed_(seed) {}

IdleDemo::~IdleDemo() {
    if (running()) end("the program ends");
}

bool IdleDemo::onPlayerInput(const eng::ScriptEvent& e) {
    if (e.kind == Kind::Screenshot) return false;
    idleFrames_ = 0;
    if (!running()) return false;
    if (endsTheDemo(e.kind)) {
        end("the player is back");
        return true;
    }
    // Going to the background, or a purchase arriving, is not play: the demo
    // ends first so the event reaches the real game (a purchase lands in the real save).
    end(e.kind == Kind::Purchase ? "a purchase arrived" : "the app left the foreground");
    return false;
}

void IdleDemo::beforeStep(long frame) {
    eng::Director& director = eng::Director::instance();
    if (running()) {
        if (frame - roundStart_ >= kRoundFrames) {
            end("the round is over");
        } else if (runningHomeScene() && frame > roundStart_ + 1) {
            end("the bot went back to the menu");
        } else {
            for (const eng::ScriptEvent& e : bot_->inputsFor(frame)) {
                // The bot's trips to the background and its top-ups belong to long
                // unattended runs, not to a demo.
                if (e.kind == Kind::Deactivate || e.kind == Kind::Activate || e.kind == Kind::Purchase) continue;
                botSession_->apply(e);
            }
        }
        return;
    }
    HomeScene* home = runningHomeScene();
    if (!home || director.isAnimationStopped() || director.isEndRequested()) {
        idleFrames_ = 0;
        return;
    }
    if (++idleFrames_ >= kIdleFrames) start(frame);
}

void IdleDemo::start(long frame) {
    idleFrames_ = 0;
    if (!eng::Store::instance().beginScratch()) {
        eng::logLine("demo", "the save could not be set aside; no demo");
        return;
    }
    ++started_;
    roundStart_ = frame;
    eng::logLine("demo", "30 s idle on the menu: the demo plays (the save is set aside)");
    // The scene reads the scratch copy from its first step on.
    GameScene* play = GameScene::scene();
    play->showDemoMarker(kMarkerFrame);
    eng::Director::instance().replaceScene(play);
    bot_ = std::make_unique<Autoplay>(seed_ + started_);
    botSession_ = std::make_unique<Session>(app_, nullptr, nullptr);
}

void IdleDemo::end(const char* why) {
    if (!running()) return;
    botSession_->cancelTouch();
    bot_.reset();
    botSession_.reset();
    // The real save is back before the menu is built, so the menu reads it;
    // the demo's scene is released at the next frame and writes nothing on the way out.
    eng::Store::instance().endScratch();
    eng::logLine("demo", "demo over (%s); back to the menu", why);
    eng::Director::instance().replaceScene(HomeScene::scene());
    idleFrames_ = 0;
}

}  // namespace host
