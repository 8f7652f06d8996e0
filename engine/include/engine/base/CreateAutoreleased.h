#pragma once

#include <functional>
#include <utility>

#include "engine/base/Ref.h"

namespace engine {

/// Finishes a two-phase creation: runs `init` (a member function or a callable taking `T&`, returning
/// false on failure) on `object`, a fresh `new` whose creator's reference it takes over. On success that
/// reference goes to the current autorelease pool and the object is returned; on failure it is released
/// and null returned.
template <typename T, typename Init, typename... Args>
[[nodiscard]] T* createAutoreleased(T* object, Init init, Args&&... args) {
    if (!std::invoke(init, *object, std::forward<Args>(args)...)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

/// The same for a type without an initialisation step: hands `object`'s reference to the current pool.
template <typename T>
[[nodiscard]] T* createAutoreleased(T* object) {
    object->autorelease();
    return object;
}

}  // namespace engine
