#pragma once

#include <vector>

namespace engine {

class Ref;

/// Holds autoreleased objects and releases them when drained. Pools nest per thread: the newest
/// pool alive is the current one; without any, a process-wide default pool (drained by the director
/// once per frame) is current.
class AutoreleasePool {
public:
    /// Makes this pool the current one of the calling thread until it is destroyed.
    AutoreleasePool();
    /// Drains the pool and makes the previous one current again.
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    /// Takes over one reference of `object`, released at the next drain.
    void add(Ref* object);
    /// Releases every object added so far (objects autoreleased during the drain wait for the next one).
    void drain();
    /// Number of objects waiting for the next drain.
    std::size_t size() const { return m_objects.size(); }

    /// The calling thread's current pool.
    static AutoreleasePool& current();

private:
    struct DefaultTag {};
    explicit AutoreleasePool(DefaultTag);

    std::vector<Ref*> m_objects;
    bool m_isDefault = false;
};

}  // namespace engine
