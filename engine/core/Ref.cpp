#include "engine/Ref.h"

#include <utility>

namespace eng {

Ref::~Ref() = default;

void Ref::release() {
    assert(refCount_ > 0 && "released more often than retained");
    if (refCount_ == 0) return;         // release builds: never delete twice
    if (--refCount_ == 0) delete this;  // the last owner lets go
}

Ref* Ref::autorelease() {
    ReleasePool::current().add(this);
    return this;
}

ReleasePool& ReleasePool::current() {
    // Never destroyed: objects may still be released (and pooled) while other
    // static objects are torn down at exit.
    static union Holder {
        ReleasePool pool;
        Holder() : pool() {}
        ~Holder() {}
    } holder;
    return holder.pool;
}

void ReleasePool::add(Ref* object) {
    if (object) objects_.push_back(object);
}

void ReleasePool::drain() {
    // Swap first: destructors run below may pool new objects, which then wait
    // for the next drain instead of being released twice in this one.
    std::vector<Ref*> draining;
    draining.swap(objects_);
    for (Ref* object : draining) object->release();
    draining.clear();
    if (objects_.empty()) objects_.swap(draining);  // keep the capacity for the next frame
}

}  // namespace eng
