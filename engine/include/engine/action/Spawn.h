#pragma once

#include <initializer_list>
#include <vector>

#include "engine/action/ActionInterval.h"
#include "engine/base/Ref.h"

namespace engine {

/// Runs finite actions side by side; its duration is the longest of theirs. Each action ends with
/// progress 1 exactly once, when its own duration has passed.
class Spawn : public ActionInterval {
public:
    /// A new autoreleased spawn of `actions` (retained; null entries are a misuse).
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    /// A new autoreleased spawn of `actions`.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    /// A new autoreleased spawn of the arguments.
    template <typename... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }

    /// Second construction phase of `create`.
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<bool> m_isFinished;
};

}  // namespace engine
