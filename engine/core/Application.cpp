/*
 * Keeps one static pointer to the most recently constructed application, for getInstance to
 * return; it is null while there is none.
 */
#include "engine/Application.h"

#include "engine/Check.h"
#include "engine/Log.h"

namespace eng {

Application* Application::instance_ = nullptr;

Application::Application() {
    ENG_CHECK(!instance_, "application: a second application object replaces the first");
    instance_ = this;
}

// An application that a later one has replaced must not clear the pointer to its successor.
Application::~Application() {
    if (instance_ == this) instance_ = nullptr;
}

Application* Application::getInstance() { return instance_; }

}  // namespace eng
