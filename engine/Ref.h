#pragma once
// Intrusive reference counting with a per-frame release pool.
//
// Ownership model: an object made by a factory (`create...`) starts with one
// reference that belongs to the release pool; the pool drops it at the end of
// the frame. Whoever keeps the object (a parent node, an action, a RefPtr)
// retains it. So a node that nobody adds anywhere dies at the end of the frame,
// and a node in the scene graph lives as long as its parent keeps it.

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++refCount_; }
    void release();
    // Hands one reference to the current release pool.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;

private:
    unsigned refCount_ = 1;
};

// The pool of references to drop at the end of the frame.
class ReleasePool {
public:
    static ReleasePool& current();
    void add(Ref* object);
    // Releases every pooled reference; objects pooled while draining wait for the next drain.
    void drain();
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// Strong pointer for Ref-derived objects.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : p_(o.p_) {
        if (p_) p_->retain();
    }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& o) : p_(o.get()) {
        if (p_) p_->retain();
    }
    ~RefPtr() {
        if (p_) p_->release();
    }

    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

// The one place where pooled objects are allocated: constructs T, runs its
// bool initialiser `init(args...)`, and hands the object to the release pool.
// Returns null (and frees the object) when the initialiser fails.
template <class T, class... Args>
T* makePooled(Args&&... args) {
    T* object = new T();  // owned by the release pool below
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Same, with a custom initialiser: `initFn(T&)` returns whether set-up worked.
template <class T, class F>
T* makePooledWith(F&& initFn) {
    T* object = new T();  // owned by the release pool below
    if (!initFn(*object)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Same, for types without an initialiser.
template <class T, class... Args>
T* makePooledPlain(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);  // owned by the release pool below
    object->autorelease();
    return object;
}

}  // namespace eng
