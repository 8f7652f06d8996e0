#pragma once

class VideoAdDelegate;

/// The game's side of the rewarded-video bridge. The base does nothing and offers no video; each
/// platform derives one object and registers it with `share()`.
class VideoAdUtil {
public:
    virtual ~VideoAdUtil();

    /// The registered object (null until one registers).
    static VideoAdUtil* getInstance();
    /// Registers this object as the shared one (not owned).
    void share();

    /// Asks the host to show a video, reporting to `delegate` (not owned); true when one starts.
    virtual bool showAdVideo(VideoAdDelegate* delegate);
    /// Makes `delegate` (not owned) the listener of reports.
    virtual void setDelegate(VideoAdDelegate* delegate);
    /// Forgets the listener; later reports are dropped.
    virtual void destroyDelegate();
    /// True when the host has a video to show.
    virtual bool getIsVideoAvailable();
    /// Host report, on the main thread: a video became available.
    virtual void reportVideoAdAvailable();
    /// Host report, on the main thread: the video ended, watched to the end when `succeeded`.
    virtual void didVideoAdShowFinish(bool succeeded);
    /// Host report, on the main thread: the advertisement was closed.
    virtual void reportVideoAdClosed();

protected:
    static VideoAdUtil* _sharedVideoAdUtil;
};
