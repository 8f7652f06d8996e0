// Test-only entry points for the JVM tests: they call the game's host operations directly, find nodes
// of the running screen, and plan a stage's touches with the autoplayer, all through the real JNI
// library, so that Java can drive and check the game as an app would.

#include <jni.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Native/NativeInterface.h"
#include "autoplay/Autoplayer.h"
#include "autoplay/StagePlan.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Value.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/jni/JniHelper.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

// A node's own flag says nothing about its parents, so the walk goes up to the root and one hidden
// ancestor is enough to fail. Only the visible flags are tested: a transparent, covered or
// off-screen node still counts as shown.
bool isShown(const engine::Node& node) {
    for (const engine::Node* n = &node; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

// The first shown node, in child order, whose description has `key` equal to `value` ("frame" of
// sprites, "text" of labels).
const engine::Node* findShown(const engine::Node& node, const char* key, const std::string& value) {
    // A fresh map for each node, so that a key described by a parent cannot make its child match.
    engine::ValueMap description;
    node.describe(description);
    const auto found = description.find(key);
    // Visibility is tested last, so the walk up the parents is made only for a node that already
    // matches. A hidden match does not end the search: a shown node with the same text or frame
    // later in the tree is still found.
    if (found != description.end() && found->second.asString() == value && isShown(node)) {
        return &node;
    }
    // Depth first, the parent before its children, so of several shown matches the one reached
    // first wins.
    for (const engine::Node* child : node.getChildren()) {
        if (const engine::Node* match = findShown(*child, key, value)) {
            return match;
        }
    }
    return nullptr;
}

// The centre of the first shown match as {x, y} in frame pixels, the unit in which the queued
// touches are also given. Java gets null when there is no director, no running scene or no shown
// match.
jfloatArray framePointOf(JNIEnv* env, const char* key, jstring value) {
    engine::Director* director = engine::Director::peekInstance();
    engine::Scene* scene = director ? director->getRunningScene() : nullptr;
    const engine::Node* node =
        scene ? findShown(*scene, key, engine::JniHelper::toUtf8(env, value)) : nullptr;
    if (!node) {
        return nullptr;
    }
    const engine::Size size = node->getContentSize();
    // The middle is taken in the node's own space, so a node of 100 × 40 starts from (50, 20); the
    // node's transforms then carry it to world points and the view's transform to frame pixels. A
    // found node implies a scene and so a director, which is why the director is not tested again.
    const engine::Vec2 world = node->convertToWorldSpace({size.width / 2, size.height / 2});
    const engine::Vec2 pixels = director->getOpenGLView()->getPointsToFramePixelsTransform().apply(world);
    const jfloat xy[2] = {pixels.x, pixels.y};
    jfloatArray result = env->NewFloatArray(2);
    env->SetFloatArrayRegion(result, 0, 2, xy);
    return result;
}

// The touches the autoplayer makes in one frame, in frame pixels, for Java to deliver.
struct QueuedTouch {
    // 0 for began, 1 for moved and 2 for ended, as the host below pushes them; the Java side must
    // read the same numbers.
    int phase;
    int id;
    engine::Vec2 framePixels;
};

// Stands between the autoplayer and the game: it delivers nothing itself but keeps the touches in
// the order they were made until autoplayFrame hands them to Java.
class QueueingTouchHost : public autoplay::TouchHost {
public:
    void touchBegan(int id, engine::Vec2 point) override { push(0, id, point); }
    void touchMoved(int id, engine::Vec2 point) override { push(1, id, point); }
    void touchEnded(int id, engine::Vec2 point) override { push(2, id, point); }

    std::deque<QueuedTouch> touches;

private:
    void push(int phase, int id, engine::Vec2 point) {
        // The conversion happens when the touch is made, with the view's transform of that moment,
        // so a director with a view must exist whenever the player updates.
        const engine::View* view = engine::Director::getInstance()->getOpenGLView();
        touches.push_back({phase, id, view->getPointsToFramePixelsTransform().apply(point)});
    }
};

// The player is built on the host, so the host is declared first: members are destroyed in reverse
// order and the player goes while its host still exists.
struct AutoplaySession {
    QueueingTouchHost host;
    std::unique_ptr<autoplay::Autoplayer> player;
};

// Holds null until a stage has been planned successfully. It returns a reference to the pointer so
// that startAutoplay can replace the session.
std::unique_ptr<AutoplaySession>& autoplaySession() {
    static std::unique_ptr<AutoplaySession> session;
    return session;
}

}  // namespace

extern "C" {

// Makes the calls in a fixed order with fixed arguments, which a Java check can compare with what
// arrives there; only the last call yields a value, and that is the result.
JNIEXPORT jboolean JNICALL Java_com_zentrova_game_test_NativeHooks_callEveryHostOperation(JNIEnv*, jclass) {
    using NativeExt::NativeInterface;
    NativeInterface::launchTwitter("share");
    NativeInterface::launchTwitterWithImage("share", "image.png");
    NativeInterface::launchUrl("https://example.invalid/");
    NativeInterface::launchReview();
    NativeInterface::attachAdRectangle();
    NativeInterface::showIconAd(3);
    NativeInterface::showAdSplash(1);
    NativeInterface::showAdSplashEnding(5);
    NativeInterface::confirmNeedToDisplayAd();
    NativeInterface::leaderBoard();
    NativeInterface::leaderBoardAndroid(2);
    NativeInterface::reportScoreAndroid(12, 0);
    NativeInterface::reportAchievementAndroid(4);
    NativeInterface::sendStartTracking(7);
    NativeInterface::sendClearTracking(7);
    return NativeInterface::getNeedToDisplayAd() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_com_zentrova_game_test_NativeHooks_playAndStopEffect(JNIEnv* env, jclass,
                                                                                 jstring file) {
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    // The id is returned after the effect has been stopped, so it tells Java which effect was
    // meant and no longer names a playing one.
    const unsigned id = audio.playEffect(engine::JniHelper::toUtf8(env, file), false, 1.0f, 0.0f, 1.0f);
    audio.stopEffect(id);
    return static_cast<jint>(id);
}

JNIEXPORT void JNICALL Java_com_zentrova_game_test_NativeHooks_launchTwitter(JNIEnv* env, jclass,
                                                                             jstring text) {
    NativeExt::NativeInterface::launchTwitter(engine::JniHelper::toUtf8(env, text).c_str());
}

JNIEXPORT jfloatArray JNICALL Java_com_zentrova_game_test_NativeHooks_framePointOfFrame(JNIEnv* env, jclass,
                                                                                        jstring frame) {
    return framePointOf(env, "frame", frame);
}

JNIEXPORT jfloatArray JNICALL Java_com_zentrova_game_test_NativeHooks_framePointOfText(JNIEnv* env, jclass,
                                                                                       jstring text) {
    return framePointOf(env, "text", text);
}

JNIEXPORT jstring JNICALL Java_com_zentrova_game_test_NativeHooks_startAutoplay(JNIEnv* env, jclass,
                                                                                jint stage) {
    // Pads the number to three digits: 7 gives stage_007.tmx, 42 gives stage_042.tmx and 123 gives
    // stage_123.tmx.
    const std::string name = "stage_" +
                             std::string(stage < 10    ? "00"
                                         : stage < 100 ? "0"
                                                       : "") +
                             std::to_string(stage) + ".tmx";
    const std::string path = engine::FileUtils::getInstance().fullPathForFilename(name);
    autoplay::StagePlan plan = autoplay::planStage(path);
    // A failed plan returns its error text before the session is touched, so an earlier session
    // stays in force. Java tells the two outcomes apart by the "optimal " prefix of a success.
    if (!plan.error.empty()) {
        return engine::JniHelper::newString(env, plan.error);
    }
    auto session = std::make_unique<AutoplaySession>();
    // The session is on the heap, so its host keeps its address when the pointer is moved into the
    // static below. The drags are moved out of the plan; only its move count is read afterwards.
    session->player = std::make_unique<autoplay::Autoplayer>(std::move(plan.drags), session->host);
    autoplaySession() = std::move(session);
    return engine::JniHelper::newString(env, "optimal " + std::to_string(plan.optimalMoves));
}

// Advances the player by one update and returns that update's touches as groups of four floats:
// phase, id, x, y. A touch with id 0 beginning at (540, 960) gives 0, 0, 540, 960. An empty array
// means no touches in this frame, null that no session was started.
JNIEXPORT jfloatArray JNICALL Java_com_zentrova_game_test_NativeHooks_autoplayFrame(JNIEnv* env, jclass) {
    AutoplaySession* session = autoplaySession().get();
    if (!session) {
        return nullptr;
    }
    session->player->update();
    std::vector<jfloat> flat;
    for (const QueuedTouch& touch : session->host.touches) {
        flat.insert(flat.end(), {static_cast<jfloat>(touch.phase), static_cast<jfloat>(touch.id),
                                 touch.framePixels.x, touch.framePixels.y});
    }
    // Without this the next call would deliver the same touches again.
    session->host.touches.clear();
    jfloatArray result = env->NewFloatArray(static_cast<jsize>(flat.size()));
    env->SetFloatArrayRegion(result, 0, static_cast<jsize>(flat.size()), flat.data());
    return result;
}

// The player's state as its enum number, or -1 when no session was started.
JNIEXPORT jint JNICALL Java_com_zentrova_game_test_NativeHooks_autoplayState(JNIEnv*, jclass) {
    AutoplaySession* session = autoplaySession().get();
    return session ? static_cast<jint>(session->player->getState()) : -1;
}

}  // extern "C"
