/*
 * Screens call these helpers for layout factors, sound, frame animations and localized text. The
 * layout factors are worked out from the director's current window size on each call, so none goes
 * stale after a resize. Both animation forms end in one builder: a numbered range is first
 * expanded into a list of names, then the names become frames. The localized table is the one
 * piece of state kept here between calls.
 */
#include "Common/CommonFunction.h"

#include <cstdio>

#include "Common/LocalizedStrings.h"
#include "Common/PrivateUserDefault.h"
#include "engine/action/Animate.h"
#include "engine/action/Animation.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"

namespace {
constexpr float kPortraitReferenceWidth = 640.0f;
constexpr float kPortraitReferenceHeight = 960.0f;
constexpr float kLayoutReferenceWidth = 320.0f;
constexpr float kLayoutReferenceHeight = 568.0f;
constexpr float kAdHeight = 100.0f;

constexpr float kEffectPitch = 1.0f;
constexpr float kEffectPan = 0.0f;
constexpr float kEffectGain = 1.0f;

engine::Size windowSize() {
    return engine::Director::getInstance()->getWinSize();
}

// Takes the smaller of the two axis ratios so that the whole reference fits. A 320 x 568 window
// gives 320/640 = 0.5 and 568/960 = 0.59, hence 0.5. A square window takes the landscape
// reference, since the test is strict.
float fitScale() {
    const engine::Size window = windowSize();
    const bool isPortrait = window.height > window.width;
    const float referenceWidth = isPortrait ? kPortraitReferenceWidth : kPortraitReferenceHeight;
    const float referenceHeight = isPortrait ? kPortraitReferenceHeight : kPortraitReferenceWidth;
    const float rx = window.width / referenceWidth;
    const float ry = window.height / referenceHeight;
    return rx <= ry ? rx : ry;
}

// Turns a ratio above 1 into its inverse, so twice and half the reference size both give 0.5.
float towardOne(float ratio) {
    return ratio > 1.0f ? 1.0f / ratio : ratio;
}

engine::Animation* animationOfFrames(const std::vector<std::string>& names, float delay) {
    engine::Animation* animation = engine::Animation::create();
    for (const std::string& name : names) {
        animation->addSpriteFrameWithName(name);
    }
    animation->setDelayPerUnit(delay);
    animation->setLoops(1);
    animation->setRestoreOriginalFrame(false);
    return animation;
}

// Expands the range with both ends included: 3 to 1 gives 3, 2, 1, and equal ends give one name.
// The exit test follows the append, which is what keeps the last number in.
std::vector<std::string> numberedNames(const char* format, int from, int to) {
    std::vector<std::string> names;
    const int step = to >= from ? 1 : -1;
    for (int i = from;; i += step) {
        char name[256];
        // Cuts a name at 255 characters rather than writing past the buffer.
        std::snprintf(name, sizeof name, format, i);
        names.emplace_back(name);
        if (i == to) {
            break;
        }
    }
    return names;
}
}  // namespace

bool CommonFunction::isOrientationPortrait() {
    const engine::Size window = windowSize();
    return window.height > window.width;
}

float CommonFunction::getScaleRate() {
    return fitScale();
}

float CommonFunction::getAdjustRate() {
    return 2.0f * getScaleRate();
}

float CommonFunction::getValueOnScale(float value) {
    return value * getAdjustRate();
}

float CommonFunction::getScaleRateFill() {
    return fitScale();
}

float CommonFunction::getAdjustRateFill() {
    return 2.0f * getScaleRateFill();
}

float CommonFunction::getAdHeight() {
    return kAdHeight;
}

engine::Vec2 CommonFunction::scaleRatio() {
    const engine::Size window = windowSize();
    return engine::Vec2{towardOne(window.width / kLayoutReferenceWidth),
                        towardOne(window.height / kLayoutReferenceHeight)};
}

unsigned int CommonFunction::myEffectPlayWithFile(const char* file) {
    return myEffectPlayWithFile(file, false);
}

unsigned int CommonFunction::myEffectPlayWithFile(const char* file, bool loop) {
    // The setting is read at each call; this check holds back new effects but leaves those already
    // playing alone.
    if (!PrivateUserDefault::getSound()) {
        return 0;
    }
    return engine::AudioEngine::getInstance().playEffect(file, loop, kEffectPitch, kEffectPan, kEffectGain);
}

void CommonFunction::myBackgroundMusicPlayWithFile(const char* file) {
    myBackgroundMusicPlayWithFile(file, false);
}

void CommonFunction::myBackgroundMusicPlayWithFile(const char* file, bool loop) {
    if (!PrivateUserDefault::getSound()) {
        return;
    }
    engine::AudioEngine::getInstance().playBackgroundMusic(file, loop);
}

void CommonFunction::stopBackPlayMusic() {
    engine::AudioEngine::getInstance().stopBackgroundMusic(false);
}

void CommonFunction::stopAllMyEffects() {
    engine::AudioEngine::getInstance().stopAllEffects();
}

// Seconds are not carried into minutes: 75.5 gives 75 and 7550 % 100 = 50, so "75:50". The cast
// drops the fraction, so the text does not round up early.
std::string CommonFunction::getFormatTimeString(float seconds) {
    const int whole = static_cast<int>(seconds);
    const int hundredths = static_cast<int>(seconds * 100.0f) % 100;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", whole, hundredths);
    return text;
}

engine::Animation* CommonFunction::createAnimation(const char* format, int from, int to, float delay) {
    return animationOfFrames(numberedNames(format, from, to), delay);
}

engine::Animation* CommonFunction::createAnimation(const std::vector<std::string>& names, float delay) {
    return animationOfFrames(names, delay);
}

engine::Animate* CommonFunction::createAnimate(const char* format, int from, int to, float delay) {
    return engine::Animate::create(createAnimation(format, from, to, delay));
}

engine::Animate* CommonFunction::createAnimate(const std::vector<std::string>& names, float delay) {
    return engine::Animate::create(createAnimation(names, delay));
}

const char* CommonFunction::getLocalizedString(const char* key, const char* defaultValue) {
    // Built on the first call and kept for the process, so the file is not parsed again once it
    // gave entries, and returned pointers hold.
    static LocalizedStrings table;
    return table.lookup(key, defaultValue);
}
