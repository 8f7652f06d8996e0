#pragma once

/// Listener of one rewarded-video request; reports arrive on the main thread. The bridge never deletes
/// a delegate, and a delegate that goes away calls `VideoAdUtil::destroyDelegate()` first.
class VideoAdDelegate {
public:
    /// A video became available.
    virtual void onReportVideoAdAvailable() {}
    /// The video was watched to the end.
    virtual void showVideoAdCallbackDidFinishVideoSucceeded() = 0;
    /// The video ended without being watched to the end.
    virtual void showVideoAdCallbackDidFinishVideoFailed() {}
    /// The advertisement was closed (after its finish report).
    virtual void onReportVideoAdClosed() {}

protected:
    ~VideoAdDelegate() = default;
};
