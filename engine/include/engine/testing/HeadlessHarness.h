#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Geometry.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/null/NullRenderer.h"

namespace engine {

class Application;
class Node;

/// Drives the engine without a window, for tests of the engine and of the game: a fresh director with a
/// `NullRenderer` and a view of a given frame size, a virtual clock, touch injection, background and
/// foreground events, and a JSON dump of the running node tree.
///
/// Only one harness may exist at a time; it owns the director instance for its lifetime and destroys it
/// (ending the running scene) when it is destroyed.
class HeadlessHarness {
public:
    /// Destroys any existing director and builds a new one around a view of `framePixels`.
    explicit HeadlessHarness(Size framePixels = Size{640.0f, 960.0f});
    ~HeadlessHarness();
    HeadlessHarness(const HeadlessHarness&) = delete;
    HeadlessHarness& operator=(const HeadlessHarness&) = delete;

    /// Launches `app` (not owned) through `Application::launch` with the harness's frame size.
    bool launch(Application& app);

    /// Frame time used by `step` and `advance`, in seconds (1/60 by default).
    void setFrameSeconds(float seconds) { m_frameSeconds = seconds; }
    /// The frame time in seconds.
    float getFrameSeconds() const { return m_frameSeconds; }
    /// Runs `frames` main-loop steps of the frame time.
    void step(int frames = 1);
    /// Runs one main-loop step of `dt` seconds.
    void stepBy(float dt);
    /// Runs whole frames of the frame time until at least `seconds` have passed; returns the frames run.
    int advance(double seconds);
    /// Virtual time handed to the main loop so far, in seconds.
    double getElapsedSeconds() const { return m_elapsedSeconds; }
    /// Frames run so far by this harness.
    std::uint64_t getFrameCount() const { return m_frameCount; }

    /// Touch injection in window points (origin bottom-left, y up).
    void touchBegan(int id, Vec2 point);
    /// Moves the touch `id` to `point`.
    void touchMoved(int id, Vec2 point);
    /// Lifts the touch `id` at `point`.
    void touchEnded(int id, Vec2 point);
    /// Cancels the touch `id` at `point`.
    void touchCancelled(int id, Vec2 point);
    /// A touch that goes down and up at `point` (identifier 0) without a frame in between.
    void tap(Vec2 point);
    /// Injects a batch of touches in window points.
    void touches(Event::Phase phase, const std::vector<TouchPoint>& points);
    /// Injects a batch in frame pixels (origin top-left, y down), converted by the view like a host's.
    void frameTouches(Event::Phase phase, const std::vector<int>& ids, const std::vector<Vec2>& framePixels);

    /// Forwards the host's background event to the launched application.
    void enterBackground();
    /// Forwards the host's foreground event to the launched application.
    void enterForeground();

    /// The renderer the director draws with.
    NullRenderer& getRenderer() { return m_renderer; }
    /// The running scene as JSON: for each node its class, tag, name, z-order, position, bounding box,
    /// visibility, opacity and the fields of `Node::describe`, with its children in child order.
    /// Null without a running scene.
    nlohmann::json dumpTree() const;
    /// The subtree of `node` as JSON, in the same form.
    static nlohmann::json dumpNode(const Node& node);

private:
    Size m_framePixels;
    NullRenderer m_renderer;
    Application* m_application = nullptr;
    float m_frameSeconds = 1.0f / 60.0f;
    double m_elapsedSeconds = 0.0;
    std::uint64_t m_frameCount = 0;
};

}  // namespace engine
