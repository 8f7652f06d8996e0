/*
 * Requests go out through the JNI helpers, and the host's reports come back through the report
 * methods to one stored delegate. That pointer is borrowed: clearing it deletes nothing, and
 * reports that arrive while it is null are dropped.
 */
#include "VideoAd/VideoAdUtil_Android.h"

#include "VideoAd/VideoAdDelegate.h"
#include "VideoAd/VideoAdUtil_Jni.h"

namespace {
// Constructed when the library is loaded, so getInstance() answers from then on.
VideoAdUtil_Android g_videoAdUtil;
}  // namespace

VideoAdUtil_Android::VideoAdUtil_Android() {
    share();
}

VideoAdUtil_Android& VideoAdUtil_Android::sharedInstance() {
    return g_videoAdUtil;
}

bool VideoAdUtil_Android::showAdVideo(VideoAdDelegate* listener) {
    // Stored before the host is asked, so a report that follows the request finds its listener. It
    // stays stored when the request returns false.
    delegate = listener;
    return showAdVideoJNI();
}

void VideoAdUtil_Android::setDelegate(VideoAdDelegate* listener) {
    delegate = listener;
}

void VideoAdUtil_Android::destroyDelegate() {
    delegate = nullptr;
}

bool VideoAdUtil_Android::getIsVideoAvailable() {
    return getIsVideoAvailableJNI();
}

void VideoAdUtil_Android::reportVideoAdAvailable() {
    if (delegate) {
        delegate->onReportVideoAdAvailable();
    }
}

void VideoAdUtil_Android::didVideoAdShowFinish(bool succeeded) {
    if (!delegate) {
        return;
    }
    if (succeeded) {
        delegate->showVideoAdCallbackDidFinishVideoSucceeded();
    } else {
        delegate->showVideoAdCallbackDidFinishVideoFailed();
    }
}

void VideoAdUtil_Android::reportVideoAdClosed() {
    if (delegate) {
        delegate->onReportVideoAdClosed();
    }
}
