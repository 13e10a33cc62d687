#include "engine/Application.h"

#include <cassert>

#include "engine/Log.h"

namespace eng {

Application* Application::instance_ = nullptr;

Application::Application() {
    if (instance_) {
        ENG_LOG("application: a second application object replaces the first");
        assert(!"only one application object may exist");
    }
    instance_ = this;
}

Application::~Application() {
    if (instance_ == this) instance_ = nullptr;
}

Application* Application::getInstance() { return instance_; }

}  // namespace eng
