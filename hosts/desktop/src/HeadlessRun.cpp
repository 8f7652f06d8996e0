/*
 * Steps the loop in virtual time, sending due events out before each frame; a negative limit means
 * none, and every exit goes through finishRun().
 */
#include "HeadlessRun.h"

#include "RunLoop.h"

namespace desktop {

int runHeadless(RunLoop& loop) {
    const std::int64_t limit = loop.frameLimit();
    while (true) {
        if (!loop.dispatchDueEvents() || loop.isQuitting() || (limit >= 0 && loop.frames() >= limit)) {
            break;
        }
        if (!loop.stepFrame(static_cast<float>(loop.frameSeconds())) || !loop.noticeSceneChange()) {
            break;
        }
    }
    return loop.finishRun();
}

}  // namespace desktop
