#include "toolkit/JavaInbound.h"

#include <climits>
#include <cstdint>
#include <deque>
#include <mutex>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "toolkit/SafeMoney.h"
#include "toolkit/WJavaReceiver.h"

namespace java_inbound {

namespace {

enum class Kind { Purchase, Deactivate, Activate };

// "Deliver at the next drain" (posts from other threads cannot read the frame counter).
constexpr uint64_t kAnyFrame = 0;

struct Call {
    Kind kind;
    int currency = 0;
    int amount = 0;
    uint64_t deliverFrom = kAnyFrame;  // first frame whose drain may deliver it
};

// The only state shared with other threads; everything else runs on the game thread.
std::mutex& queueMutex() {
    static std::mutex m;
    return m;
}
std::deque<Call>& queue() {
    static std::deque<Call> q;
    return q;
}

void post(const Call& call) {
    std::lock_guard<std::mutex> lock(queueMutex());
    queue().push_back(call);
}

void deliver(const Call& call) {
    WJavaReceiver* receiver = findReceiver();
    switch (call.kind) {
        case Kind::Purchase:
            if (!isKnownPurchaseKind(call.currency) || call.amount <= 0) {
                ENG_LOG("purchase result with kind %d and amount %d: nothing to credit", call.currency, call.amount);
            }
            if (receiver) receiver->keyOnSMSResult(call.currency, call.amount);
            break;
        case Kind::Deactivate:
            if (receiver) receiver->onDeactive();
            break;
        case Kind::Activate:
            if (receiver) receiver->onActive();
            break;
    }
}

// Address used as the scheduler target of the per-frame drain.
char drainTarget;
// Frame of the last drain plus one (0: none yet); game thread only.
uint64_t drainedFrame = 0;

}  // namespace

void postPurchaseResult(int kind, int amount) { post({Kind::Purchase, kind, amount, kAnyFrame}); }
void postDeactivate() { post({Kind::Deactivate, 0, 0, kAnyFrame}); }
void postActivate() { post({Kind::Activate, 0, 0, kAnyFrame}); }

// Game thread only. The drain runs first in every frame, so a result posted
// after this frame's drain waits for the next frame's; one posted between
// frames is taken by the coming frame.
void postPurchaseResultNextFrame(int kind, int amount) {
    const uint64_t frame = eng::Director::instance().getTotalFrames();
    const bool drainedThisFrame = drainedFrame == frame + 1;
    post({Kind::Purchase, kind, amount, (drainedThisFrame ? frame + 1 : frame) + 1});
}

int drain() {
    const uint64_t frame = eng::Director::instance().getTotalFrames();
    drainedFrame = frame + 1;
    std::deque<Call> ready;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        std::deque<Call>& q = queue();
        // In order: a call that must wait holds back the ones behind it.
        while (!q.empty() && (q.front().deliverFrom == kAnyFrame || q.front().deliverFrom <= frame + 1)) {
            ready.push_back(q.front());
            q.pop_front();
        }
    }
    for (const Call& call : ready) deliver(call);
    return static_cast<int>(ready.size());
}

int pending() {
    std::lock_guard<std::mutex> lock(queueMutex());
    return static_cast<int>(queue().size());
}

void installFrameDrain() {
    eng::Scheduler* scheduler = eng::Director::instance().getScheduler();
    if (!scheduler) return;
    // Before every other update of the frame (one update per target, so this is idempotent).
    scheduler->scheduleUpdate([](float) { drain(); }, &drainTarget, INT_MIN);
}

namespace {
// Earlier calls first, whatever frame they were waiting for.
void deliverQueued() {
    std::deque<Call> earlier;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        earlier.swap(queue());
    }
    for (const Call& call : earlier) deliver(call);
}
}  // namespace

void deliverPurchaseResult(int kind, int amount) {
    deliverQueued();
    deliver({Kind::Purchase, kind, amount, kAnyFrame});
}

void deliverDeactivate() {
    deliverQueued();
    deliver({Kind::Deactivate, 0, 0, kAnyFrame});
}

void deliverActivate() {
    deliverQueued();
    deliver({Kind::Activate, 0, 0, kAnyFrame});
}

WJavaReceiver* findReceiver() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene) return nullptr;
    if (auto* receiver = dynamic_cast<WJavaReceiver*>(static_cast<eng::Node*>(scene))) return receiver;
    for (const eng::RefPtr<eng::Node>& child : scene->getChildren()) {
        if (auto* receiver = dynamic_cast<WJavaReceiver*>(child.get())) return receiver;
    }
    return nullptr;
}

}  // namespace java_inbound
