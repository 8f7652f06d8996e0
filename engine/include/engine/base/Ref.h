#pragma once

#include <cstddef>
#include <utility>

namespace engine {

/// Intrusive reference-counted base of every object the node tree shares.
/// A new object starts with one reference held by its creator; `release()` deletes it at zero.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    /// Adds one reference.
    void retain();
    /// Drops one reference and deletes the object when none is left.
    void release();
    /// Hands the creator's reference to the current autorelease pool, which releases it when drained.
    Ref* autorelease();
    /// Number of references held right now.
    unsigned getReferenceCount() const { return m_referenceCount; }

    /// Number of `Ref` objects alive in the process; leak tests compare it before and after.
    static long liveCount();

protected:
    Ref();
    virtual ~Ref();

private:
    unsigned m_referenceCount = 1;
};

/// Owning handle to a `Ref` object: holds one reference for as long as it lives.
/// Construction from a raw pointer is explicit and retains; `adopt` takes over a reference already held.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    explicit RefPtr(T* object) : m_object(object) {
        if (m_object) {
            m_object->retain();
        }
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_object) {}
    RefPtr(RefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }

    /// Wraps an object whose reference the caller already holds (a fresh `new`), without retaining.
    static RefPtr adopt(T* object) {
        RefPtr result;
        result.m_object = object;
        return result;
    }

    /// Releases the held object, if any.
    void reset() {
        if (m_object) {
            std::exchange(m_object, nullptr)->release();
        }
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.m_object == b.m_object; }
    friend bool operator!=(const RefPtr& a, const RefPtr& b) { return a.m_object != b.m_object; }

private:
    T* m_object = nullptr;
};

/// Creates a `T` with `new` and wraps the creator's reference.
template <typename T, typename... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

}  // namespace engine
