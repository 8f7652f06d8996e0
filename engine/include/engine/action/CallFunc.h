#pragma once

#include <functional>

#include "engine/action/ActionInstant.h"

namespace engine {

/// Calls a function once, in its first step.
class CallFunc : public ActionInstant {
public:
    /// A new autoreleased call of `function`.
    static CallFunc* create(std::function<void()> function);
    /// A new autoreleased call of `(object->*method)()`; `object` is not retained and must outlive the
    /// action.
    template <typename T>
    static CallFunc* create(T* object, void (T::*method)()) {
        return create([object, method]() { (object->*method)(); });
    }

    /// Second construction phase of `create`.
    bool initWithFunction(std::function<void()> function);
    void update(float progress) override;

private:
    std::function<void()> m_function;
};

}  // namespace engine
