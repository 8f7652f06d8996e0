/*
 * Checks reference counting: what an autorelease pool gives up when it drains, and how RefPtr
 * copies, moves and resets change the count. A probe adds to a counter when it is destroyed, so a
 * leak or an early death shows.
 */
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "engine/base/AutoreleasePool.h"

namespace engine {
namespace {

class Probe : public Ref {
public:
    explicit Probe(int* deaths) : m_deaths(deaths) {}
    ~Probe() override { ++*m_deaths; }

private:
    int* m_deaths;
};

static_assert(!std::is_copy_constructible_v<Probe>, "reference-counted objects are not copyable");

TEST(RefTest, PoolReleasesAutoreleasedObjectsOnDrain) {
    int deaths = 0;
    const long before = Ref::liveCount();
    {
        AutoreleasePool pool;
        auto* kept = new Probe(&deaths);
        kept->autorelease();
        // The count is now 2, one for the pool and one for the test, so the drain leaves 1. The
        // second probe has only the pool's reference and dies.
        kept->retain();
        (new Probe(&deaths))->autorelease();
        EXPECT_EQ(pool.size(), 2u);
        pool.drain();
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(kept->getReferenceCount(), 1u);
        // Gives back the test's own reference; the drained pool no longer holds one.
        kept->release();
    }
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST(RefTest, RefPtrHoldsExactlyOneReference) {
    int deaths = 0;
    {
        RefPtr<Probe> a = makeRef<Probe>(&deaths);
        EXPECT_EQ(a->getReferenceCount(), 1u);
        RefPtr<Probe> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2u);
        // A move hands the reference over, so `b` is empty and the count stays at 2.
        RefPtr<Probe> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(a->getReferenceCount(), 2u);
        c.reset();
        EXPECT_EQ(a->getReferenceCount(), 1u);
    }
    EXPECT_EQ(deaths, 1);
}

}  // namespace
}  // namespace engine
