#pragma once

#include "engine/base/Ref.h"

class VideoAdUtil_Desktop;

namespace engine {
class Label;
class LayerColor;
class Node;
class Renderer;
}  // namespace engine

namespace desktop {

/// The desktop's stand-in for the host's rewarded videos; shared with the game for the whole process.
VideoAdUtil_Desktop& desktopVideoAds();

/// The full-screen stand-in "advertisement" the desktop shows while a rewarded video runs: a dark cover
/// over the whole window, a caption, the seconds left, a progress bar and how to skip. Drawn over the
/// game, in the window and in screenshots alike; it takes no touches itself (the host routes them).
class VideoAdScreen {
public:
    /// Builds the picture for the director's current window size (after the game has launched).
    VideoAdScreen();
    ~VideoAdScreen();
    VideoAdScreen(const VideoAdScreen&) = delete;
    VideoAdScreen& operator=(const VideoAdScreen&) = delete;

    /// Shows the state of a video with `framesLeft` of `totalFrames` to run, at `framesPerSecond`.
    void update(int framesLeft, int totalFrames, double framesPerSecond);
    /// Draws it on top of what `renderer` has drawn this frame.
    void draw(engine::Renderer& renderer);

private:
    engine::RefPtr<engine::Node> m_root;
    engine::LayerColor* m_bar = nullptr;  // owned by m_root
    engine::Label* m_seconds = nullptr;   // owned by m_root; null without the game's font
};

}  // namespace desktop
