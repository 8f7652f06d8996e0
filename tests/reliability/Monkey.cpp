/*
 * Drives the whole game with random gestures, background trips and reports from the video host,
 * and counts what it did. step() is the entry point: it passes a hidden frame, or starts or
 * continues one gesture and then runs a main-loop frame. A gesture is started by one method, which
 * sends the Began touch and fills the shared finger list, length and cancel flag; moveFingers()
 * carries it on over later frames and ends it. No new gesture starts until that list is empty
 * again. The random draws share one seeded generator, so their order is part of what a seed
 * replays.
 */
#include "Monkey.h"

#include <algorithm>

#include "GameDriving.h"

#include "Game/Box2D/EnemyBodySprite.h"
#include "Game/Box2D/PhysicsSprite.h"
#include "Game/Box2D/PlayerBodySprite.h"
#include "Game/Layers/GameLayer.h"
#include "Scenes/GameScene.h"
#include "VideoAd/VideoAdUtil_Desktop.h"
#include "engine/app/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace reliability {

namespace {

// Chances per frame while no gesture runs: most frames the monkey waits, as a player looks.
constexpr double kStartChance = 0.12;
constexpr int kMaxFingers = 5;

void collectMenuItems(engine::Node& node, std::vector<engine::MenuItem*>& items) {
    // An invisible node hides its whole subtree, so items below it are skipped even if they are
    // marked visible themselves.
    if (!node.isVisible()) {
        return;
    }
    if (auto* item = dynamic_cast<engine::MenuItem*>(&node)) {
        items.push_back(item);
    }
    for (engine::Node* child : node.getChildren()) {
        collectMenuItems(*child, items);
    }
}

// The bounding box is in the parent's space, so the parent does the conversion. A node without a
// parent has its box centre returned unchanged.
engine::Vec2 worldCentre(const engine::Node& node) {
    const engine::Rect box = node.getBoundingBox();
    const engine::Vec2 centre{box.getMidX(), box.getMidY()};
    return node.getParent() ? node.getParent()->convertToWorldSpace(centre) : centre;
}

// Prefers the scene about to run, and looks through a fade to the scene coming in, so a new game
// screen is noticed before its transition ends.
engine::Scene* screenScene() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getNextScene() ? director->getNextScene() : director->getRunningScene();
    if (auto* fade = dynamic_cast<engine::TransitionFade*>(scene)) {
        scene = fade->getInScene();
    }
    return scene;
}

}  // namespace

Monkey::Monkey(engine::HeadlessHarness& harness, VideoAdUtil_Desktop& videoAds, std::uint64_t seed)
    : m_harness(harness), m_videoAds(videoAds), m_random(seed) {}

GameScene* Monkey::currentGameScreen() {
    return screenOf<GameScene>(screenScene());
}

void Monkey::step() {
    // Hidden frames are not added to m_stats.frames, and the game is not stepped during them.
    if (m_backgroundFramesLeft > 0) {
        // The host runs no frames while hidden, but the video host may still report.
        if (chance(0.05)) {
            sendAdReport();
        }
        if (--m_backgroundFramesLeft == 0) {
            m_harness.enterForeground();
        }
        return;
    }
    if (m_fingers.empty()) {
        if (chance(kStartChance)) {
            startSomething();
        }
    } else {
        moveFingers();
    }
    m_harness.step(1);
    ++m_stats.frames;
    if (m_videoAds.isShowingAd()) {
        m_videoAds.onFrame();
    }

    GameScene* game = currentGameScreen();
    // A screen seen for the first time only sets the baseline, so one that is already over is not
    // counted as a stage end. After that m_lastGameOver lets each screen count once.
    if (game != m_lastGame) {
        m_stats.gameScreens += game ? 1 : 0;
        m_lastGame = game;
        m_lastGameOver = game && game->getIsGameOver();
    } else if (game && game->getIsGameOver() && !m_lastGameOver) {
        m_lastGameOver = true;
        ++m_stats.stageEnds;
    }
}

