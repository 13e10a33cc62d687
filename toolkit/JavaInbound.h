#pragma once
// Calls from the Java side into the running scene. They may arrive on any
// thread (the Java UI thread calls the bridge's native methods), so they are
// queued and delivered on the game thread when the frame loop drains the
// queue. The receiver is the running scene or, failing that, the first of its
// direct children that implements WJavaReceiver; without one the call is dropped.

#include <cstdint>

class WJavaReceiver;

namespace java_inbound {

// Queue a purchase result / deactivation / activation (any thread). Results
// queued on the game thread during a frame are delivered on a later frame.
void postPurchaseResult(int kind, int amount);
void postDeactivate();
void postActivate();
// Game thread only: a purchase result delivered no earlier than the next frame.
void postPurchaseResultNextFrame(int kind, int amount);

// Immediate delivery, for callers already on the game thread (the host's
// platform calls); anything still queued is delivered first, keeping the order.
void deliverPurchaseResult(int kind, int amount);
void deliverDeactivate();
void deliverActivate();

// Deliver everything queued so far (game thread). Returns how many calls were delivered.
int drain();
// Schedules drain() on the director's scheduler every frame (idempotent).
void installFrameDrain();
// Number of calls waiting.
int pending();

// The running scene's receiver, or null.
WJavaReceiver* findReceiver();

}  // namespace java_inbound
