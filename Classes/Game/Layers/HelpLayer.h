#pragma once

#include "Game/Layers/ModalLayer.h"

class HelpDelegate;

/// The help overlay that covers every new game screen: a dimmed window, the help picture and a pulsing
/// "tap to start" caption. A tap anywhere fades it out, starts the game through its m_delegate and removes
/// it. It loads its own sprite sheet and unloads it when destroyed.
class HelpLayer : public ModalLayer {
public:
    /// A new autoreleased overlay, or null when its sheet or pictures cannot be loaded.
    static HelpLayer* create();

    /// Loads the sheet and builds the background, the picture and the caption.
    bool init() override;
    /// Sets the game screen to start (not owned; null makes a tap only close the overlay).
    void setDelegate(HelpDelegate* delegate) { m_delegate = delegate; }
    /// Starts the fade-out that ends in the game's start and the overlay's removal; claims the touch.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    /// Tells the host the overlay is gone, then leaves the screen.
    void onExit() override;

private:
    HelpLayer() = default;
    ~HelpLayer() override;

    /// Adds the dimmed full-window background.
    void setBG();
    /// Adds the help picture (at most three quarters of the window high) and the caption above it.
    bool setHelpSprite();

    /// The game screen to start; not owned.
    HelpDelegate* m_delegate = nullptr;
    /// True once this overlay has added the sheet's frames, so that it only removes what it added.
    bool m_hasLoadedSheet = false;
};
