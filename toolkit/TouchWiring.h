#pragma once
// Touch-listener wiring shared by WScene and WSprite: an owner holds at most
// one single-touch or one multi-touch listener (registering one kind drops the
// other), each tied to the owner with scene-graph priority and forwarding to
// the owner's onTouch*/onTouches* handlers. A cancelled touch ends like a
// lifted one.

#include <vector>

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Ref.h"

namespace wtouch {

inline eng::EventDispatcher& dispatcher() { return eng::Director::instance().getEventDispatcher(); }

// Takes the listener off the dispatcher and forgets it; nothing without one.
template <class Listener>
void drop(eng::RefPtr<Listener>& listener) {
    if (!listener) return;
    dispatcher().removeEventListener(listener.get());
    listener.reset();
}

// KeepAlive: the owner is retained while a handler runs (a tap may remove it).
template <bool KeepAlive, class Owner, class Call>
decltype(auto) guarded(Owner* owner, Call&& call) {
    if constexpr (KeepAlive) {
        eng::RefPtr<Owner> keep(owner);
        return call();
    } else {
        return call();
    }
}

// A second call keeps the first single-touch listener and its swallowing.
template <bool KeepAlive, class Owner>
void registerSingle(Owner* owner, eng::RefPtr<eng::TouchListener>& single, eng::RefPtr<eng::MultiTouchListener>& multi,
                    bool swallow) {
    drop(multi);
    if (single) return;
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->onTouchBegan = [owner](eng::Touch* t, eng::Event* e) {
        return guarded<KeepAlive>(owner, [&] { return owner->onTouchBegan(t, e); });
    };
    listener->onTouchMoved = [owner](eng::Touch* t, eng::Event* e) {
        guarded<KeepAlive>(owner, [&] { owner->onTouchMoved(t, e); });
    };
    listener->onTouchEnded = [owner](eng::Touch* t, eng::Event* e) {
        guarded<KeepAlive>(owner, [&] { owner->onTouchEnded(t, e); });
    };
    listener->onTouchCancelled = [owner](eng::Touch* t, eng::Event* e) {
        guarded<KeepAlive>(owner, [&] { owner->onTouchEnded(t, e); });
    };
    listener->setSwallowTouches(swallow);
    dispatcher().addEventListenerWithSceneGraphPriority(listener, owner);
    single = listener;
}

template <bool KeepAlive, class Owner>
void registerMulti(Owner* owner, eng::RefPtr<eng::TouchListener>& single, eng::RefPtr<eng::MultiTouchListener>& multi) {
    drop(single);
    if (multi) return;
    using Touches = const std::vector<eng::Touch*>&;
    eng::MultiTouchListener* listener = eng::MultiTouchListener::create();
    listener->onTouchesBegan = [owner](Touches t, eng::Event* e) {
        guarded<KeepAlive>(owner, [&] { owner->onTouchesBegan(t, e); });
    };
    listener->onTouchesMoved = [owner](Touches t, eng::Event* e) {
        guarded<KeepAlive>(owner, [&] { owner->onTouchesMoved(t, e); });
    };
    listener->onTouchesEnded = [owner](Touches t, eng::Event* e) {
        guarded<KeepAlive>(owner, [&] { owner->onTouchesEnded(t, e); });
    };
    listener->onTouchesCancelled = [owner](Touches t, eng::Event* e) {
        guarded<KeepAlive>(owner, [&] { owner->onTouchesEnded(t, e); });
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, owner);
    multi = listener;
}

inline void unregisterBoth(eng::RefPtr<eng::TouchListener>& single, eng::RefPtr<eng::MultiTouchListener>& multi) {
    drop(single);
    drop(multi);
}

}  // namespace wtouch
