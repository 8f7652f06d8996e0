/*
 * Simulates a video as a countdown of frames: a request starts it, the frame calls run it down,
 * and the end or a skip leads to a finish report followed by a close report. A positive frame
 * count is what marks a video as running, and it also blocks a second one. The delegate is
 * borrowed and is looked up when a report runs, not when it is queued.
 */
#include "VideoAd/VideoAdUtil_Desktop.h"

#include <cstring>
#include <thread>

#include "VideoAd/VideoAdDelegate.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"

VideoAdUtil_Desktop::VideoAdUtil_Desktop(Mode mode) : m_mode(mode) {}

bool VideoAdUtil_Desktop::setModeByName(const char* name) {
    if (!name) {
        return false;
    }
    if (std::strcmp(name, "available") == 0) {
        m_mode = Mode::Available;
    } else if (std::strcmp(name, "none") == 0) {
        m_mode = Mode::None;
    } else if (std::strcmp(name, "fail") == 0) {
        m_mode = Mode::Fail;
    } else {
        return false;
    }
    return true;
}

bool VideoAdUtil_Desktop::showAdVideo(VideoAdDelegate* delegate) {
    // Stored before the availability check, so a refused request replaces the listener too.
    m_delegate = delegate;
    if (!getIsVideoAvailable()) {
        return false;
    }
    engine::log("VideoAdUtil_Desktop: showing a stand-in video for %d frames", kVideoFrames);
    m_framesLeft = kVideoFrames;
    return true;
}

void VideoAdUtil_Desktop::setDelegate(VideoAdDelegate* delegate) {
    m_delegate = delegate;
}

void VideoAdUtil_Desktop::destroyDelegate() {
    m_delegate = nullptr;
}

bool VideoAdUtil_Desktop::getIsVideoAvailable() {
    return m_mode != Mode::None && !isShowingAd();
}

void VideoAdUtil_Desktop::onFrame() {
    if (!isShowingAd()) {
        return;
    }
    // The count reaches 0 before the reports go out, so a listener may start another video from
    // them. With 180 frames, the 180th call finishes.
    if (--m_framesLeft == 0) {
        finish(true);
    }
}

void VideoAdUtil_Desktop::skipAd() {
    if (!isShowingAd()) {
        return;
    }
    m_framesLeft = 0;
    finish(false);
}

// A real host reports from its own thread; the reports reach the game only through the main-thread queue.
void VideoAdUtil_Desktop::finish(bool watchedToEnd) {
    // The mode is read at the end, so a change made during the video counts. A skipped video fails
    // in every mode.
    const bool succeeded = watchedToEnd && m_mode != Mode::Fail;
    engine::Director* director = engine::Director::getInstance();
    std::thread host([this, director, succeeded] {
        engine::log("didVideoAdShowFinish");
        director->performFunctionInMainThread([this, succeeded] { didVideoAdShowFinish(succeeded); });
        engine::log("reportVideoAdClosed");
        director->performFunctionInMainThread([this] { reportVideoAdClosed(); });
    });
    // Joining means both reports are queued, finish before close, by the time this returns. They
    // hold this object's pointer, so it must outlive them in the queue.
    host.join();
}

void VideoAdUtil_Desktop::reportVideoAdAvailable() {
    if (m_delegate) {
        m_delegate->onReportVideoAdAvailable();
    }
}

void VideoAdUtil_Desktop::didVideoAdShowFinish(bool succeeded) {
    if (!m_delegate) {
        return;
    }
    if (succeeded) {
        m_delegate->showVideoAdCallbackDidFinishVideoSucceeded();
    } else {
        m_delegate->showVideoAdCallbackDidFinishVideoFailed();
    }
}

void VideoAdUtil_Desktop::reportVideoAdClosed() {
    if (m_delegate) {
        m_delegate->onReportVideoAdClosed();
    }
}
