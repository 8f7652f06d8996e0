/*
 * Holds the one shared pointer, set by whichever object last called `share()`, and gives the base
 * answers.
 */
#include "VideoAd/VideoAdUtil.h"

VideoAdUtil* VideoAdUtil::_sharedVideoAdUtil = nullptr;

VideoAdUtil::~VideoAdUtil() {
    // An object that another has replaced through `share()` leaves the newer registration alone
    // when destroyed.
    if (_sharedVideoAdUtil == this) {
        _sharedVideoAdUtil = nullptr;
    }
}

VideoAdUtil* VideoAdUtil::getInstance() {
    return _sharedVideoAdUtil;
}

void VideoAdUtil::share() {
    _sharedVideoAdUtil = this;
}

bool VideoAdUtil::showAdVideo(VideoAdDelegate* /*delegate*/) {
    return false;
}

void VideoAdUtil::setDelegate(VideoAdDelegate* /*delegate*/) {}

void VideoAdUtil::destroyDelegate() {}

bool VideoAdUtil::getIsVideoAvailable() {
    return false;
}

void VideoAdUtil::reportVideoAdAvailable() {}

void VideoAdUtil::didVideoAdShowFinish(bool /*succeeded*/) {}

void VideoAdUtil::reportVideoAdClosed() {}