void Monkey::startSomething() {
    GameScene* game = currentGameScreen();
    // One draw from 0 to 99 is tested against rising limits, so each share is the gap between two
    // limits: 30% menu taps, 10% taps anywhere, 35% car drags. Without a game screen, rolls 40 to
    // 74 fall through to dragAnywhere(), which then gets 40%.
    const int roll = randomInt(0, 99);
    if (roll < 30) {
        tapMenuItem();
    } else if (roll < 40) {
        tapAnywhere();
    } else if (roll < 75 && game) {
        dragCar(*game);
    } else if (roll < 80) {
        dragAnywhere();
    } else if (roll < 88) {
        putFingersDown();
    } else if (roll < 91) {
        goToBackground();
    } else {
        sendAdReport();
    }
}

void Monkey::tapMenuItem() {
    std::vector<engine::MenuItem*> items;
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        collectMenuItems(*scene, items);
    }
    if (items.empty()) {
        tapAnywhere();
        return;
    }
    const engine::Vec2 point =
        worldCentre(*items[static_cast<std::size_t>(randomInt(0, int(items.size()) - 1))]);
    // Some taps are held for a few frames, the way fingers rest on a button.
    m_fingers.push_back({m_nextFingerId, point, point});
    m_gestureFrames = 0;
    // Length 0 makes the next moveFingers() lift the finger without a Moved event. A longer hold
    // sends moves that stay on the same point, as from and to are equal.
    m_gestureLength = chance(0.5) ? 0 : randomInt(1, 20);
    m_cancelGesture = chance(0.03);
    m_harness.touchBegan(m_nextFingerId, point);
    ++m_stats.taps;
}

void Monkey::tapAnywhere() {
    const engine::Vec2 point = randomPoint();
    m_fingers.push_back({m_nextFingerId, point, point});
    m_gestureFrames = 0;
    m_gestureLength = randomInt(0, 5);
    m_cancelGesture = false;
    m_harness.touchBegan(m_nextFingerId, point);
    ++m_stats.taps;
}

void Monkey::dragCar(GameScene& game) {
    GameLayer* board = game.getGameLayer();
    std::vector<PhysicsSprite*> cars;
    if (board) {
        if (board->getPlayer()) {
            // The player car is what clears a stage; the monkey grabs it more often.
            cars.insert(cars.end(), 3, board->getPlayer());
        }
        cars.insert(cars.end(), board->getEnemies().begin(), board->getEnemies().end());
    }
    if (cars.empty()) {
        dragAnywhere();
        return;
    }
    PhysicsSprite* car = cars[static_cast<std::size_t>(randomInt(0, int(cars.size()) - 1))];
    if (!car->getSprite()) {
        dragAnywhere();
        return;
    }
    const engine::Vec2 from = worldCentre(*car->getSprite());
    const float distance = randomFloat(-320.0f, 320.0f);
    // Mostly along the car's own axis, sometimes across it.
    const bool vertical = chance(0.85) ? car->isVertical() : chance(0.5);
    const engine::Vec2 to =
        vertical ? engine::Vec2{from.x, from.y + distance} : engine::Vec2{from.x + distance, from.y};
    m_fingers.push_back({m_nextFingerId, from, to});
    m_gestureFrames = 0;
    m_gestureLength = randomInt(2, 40);
    m_cancelGesture = chance(0.05);
    m_harness.touchBegan(m_nextFingerId, from);
    ++m_stats.drags;
}

void Monkey::dragAnywhere() {
    const engine::Vec2 from = randomPoint();
    m_fingers.push_back({m_nextFingerId, from, randomPoint()});
    m_gestureFrames = 0;
    m_gestureLength = randomInt(1, 30);
    m_cancelGesture = chance(0.1);
    m_harness.touchBegan(m_nextFingerId, from);
    ++m_stats.drags;
}

