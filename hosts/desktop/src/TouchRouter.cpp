#include "TouchRouter.h"

#include "VideoAd/VideoAdUtil_Desktop.h"
#include "VideoAdScreen.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"

namespace desktop {
namespace {

void sendToView(ScriptEventType type, const std::vector<int>& ids,
                const std::vector<engine::Vec2>& framePixels) {
    engine::View* view = engine::Director::getInstance()->getOpenGLView();
    switch (type) {
        case ScriptEventType::Down:
            view->handleTouchesBegin(ids, framePixels);
            break;
        case ScriptEventType::Move:
            view->handleTouchesMove(ids, framePixels);
            break;
        case ScriptEventType::Up:
            view->handleTouchesEnd(ids, framePixels);
            break;
        // Whatever is not a down, move or up reaches the view as a cancel.
        default:
            view->handleTouchesCancel(ids, framePixels);
            break;
    }
}

}  // namespace

void TouchRouter::deliver(ScriptEventType type, const std::vector<int>& allIds,
                          const std::vector<engine::Vec2>& allPixels) {
    std::vector<int> ids;
    std::vector<engine::Vec2> framePixels;
    for (std::size_t i = 0; i < allIds.size(); ++i) {
        const int id = allIds[i];
        if (type == ScriptEventType::Down && desktopVideoAds().isShowingAd()) {
            desktopVideoAds().skipAd();
            m_adFingers.insert(id);
        } else if (m_adFingers.count(id) > 0) {
            // Forgetting the finger here lets its next press reach the game.
            if (type == ScriptEventType::Up || type == ScriptEventType::Cancel) {
                m_adFingers.erase(id);
            }
        } else {
            ids.push_back(id);
            framePixels.push_back(allPixels[i]);
        }
    }
    // When every finger was kept back, the view is not called.
    if (!ids.empty()) {
        sendToView(type, ids, framePixels);
    }
}

}  // namespace desktop
