#include "VideoAdScreen.h"

#include <cmath>
#include <string>

#include "Common/CommonFunction.h"
#include "engine/app/Director.h"
#include "engine/base/Color.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"

namespace desktop {
namespace {

constexpr engine::Color4B kCover{20, 24, 38, 255};
constexpr engine::Color4B kPanel{48, 56, 84, 255};
constexpr engine::Color4B kTrack{90, 96, 120, 255};
constexpr engine::Color4B kBar{255, 196, 40, 255};
// Fractions of the window: the panel's size and the bar's place in it.
constexpr float kPanelWidth = 0.8f;
constexpr float kPanelHeight = 0.36f;
constexpr float kBarHeight = 8.0f;

engine::Label* addLabel(engine::Node& parent, const char* font, const std::string& text, engine::Vec2 at) {
    engine::Label* label = engine::Label::createWithBMFont(font, text, engine::TextAlignment::Center);
    if (label) {
        label->setPosition(at);
        parent.addChild(label);
    }
    return label;
}

}  // namespace

VideoAdScreen::VideoAdScreen() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre{window.width / 2.0f, window.height / 2.0f};
    m_root = engine::RefPtr<engine::Node>(engine::LayerColor::create(kCover, window.width, window.height));

    const engine::Size panel{window.width * kPanelWidth, window.height * kPanelHeight};
    engine::LayerColor* box = engine::LayerColor::create(kPanel, panel.width, panel.height);
    box->setPosition(centre.x - panel.width / 2.0f, centre.y - panel.height / 2.0f);
    m_root->addChild(box);

    const float line = panel.height / 6.0f;
    addLabel(*m_root, GameFont::kMain, "ADVERTISEMENT", {centre.x, centre.y + 2.0f * line});
    addLabel(*m_root, GameFont::kSelectWhite, "a stand-in video", {centre.x, centre.y + line});
    m_seconds = addLabel(*m_root, GameFont::kHint, "", {centre.x, centre.y - 0.2f * line});
    addLabel(*m_root, GameFont::kSelectWhite, "tap to skip", {centre.x, centre.y - 2.2f * line});

    m_barWidth = panel.width * 0.8f;
    engine::LayerColor* track = engine::LayerColor::create(kTrack, m_barWidth, kBarHeight);
    track->setPosition(centre.x - m_barWidth / 2.0f, centre.y - 1.3f * line);
    m_root->addChild(track);
    m_bar = engine::LayerColor::create(kBar, 0.0f, kBarHeight);
    m_bar->setPosition(track->getPosition());
    m_root->addChild(m_bar);
}

VideoAdScreen::~VideoAdScreen() = default;

void VideoAdScreen::update(int framesLeft, int totalFrames, double framesPerSecond) {
    const float done =
        totalFrames > 0 ? 1.0f - static_cast<float>(framesLeft) / static_cast<float>(totalFrames) : 1.0f;
    m_bar->setContentSize(engine::Size{m_barWidth * done, kBarHeight});
    if (m_seconds) {
        m_seconds->setString(std::to_string(static_cast<int>(std::ceil(framesLeft / framesPerSecond))));
    }
}

void VideoAdScreen::draw(engine::Renderer& renderer) {
    m_root->visit(renderer, engine::AffineTransform::identity());
}

}  // namespace desktop
