#pragma once
// The scene the application starts with, chosen by the start options.

#include "app/StartHook.h"

namespace eng {
class Scene;
}

eng::Scene* makeFirstScene(const StartOptions& options);
