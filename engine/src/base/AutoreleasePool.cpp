/*
 * Holds references that are dropped later, when drain() releases each entry once. Pools sit on a
 * per-thread stack and the last one opened is current. A thread with none open uses its own
 * default pool, which stays off the stack.
 */
#include "engine/base/AutoreleasePool.h"

#include <cassert>

#include "engine/base/Ref.h"

namespace engine {

namespace {
thread_local std::vector<AutoreleasePool*> t_poolStack;
}

AutoreleasePool::AutoreleasePool() {
    t_poolStack.push_back(this);
}

AutoreleasePool::AutoreleasePool(DefaultTag) : m_isDefault(true) {}

AutoreleasePool::~AutoreleasePool() {
    drain();
    if (!m_isDefault) {
        // Only the innermost pool may go, or pop_back would take off another pool's entry.
        assert(!t_poolStack.empty() && t_poolStack.back() == this && "autorelease pools must nest");
        t_poolStack.pop_back();
    }
}

void AutoreleasePool::add(Ref* object) {
    m_objects.push_back(object);
}

void AutoreleasePool::drain() {
    // Releasing may run destructors that autorelease again; those land in a fresh list.
    std::vector<Ref*> objects;
    objects.swap(m_objects);
    for (Ref* object : objects) {
        object->release();
    }
}

AutoreleasePool& AutoreleasePool::current() {
    if (!t_poolStack.empty()) {
        return *t_poolStack.back();
    }
    thread_local AutoreleasePool defaultPool{DefaultTag{}};
    return defaultPool;
}

}  // namespace engine
