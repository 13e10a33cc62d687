#pragma once
// The one application object: seeds the random generator, fixes the 800 x 480
// design area and the 1/60 s frame interval, and runs the first scene.

#include "app/StartHook.h"
#include "engine/Application.h"

// Design width and height (800 and 480), set by the application's constructor.
extern float WIDTH;
extern float HEIGHT;

// Ends the application startHook made, before the process does (tests, an orderly exit).
void releaseStartedApplication();

class GameApplication : public eng::Application {
public:
    explicit GameApplication(const StartOptions& options = {});
    ~GameApplication() override;

    eng::ContextAttributes initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    const StartOptions& options() const { return options_; }
    // The seed given to srand48.
    long seed() const { return seed_; }

private:
    StartOptions options_;
    long seed_ = 0;
};
