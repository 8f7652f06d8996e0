#pragma once

#include "VideoAd/VideoAdUtil.h"

/// The desktop stand-in for the host's rewarded videos. A started "video" runs for a number of frames
/// that the host counts with `onFrame()` while it draws a full-screen stand-in; the host's `skipAd()`
/// ends it early (not watched to the end). The finish and close reports then come from another thread
/// through the engine's main-thread queue, as a real host's do.
class VideoAdUtil_Desktop : public VideoAdUtil {
public:
    /// What the stand-in host offers.
    enum class Mode {
        Available,  ///< videos are offered and succeed when watched to the end
        None,       ///< no video is ever available
        Fail,       ///< videos are offered, and every one reports a failed finish
    };

    /// Length of a stand-in video, in frames (3 s at 60 frames per second).
    static constexpr int kVideoFrames = 180;

    explicit VideoAdUtil_Desktop(Mode mode = Mode::Available);
    ~VideoAdUtil_Desktop() override = default;

    /// "available", "none" or "fail"; false for any other text (the mode is unchanged).
    [[nodiscard]] bool setModeByName(const char* name);
    void setMode(Mode mode) { m_mode = mode; }
    Mode getMode() const { return m_mode; }

    /// Counts one host frame of a running stand-in; the last one finishes it as watched to the end.
    void onFrame();
    /// Ends a running stand-in early, as not watched to the end.
    void skipAd();
    /// True while a stand-in video runs (the host draws it over the game).
    bool isShowingAd() const { return m_framesLeft > 0; }
    /// Frames left of the running stand-in.
    int getFramesLeft() const { return m_framesLeft; }
    /// The listener of the current request, or null.
    VideoAdDelegate* getDelegate() const { return m_delegate; }

    bool showAdVideo(VideoAdDelegate* delegate) override;
    void setDelegate(VideoAdDelegate* delegate) override;
    void destroyDelegate() override;
    bool getIsVideoAvailable() override;
    void reportVideoAdAvailable() override;
    void didVideoAdShowFinish(bool succeeded) override;
    void reportVideoAdClosed() override;

private:
    void finish(bool watchedToEnd);

    Mode m_mode;
    VideoAdDelegate* m_delegate = nullptr;
    int m_framesLeft = 0;
};