void Monkey::putFingersDown() {
    const int count = randomInt(2, kMaxFingers);
    std::vector<engine::TouchPoint> points;
    for (int i = 0; i < count; ++i) {
        // Ids run on from m_nextFingerId, which moves past them only when moveFingers() ends the
        // gesture.
        const Finger finger{m_nextFingerId + i, randomPoint(), randomPoint()};
        m_fingers.push_back(finger);
        points.push_back({finger.id, finger.from});
    }
    m_gestureFrames = 0;
    m_gestureLength = randomInt(0, 30);
    m_cancelGesture = chance(0.2);
    // The fingers go down in a single event, unlike the one-finger gestures.
    m_harness.touches(engine::Event::Phase::Began, points);
    ++m_stats.batches;
}

void Monkey::goToBackground() {
    m_harness.enterBackground();
    // Fingers are never down at this point, since step() starts something only when m_fingers is
    // empty.
    m_backgroundFramesLeft = randomInt(1, 120);
    ++m_stats.backgrounds;
}

void Monkey::sendAdReport() {
    ++m_stats.adReports;
    // The draw has seven values and five cases, so 5 and 6 both reach the default: it gets two
    // draws in seven, the others one each. Reports go out whether or not an ad is showing.
    switch (randomInt(0, 6)) {
        case 0:
            m_videoAds.reportVideoAdAvailable();
            break;
        case 1:
            m_videoAds.didVideoAdShowFinish(chance(0.5));
            break;
        case 2:
            m_videoAds.reportVideoAdClosed();
            break;
        case 3:
            m_videoAds.skipAd();
            break;
        case 4:
            m_videoAds.setMode(static_cast<VideoAdUtil_Desktop::Mode>(randomInt(0, 2)));
            break;
        default:
            // Most of the time the stand-in offers videos, so that hints get watched.
            m_videoAds.setMode(VideoAdUtil_Desktop::Mode::Available);
            break;
    }
}

void Monkey::moveFingers() {
    ++m_gestureFrames;
    const bool isLast = m_gestureFrames >= m_gestureLength;
    // The share of the path covered so far: with length 4 the first call gives 0.25 and the fourth
    // 1. Length 0 is handled apart to avoid dividing by zero.
    const float t =
        m_gestureLength > 0 ? std::min(1.0f, float(m_gestureFrames) / float(m_gestureLength)) : 1.0f;
    std::vector<engine::TouchPoint> points;
    for (const Finger& finger : m_fingers) {
        points.push_back({finger.id, finger.from + (finger.to - finger.from) * t});
    }
    if (m_gestureLength > 0) {
        m_harness.touches(engine::Event::Phase::Moved, points);
    }
    if (!isLast) {
        return;
    }
    // A batch sometimes lifts one finger first, as hands do.
    if (points.size() > 1 && chance(0.3)) {
        m_harness.touches(engine::Event::Phase::Ended, {points.back()});
        points.pop_back();
    }
    m_harness.touches(m_cancelGesture ? engine::Event::Phase::Cancelled : engine::Event::Phase::Ended,
                      points);
    // Counts m_fingers, not points, because an early lift has shortened points though its id was
    // used too. From 98 with five fingers the next id is 103 % 100 = 3.
    m_nextFingerId = (m_nextFingerId + int(m_fingers.size())) % 100;
    m_fingers.clear();
}

engine::Vec2 Monkey::randomPoint() {
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    // A little beyond the window too: touches at the edges and outside must do no harm.
    return {randomFloat(-10.0f, size.width + 10.0f), randomFloat(-10.0f, size.height + 10.0f)};
}

// Both ends can be drawn, so index draws pass size - 1 and the list must not be empty.
int Monkey::randomInt(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(m_random);
}

float Monkey::randomFloat(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(m_random);
}

bool Monkey::chance(double probability) {
    return std::bernoulli_distribution(probability)(m_random);
}

}  // namespace reliability
