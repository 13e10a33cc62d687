#pragma once
// The steps of the first-play guide (GameScene::guideStep). showGuide performs
// the step the scene stands at and moves it on; the player's actions that a
// step waits for call showGuide again. Play proper (spawning, shot costs, catch
// rolls, item use) starts at kGuideReminder or kGuidePlay, as each rule says.

#include "savedkeys/SavedKeys.h"

// Not yet run: dim the screen and send the first three fish.
inline constexpr int kGuideStart = 0;
// The fish stopped: the spotlight on them and the "shoot" hint.
inline constexpr int kGuideShowNet = 1;
// The player's net: the only shot the guide allows; it catches whatever it covers.
inline constexpr int kGuideNetLesson = 2;
// The fish swim on; the first to leave the window moves the guide on.
inline constexpr int kGuideWatchFish = 3;
// The spotlight on the cannon change; changing the cannon moves the guide on.
inline constexpr int kGuideCannonLesson = 4;
// Three fish and the bomb bubble; a bomb over all three moves the guide on.
inline constexpr int kGuideBombLesson = 5;
// The reminder and a new sea; the saved game says "shown".
inline constexpr int kGuideReminder = 6;
// The guide is over: play as normal.
inline constexpr int kGuidePlay = 7;

static_assert(kGuideStart == saved::kGuideNeverShown && kGuideReminder == saved::kGuideShown &&
                  kGuidePlay == saved::kGuideFinished,
              "the saved guide values are steps");
