#include "engine/action/CallFunc.h"

#include "engine/base/CreateAutoreleased.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased(new CallFunc(), &CallFunc::initWithFunction, std::move(function));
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
