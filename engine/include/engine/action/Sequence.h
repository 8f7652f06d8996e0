#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/action/ActionInterval.h"
#include "engine/base/Ref.h"

namespace engine {

/// Runs finite actions one after another; its duration is the sum of theirs. Each action ends with
/// progress 1 exactly once, and every action whose end time has been reached ends in the same step, so a
/// run of zero-duration actions completes in one frame and a wait after an instant move still lasts its
/// whole duration.
class Sequence : public ActionInterval {
public:
    /// A new autoreleased sequence of `actions` (retained; null entries are a misuse).
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    /// A new autoreleased sequence of `actions`.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    /// A new autoreleased sequence of the arguments, in order.
    template <typename... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }

    /// Second construction phase of `create`.
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<double> m_startSeconds;
    std::size_t m_current = 0;
    bool m_isCurrentStarted = false;
};

}  // namespace engine
