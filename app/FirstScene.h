#pragma once
// The scene the application starts with, chosen by the start options.

#include "app/StartHook.h"

namespace eng {
class Scene;
}

eng::Scene* makeFirstScene(const StartOptions& options);

// Loads the pages the first scene draws from ahead of it (they decode on the side while the
// drawing starts up).
void preloadFirstScenePages(const StartOptions& options);
