#pragma once

#include <atomic>
#include <mutex>
#include <typeinfo>

namespace corvella {

namespace MadeOnceGuard {

// Marks an object as being made on this thread while it lives. Marking an object that this thread
// is making already (an object that asks, while it is made, for something that asks for it) would
// wait forever for itself: it ends the program instead, naming each object being made in the order
// they were asked for.
class Making {
public:
    Making(const void* object, const std::type_info& type);
    ~Making();
    Making(const Making&) = delete;
    Making& operator=(const Making&) = delete;
};

} // namespace MadeOnceGuard

// One object, made once on first use (from any thread) and never destroyed. Every build refuses a
// cycle in the making (see MadeOnceGuard::Making) instead of waiting forever in it; the check costs
// only while the object is not made yet.
template <class T> class MadeOnce {
public:
    template <class Make> T& get(Make&& make) {
        if (T* made = object_.load(std::memory_order_acquire))
            return *made;
        const MadeOnceGuard::Making making(this, typeid(T));
        std::call_once(once_, [&] { object_.store(make(), std::memory_order_release); });
        return *object_.load(std::memory_order_relaxed);
    }

    // The object when it has been made, without making it.
    T* ifMade() const {
        return object_.load(std::memory_order_acquire);
    }

private:
    std::once_flag once_;
    std::atomic<T*> object_ = nullptr;
};

} // namespace corvella
