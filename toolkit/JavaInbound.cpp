#include "toolkit/JavaInbound.h"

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

// Frame stamp meaning "deliver at the next drain" (posts from other threads
// cannot read the frame counter).
constexpr uint64_t kAnyFrame = UINT64_MAX;

struct Call {
    Kind kind;
    int currency = 0;
    int amount = 0;
    uint64_t postedFrame = kAnyFrame;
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

}  // namespace

void postPurchaseResult(int kind, int amount) { post({Kind::Purchase, kind, amount, kAnyFrame}); }
void postDeactivate() { post({Kind::Deactivate, 0, 0, kAnyFrame}); }
void postActivate() { post({Kind::Activate, 0, 0, kAnyFrame}); }

// Game thread only: waits until the frame counter has moved on.
void postPurchaseResultNextFrame(int kind, int amount) {
    post({Kind::Purchase, kind, amount, eng::Director::instance().getTotalFrames()});
}

int drain() {
    const uint64_t frame = eng::Director::instance().getTotalFrames();
    std::deque<Call> ready;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        std::deque<Call>& q = queue();
        // In order: a call that must wait holds back the ones behind it.
        while (!q.empty() && (q.front().postedFrame == kAnyFrame || q.front().postedFrame != frame)) {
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
    if (!scheduler || scheduler->isScheduled(&drainTarget, "java-inbound")) return;
    scheduler->schedule([](float) { drain(); }, &drainTarget, "java-inbound", 0.f);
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
