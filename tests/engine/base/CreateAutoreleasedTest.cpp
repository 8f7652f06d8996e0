/*
 * Checks the helper that initialises a newly made object and either hands it to the autorelease
 * pool or destroys it and returns null. A probe class offers one factory for each way to
 * initialise: a member function, a callable, or nothing. The tests watch a death counter, the
 * pool's size and the global count of live objects.
 */
#include "engine/base/CreateAutoreleased.h"

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"

namespace engine {
namespace {

// Created only through `create`, as the engine's and the game's classes are.
class Probe : public Ref {
public:
    static Probe* create(int* deaths, bool succeeds, int value) {
        return createAutoreleased(new Probe(deaths), &Probe::initWithValue, succeeds, value);
    }
    static Probe* createWithCallable(int* deaths, bool succeeds) {
        return createAutoreleased(new Probe(deaths), [succeeds](Probe& probe) {
            probe.m_value = 7;
            return succeeds;
        });
    }
    static Probe* createWithoutInit(int* deaths) { return createAutoreleased(new Probe(deaths)); }

    int value() const { return m_value; }

private:
    explicit Probe(int* deaths) : m_deaths(deaths) {}
    // Private, so outside code cannot delete a probe and has to go through its reference count.
    // The counter belongs to the test and must outlive the probe.
    ~Probe() override { ++*m_deaths; }

    bool initWithValue(bool succeeds, int value) {
        m_value = value;
        return succeeds;
    }

    int* m_deaths;
    int m_value = 0;
};

TEST(CreateAutoreleasedTest, FailedInitGivesNullAndLeavesNothingAlive) {
    // Lambdas without captures convert to plain function pointers, so factories with different
    // parameters fit one table.
    const struct {
        const char* name;
        Probe* (*create)(int*);
    } cases[] = {
        {"member function", [](int* deaths) { return Probe::create(deaths, false, 3); }},
        {"callable", [](int* deaths) { return Probe::createWithCallable(deaths, false); }},
    };
    for (const auto& c : cases) {
        // Declared before the pool, so the counter still exists when the pool's destructor
        // releases a probe.
        int deaths = 0;
        const long before = Ref::liveCount();
        AutoreleasePool pool;
        EXPECT_EQ(c.create(&deaths), nullptr) << c.name;
        // The pool is still open here, so the failed object was destroyed at once and not left for
        // a later drain.
        EXPECT_EQ(deaths, 1) << c.name;
        EXPECT_EQ(pool.size(), 0u) << c.name;
        EXPECT_EQ(Ref::liveCount(), before) << c.name;
    }
}

TEST(CreateAutoreleasedTest, SuccessGivesAnObjectThePoolOwns) {
    const struct {
        const char* name;
        Probe* (*create)(int*);
        // Shows which init ran: 3 is the argument passed to initWithValue, 7 is set by the
        // callable, and 0 is the member's initial value.
        int value;
    } cases[] = {
        {"member function", [](int* deaths) { return Probe::create(deaths, true, 3); }, 3},
        {"callable", [](int* deaths) { return Probe::createWithCallable(deaths, true); }, 7},
        {"no init", [](int* deaths) { return Probe::createWithoutInit(deaths); }, 0},
    };
    for (const auto& c : cases) {
        int deaths = 0;
        const long before = Ref::liveCount();
        {
            // The pool lives in its own block so that leaving it releases the probe before the
            // death count is checked.
            AutoreleasePool pool;
            Probe* probe = c.create(&deaths);
            ASSERT_NE(probe, nullptr) << c.name;
            EXPECT_EQ(probe->value(), c.value) << c.name;
            // The single reference is the pool's; a caller that wants to keep the object has to
            // retain it.
            EXPECT_EQ(probe->getReferenceCount(), 1u) << c.name;
            EXPECT_EQ(pool.size(), 1u) << c.name;
            EXPECT_EQ(Ref::liveCount(), before + 1) << c.name;
            EXPECT_EQ(deaths, 0) << c.name;
        }
        EXPECT_EQ(deaths, 1) << c.name;
        EXPECT_EQ(Ref::liveCount(), before) << c.name;
    }
}

}  // namespace
}  // namespace engine
