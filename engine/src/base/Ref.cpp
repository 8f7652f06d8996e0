/*
 * Counts references per object and live objects overall; the release that brings a count to zero
 * deletes the object.
 */
#include "engine/base/Ref.h"

#include <atomic>
#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace engine {

namespace {
std::atomic<long> g_liveRefs{0};
}

Ref::Ref() {
    ++g_liveRefs;
}

Ref::~Ref() {
    --g_liveRefs;
}

void Ref::retain() {
    assert(m_referenceCount > 0 && "retain of a dead object");
    ++m_referenceCount;
}

void Ref::release() {
    assert(m_referenceCount > 0 && "release of a dead object");
    if (--m_referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    // No retain here: the pool takes over one reference and releases it when drained.
    AutoreleasePool::current().add(this);
    return this;
}

long Ref::liveCount() {
    return g_liveRefs.load();
}

}  // namespace engine
