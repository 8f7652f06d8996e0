#pragma once

#include "io/StoreSqlite.h"

// SQLite's own retry loops (a read of the log whose lock keeps failing retries 100 times, sleeping up
// to 10 s in all, outside the busy timeout) sleep through the file layer: the store's connections use a
// layer over the default one whose sleeps draw on a budget while a store operation runs, so that one
// failing lock cannot hold a save for minutes. Past the budget, sleeps return at once and the loop ends.
namespace engine::kvstore {

/// What the sleeps of one store operation may take in all, in microseconds.
constexpr int kSleepBudgetMicros = kBusyTimeoutMs * 1000;

/// The sleep budget of one store operation (an open attempt, a save) on this thread; scopes nest, the
/// outer budget coming back when the inner one ends.
class SleepBudgetScope {
public:
    SleepBudgetScope();
    ~SleepBudgetScope();
    SleepBudgetScope(const SleepBudgetScope&) = delete;
    SleepBudgetScope& operator=(const SleepBudgetScope&) = delete;

private:
    bool m_wasActive;
    int m_outerLeftMicros;
};

/// The name of the bounded layer over the default file layer of the moment (tests put fault layers in
/// its place), registered the first time; null when SQLite has no default layer or refuses the new one.
const char* boundedVfsName();

}  // namespace engine::kvstore
