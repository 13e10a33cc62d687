/*
 * Moves the saved game between the store and the host's files. save() dumps the store as text for
 * the host's callback; fetch() only asks, and the text comes back through deliver(), perhaps much
 * later. deliver() loads it into the store, then tells the receiver, or restarts the home menu if
 * there is none.
 */
#include "play/ProgressCopy.h"

#include <utility>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/StoreBackup.h"
#include "play/GameScene.h"
#include "play/SettingsBox.h"

namespace progress_copy {

namespace {
Host& installed() {
    static Host host;
    return host;
}
Receiver& receiverSlot() {
    static Receiver receiver;
    return receiver;
}
}  // namespace

void installHost(Host host) { installed() = std::move(host); }

bool save(std::string& name, std::string& why) {
    if (!installed().save) {
        why = "this game has no place for files";
        return false;
    }
    const std::string text = eng::formatBackup(eng::Store::instance().dump());
    if (!installed().save(text, name, why)) {
        ENG_LOG("progress copy: not saved (%s)", why.c_str());
        return false;
    }
    ENG_LOG("progress copy: saved to %s", name.c_str());
    return true;
}

bool fetch(std::string& why) {
    if (!installed().fetch) {
        why = "this game has no place for files";
        return false;
    }
    // True means only that the host took the request; the outcome of the load goes to the
    // receiver.
    return installed().fetch(why);
}

void setReceiver(Receiver receiver) { receiverSlot() = std::move(receiver); }

void deliver(const std::string& text) {
    std::string why;
    const bool loaded = eng::loadBackup(eng::Store::instance(), text, why);
    if (loaded) {
        ENG_LOG("progress copy: loaded");
        // The loaded keys may hold other volumes than those now playing, so they are applied
        // before the receiver runs.
        SettingsBox::applyStoredVolumes();
    } else {
        ENG_LOG("progress copy: refused (%s); the saved game is unchanged", why.c_str());
    }
    if (Receiver receiver = receiverSlot()) {  // a copy: the receiver may replace itself
        receiver(loaded, why);
        return;
    }
    // Without a receiver, a refused copy leaves just the log line and the current scene stays.
    if (loaded) restartHome();
}

void restartHome() {
    const GameScene::SceneFactory& home = GameScene::homeSceneFactory();
    if (eng::Scene* next = home ? home() : nullptr)
        eng::Director::instance().replaceScene(next);
    else
        ENG_LOG("progress copy: no home scene is installed; the loaded keys are read at the next start");
}

}  // namespace progress_copy
