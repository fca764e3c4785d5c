#pragma once
// Object identity and weak references.
//
// Every GameObject and Component is an `Object` with a small value id
// {index, generation} in one process-wide slot table. A `Ref<T>` stores the id,
// never the pointer: once the target is destroyed its slot's generation moves on
// and every Ref to it reads as empty. Coroutine frames, tweens, button actions
// and physics user pointers keep Refs (or ids) across frames, never raw pointers.
// Main thread only, like the rest of the runtime.
//
// `*ref` and `ref->` promise a live target: test `if (ref)` first. Builds with
// contract checks (BOWHOLD_CHECKS: debug and sanitizer builds, not release)
// stop with a message at the dereference of an empty Ref, instead of going on
// through a null pointer.
#include <cstdint>
#include <type_traits>
#include <vector>

namespace eng {

struct ObjectId {
    std::uint32_t index = 0;  // 0 is the null id
    std::uint32_t generation = 0;
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

class Object;

namespace detail {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
// The slot table; index 0 is reserved so that a zeroed id is null. Inline, so
// that every Ref read is a few loads rather than two calls.
inline std::vector<Slot>& slots() {
    static std::vector<Slot> table(1);  // slot 0 stays null
    return table;
}
ObjectId acquireSlot(Object* object);
void releaseSlot(ObjectId id);
// Reports the dereference of an empty Ref (`what` is "*" or "->") and aborts.
[[noreturn]] void emptyRefDereferenced(const char* what);
// The live object of `id`, or nullptr.
inline Object* resolve(ObjectId id) {
    const auto& table = slots();
    // Null id, then out of range, then stale generation.
    if (id.index == 0) return nullptr;
    if (id.index >= table.size()) return nullptr;
    const Slot& slot = table[id.index];
    if (slot.generation != id.generation) return nullptr;
    return slot.object;
}
}  // namespace detail

// Base of everything a scene owns and a Ref can point to.
class Object {
public:
    Object() : id_(detail::acquireSlot(this)) {}
    virtual ~Object() { detail::releaseSlot(id_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    [[nodiscard]] ObjectId id() const { return id_; }

private:
    ObjectId id_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    Ref(T& target) : id_(static_cast<const Object&>(target).id()) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : id_(other.id()) {}

    // The target while it exists, else nullptr.
    [[nodiscard]] T* get() const {
        // The id was taken from a T, and a slot only ever holds the object it was
        // acquired for, so a matching generation means the same live T.
        return static_cast<T*>(static_cast<Object*>(detail::resolve(id_)));
    }
    // The target, which must exist (see the top of this file).
    T* operator->() const { return checked("->"); }
    T& operator*() const { return *checked("*"); }
    explicit operator bool() const { return get() != nullptr; }
    [[nodiscard]] ObjectId id() const { return id_; }
    void reset() { id_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }

private:
    T* checked([[maybe_unused]] const char* what) const {
        T* target = get();
#ifdef BOWHOLD_CHECKS
        if (!target) detail::emptyRefDereferenced(what);
#endif
        return target;
    }

    ObjectId id_{};
};

}  // namespace eng
