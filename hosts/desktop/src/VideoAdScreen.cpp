#include "VideoAdScreen.h"

#include <cmath>
#include <string>

#include "Common/CommonFunction.h"
#include "VideoAd/VideoAdUtil_Desktop.h"
#include "engine/app/Director.h"
#include "engine/base/Color.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"

namespace desktop {
namespace {

constexpr engine::Color4B kCover{20, 24, 38, 255};
constexpr engine::Color4B kPanelColor{48, 56, 84, 255};
constexpr engine::Color4B kTrack{90, 96, 120, 255};
constexpr engine::Color4B kBar{255, 196, 40, 255};
// In points: the game is 320 points wide on every frame, its height varies.
constexpr engine::Size kPanel{256.0f, 200.0f};
constexpr float kBarWidth = 200.0f;
constexpr float kBarHeight = 8.0f;

// Returns null when the label cannot be made, and adds nothing to the parent, so a missing font
// costs only the text.
engine::Label* addLabel(engine::Node& parent, const char* font, const std::string& text, engine::Vec2 at) {
    engine::Label* label = engine::Label::createWithBMFont(font, text, engine::TextAlignment::Center);
    if (label) {
        label->setPosition(at);
        parent.addChild(label);
    }
    return label;
}

}  // namespace

VideoAdUtil_Desktop& desktopVideoAds() {
    // Made on the first call and shared by every caller after it.
    static VideoAdUtil_Desktop videoAds;
    return videoAds;
}

VideoAdScreen::VideoAdScreen() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre{window.width / 2.0f, window.height / 2.0f};
    m_root = engine::RefPtr<engine::Node>(engine::LayerColor::create(kCover, window.width, window.height));

    engine::LayerColor* box = engine::LayerColor::create(kPanelColor, kPanel.width, kPanel.height);
    // Half the panel's size is taken off the centre because the position is that of the box's
    // corner.
    box->setPosition(centre.x - kPanel.width / 2.0f, centre.y - kPanel.height / 2.0f);
    m_root->addChild(box);

    // The heights here are offsets from the window's centre and stay within the panel's half
    // height of 100 points.
    addLabel(*m_root, GameFont::kMain, "ADVERTISEMENT", {centre.x, centre.y + 66.0f});
    addLabel(*m_root, GameFont::kSelectWhite, "a stand-in video", {centre.x, centre.y + 36.0f});
    m_seconds = addLabel(*m_root, GameFont::kHint, "", {centre.x, centre.y - 2.0f});
    addLabel(*m_root, GameFont::kSelectWhite, "tap to skip", {centre.x, centre.y - 72.0f});

    engine::LayerColor* track = engine::LayerColor::create(kTrack, kBarWidth, kBarHeight);
    track->setPosition(centre.x - kBarWidth / 2.0f, centre.y - 42.0f);
    m_root->addChild(track);
    // The bar starts empty at the track's own corner, so it grows from the left edge over the
    // track.
    m_bar = engine::LayerColor::create(kBar, 0.0f, kBarHeight);
    m_bar->setPosition(track->getPosition());
    m_root->addChild(m_bar);
}

// Defined here because the header only declares Node, while releasing the tree needs the full
// type.
VideoAdScreen::~VideoAdScreen() = default;

void VideoAdScreen::update(int framesLeft, int totalFrames, double framesPerSecond) {
    // With 45 of 180 frames left this is 0.75, a bar 150 points wide. A video of no length counts
    // as finished, which also avoids dividing by zero.
    const float done =
        totalFrames > 0 ? 1.0f - static_cast<float>(framesLeft) / static_cast<float>(totalFrames) : 1.0f;
    m_bar->setContentSize(engine::Size{kBarWidth * done, kBarHeight});
    if (m_seconds) {
        // Rounded up, so 45 frames at 30 a second show 2, and 0 appears only when no frames are
        // left.
        m_seconds->setString(std::to_string(static_cast<int>(std::ceil(framesLeft / framesPerSecond))));
    }
}

void VideoAdScreen::draw(engine::Renderer& renderer) {
    m_root->visit(renderer, engine::AffineTransform::identity());
}

}  // namespace desktop
