#include "app/StartHook.h"

#include <memory>

#include "app/GameApplication.h"
#include "engine/Log.h"
#include "toolkit/DesktopJavaBackend.h"
#include "toolkit/JavaInbound.h"
#include "toolkit/WHelperAndroid.h"

namespace {

// The application lives until the process ends; owning it here lets it be
// torn down at exit instead of leaking.
std::unique_ptr<GameApplication>& applicationSlot() {
    static std::unique_ptr<GameApplication> application;
    return application;
}

}  // namespace

eng::Application* startHook(const StartOptions& options) {
    eng::logLine("main", "Coralnest %s starting", CORALNEST_VERSION);
    // A JNI backend installed by the platform glue stays; the desktop one takes the store mode.
    WHelperAndroid* bridge = WHelperAndroid::getInstance();
    if (dynamic_cast<DesktopJavaBackend*>(&bridge->backend())) {
        bridge->setBackend(std::make_unique<DesktopJavaBackend>(options.sandboxStore));
    }
    std::unique_ptr<GameApplication>& slot = applicationSlot();
    slot.reset();  // one application at a time: the old one goes before the new one registers
    slot = std::make_unique<GameApplication>(options);
    return slot.get();
}

void releaseStartedApplication() { applicationSlot().reset(); }

void platformPurchaseResult(int kind, int amount) { java_inbound::deliverPurchaseResult(kind, amount); }

void platformDeactivate() { java_inbound::deliverDeactivate(); }

void platformActivate() { java_inbound::deliverActivate(); }

void platformQuit() {
    eng::logLine("main", "quitting: the game is saved first");
    java_inbound::deliverDeactivate();
}
