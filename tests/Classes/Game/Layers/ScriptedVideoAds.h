#pragma once

#include "VideoAd/VideoAdUtil.h"

namespace gametest {

/// A video-advertisement side whose availability and reports the test decides; shared as the
/// process-wide instance while it exists. Reports reach the stored delegate like the host's would once
/// handed to the main thread.
class ScriptedVideoAds : public VideoAdUtil {
public:
    ScriptedVideoAds() : m_previous(VideoAdUtil::getInstance()) { share(); }
    ~ScriptedVideoAds() override { _sharedVideoAdUtil = m_previous; }
    ScriptedVideoAds(const ScriptedVideoAds&) = delete;
    ScriptedVideoAds& operator=(const ScriptedVideoAds&) = delete;

    bool showAdVideo(VideoAdDelegate* delegate) override {
        m_delegate = delegate;
        ++showRequests;
        return available;
    }
    void setDelegate(VideoAdDelegate* delegate) override { m_delegate = delegate; }
    void destroyDelegate() override {
        m_delegate = nullptr;
        ++destroyRequests;
    }
    bool getIsVideoAvailable() override { return available; }
    void reportVideoAdAvailable() override {
        if (m_delegate != nullptr) {
            m_delegate->onReportVideoAdAvailable();
        }
    }
    void didVideoAdShowFinish(bool succeeded) override {
        if (m_delegate == nullptr) {
            return;
        }
        if (succeeded) {
            m_delegate->showVideoAdCallbackDidFinishVideoSucceeded();
        } else {
            m_delegate->showVideoAdCallbackDidFinishVideoFailed();
        }
    }
    void reportVideoAdClosed() override {
        if (m_delegate != nullptr) {
            m_delegate->onReportVideoAdClosed();
        }
    }

    /// The listener of the current request (not owned), or null.
    VideoAdDelegate* delegate() const { return m_delegate; }

    /// Whether a video can be shown.
    bool available = true;
    int showRequests = 0;
    int destroyRequests = 0;

private:
    VideoAdUtil* m_previous;
    VideoAdDelegate* m_delegate = nullptr;
};

}  // namespace gametest
