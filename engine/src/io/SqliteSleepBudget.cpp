/*
 * Registers a copy of SQLite's default file layer that differs only in its name and its sleep. A
 * scope gives the current thread a budget, and sleeps through the layer on that thread draw it
 * down; outside a scope they pass through whole.
 */
#include "io/SqliteSleepBudget.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace engine::kvstore {

namespace {
struct SleepBudget {
    bool isActive = false;
    int leftMicros = 0;
};
thread_local SleepBudget t_sleepBudget;

struct BoundedVfs {
    sqlite3_vfs vfs;  // first: SQLite hands this back as the layer
    sqlite3_vfs* base;
    std::string name;
};

int boundedSleep(sqlite3_vfs* vfs, int micros) {
    sqlite3_vfs* base = reinterpret_cast<BoundedVfs*>(vfs)->base;
    SleepBudget& budget = t_sleepBudget;
    if (!budget.isActive) {
        return base->xSleep(base, micros);
    }
    const int slept = std::min(micros, budget.leftMicros);
    budget.leftMicros -= slept;
    if (slept > 0) {
        base->xSleep(base, slept);
    }
    // Reports the full request even when cut: with 300 left, a request for 1000 sleeps 300 and
    // returns 1000.
    return micros;
}
}  // namespace

SleepBudgetScope::SleepBudgetScope()
    : m_wasActive(t_sleepBudget.isActive), m_outerLeftMicros(t_sleepBudget.leftMicros) {
    // A nested scope starts with a full budget, and its sleeps are not charged to the outer one.
    t_sleepBudget = {true, kSleepBudgetMicros};
}

SleepBudgetScope::~SleepBudgetScope() {
    t_sleepBudget = {m_wasActive, m_outerLeftMicros};
}

const char* boundedVfsName() {
    static std::vector<std::unique_ptr<BoundedVfs>> layers;
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    if (!base) {
        return nullptr;
    }
    for (const auto& layer : layers) {
        if (layer->base == base) {
            return layer->name.c_str();
        }
    }
    auto layer = std::make_unique<BoundedVfs>();
    layer->vfs = *base;
    layer->base = base;
    layer->name = "zentrova-bounded-" + std::to_string(layers.size());
    layer->vfs.zName = layer->name.c_str();
    layer->vfs.pNext = nullptr;
    layer->vfs.xSleep = boundedSleep;
    // The 0 keeps the base as default; otherwise the next call would find this layer and wrap it
    // again.
    if (sqlite3_vfs_register(&layer->vfs, 0) != SQLITE_OK) {
        return nullptr;
    }
    layers.push_back(std::move(layer));
    return layers.back()->name.c_str();
}

}  // namespace engine::kvstore
