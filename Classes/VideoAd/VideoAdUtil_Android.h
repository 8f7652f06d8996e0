#pragma once

#include "VideoAd/VideoAdUtil.h"

/// The Android side of the rewarded-video bridge: asks `VideoAdActivity` over JNI and forwards its
/// reports (already on the main thread) to the stored delegate. One static instance exists; it registers
/// itself with `share()` when the library is loaded.
class VideoAdUtil_Android : public VideoAdUtil {
public:
    VideoAdUtil_Android();
    ~VideoAdUtil_Android() override = default;

    /// The instance built when the library loaded.
    static VideoAdUtil_Android& sharedInstance();

    bool showAdVideo(VideoAdDelegate* delegate) override;
    void setDelegate(VideoAdDelegate* delegate) override;
    void destroyDelegate() override;
    bool getIsVideoAvailable() override;
    void reportVideoAdAvailable() override;
    void didVideoAdShowFinish(bool succeeded) override;
    void reportVideoAdClosed() override;

private:
    VideoAdDelegate* delegate = nullptr;
};
