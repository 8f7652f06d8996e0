#include "engine/action/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    action->initWithFunction(std::move(function));
    action->autorelease();
    return action;
}

bool CallFunc::initWithFunction(std::function<void()> function) {
    m_function = std::move(function);
    return true;
}

void CallFunc::update(float) {
    if (m_function) {
        // A copy: the call may end the action and, with it, the last owner of the function.
        std::function<void()> function = m_function;
        function();
    }
}

}  // namespace engine
