// One frame of the board while a car is dragged back and forth, against Box2D's own step of the same
// world; and the same frame drawn by the software renderer.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <box2d/box2d.h>

#include "BenchGame.h"
#include "BenchLoop.h"
#include "BenchStages.h"
#include "Game/Layers/GameLayer.h"
#include "WorldCopy.h"
#include "engine/app/Director.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "stagekit/Solver.h"
#include "stagekit/StageCheck.h"
#include "stagekit/TmxMap.h"

namespace bench {

namespace {

constexpr float kCellPoints = 40.0f;
constexpr float kPointsPerMeter = 32.0f;
constexpr float kFingerPointsPerFrame = 4.0f;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kSettleFrames = 30;

// The drag: the car of the stage's first optimal move, held at its centre, pushed the move's length
// and half a cell further (into whatever stops it) and back, over and over.
struct DragPlan {
    bool isVertical = true;
    engine::Vec2 start;  // window points
    float reach = 0.0f;  // signed points along the car's axis

    engine::Vec2 fingerAt(long frame) const {
        const float length = std::fabs(reach);
        const long period = static_cast<long>(2.0f * length / kFingerPointsPerFrame);
        const long phase = frame % period;
        const float travelled =
            kFingerPointsPerFrame * static_cast<float>(phase <= period / 2 ? phase : period - phase);
        const float along = std::copysign(std::fmin(travelled, length), reach);
        return isVertical ? engine::Vec2{start.x, start.y + along} : engine::Vec2{start.x + along, start.y};
    }
};

bool planDrag(int stage, float boardOffsetY, DragPlan& plan, std::string& error) {
    const auto map = stagekit::TmxFile::read(stagePath(stage), error);
    if (!map) {
        return false;
    }
    std::vector<stagekit::StageProblem> problems;
    const auto puzzle = stagekit::StageCheck::readPieces(*map, problems);
    if (!puzzle) {
        error = "stage " + std::to_string(stage) + " has no readable pieces";
        return false;
    }
    stagekit::Solver solver(*puzzle);
    const stagekit::Solution solution = solver.solve();
    if (solution.moves.empty()) {
        error = "stage " + std::to_string(stage) + " has no first move";
        return false;
    }
    const stagekit::Move& move = solution.moves.front();
    const stagekit::Piece& piece = puzzle->pieces()[static_cast<std::size_t>(move.piece)];
    const float length = static_cast<float>(stagekit::pieceLength(piece.type)) * kCellPoints;
    plan.isVertical = stagekit::isVerticalType(piece.type);
    const float left = kCellPoints + kCellPoints * static_cast<float>(piece.column);
    const float bottom = -172.0f + kCellPoints * static_cast<float>(piece.row) + boardOffsetY;
    plan.start = plan.isVertical ? engine::Vec2{left + kCellPoints / 2, bottom + length / 2}
                                 : engine::Vec2{left + length / 2, bottom + kCellPoints / 2};
    plan.reach = static_cast<float>(move.delta) * kCellPoints +
                 std::copysign(kCellPoints / 2, static_cast<float>(move.delta));
    return true;
}

// The board's frame: the finger's move through the engine's touch path, then a main-loop step (the
// scheduler with the fixed-step driver, tick, contacts and synchronisation, the actions); drawn or not.
class BoardFrameLoop : public BenchLoop {
public:
    explicit BoardFrameLoop(engine::Size framePixels = kBenchFramePixels) : m_run(framePixels) {}

    bool setUp(bool isDrawn, std::string& error) {
        // Without a renderer the director skips the draw: the frame is the simulation alone.
        if (isDrawn) {
            m_ownRenderer = engine::SdlRenderer::createOffscreen(error);
            if (!m_ownRenderer) {
                return false;
            }
        }
        return setUp(m_ownRenderer.get(), error);
    }

    // The same, drawn by `renderer` (kept by the caller), or not drawn when it is null.
    bool setUp(engine::Renderer* renderer, std::string& error) {
        if (!m_run.isLaunched()) {
            error = "the game did not launch";
            return false;
        }
        engine::Director::getInstance()->setRenderer(renderer);
        const int stage = stageWithMostPieces();
        m_board = m_run.openStage(stage);
        if (!m_board) {
            error = "stage " + std::to_string(stage) + " has no board";
            return false;
        }
        m_run.harness().step(kSettleFrames);
        if (!planDrag(stage, m_board->getBoardOffsetY(), m_plan, error)) {
            return false;
        }
        m_run.harness().touchBegan(0, m_plan.start);
        m_run.harness().step();
        if (!m_board->getSelected() || !m_board->getMouseJoint()) {
            error = "the drag did not take hold of a car";
            return false;
        }
        m_firstStep = m_board->getStepCount();
        return true;
    }

    void run() override {
        m_run.harness().touchMoved(0, m_plan.fingerAt(++m_frames));
        m_run.harness().step();
    }

    // Fixed physics steps per frame so far.
    double stepsPerFrame() const {
        return m_frames ? static_cast<double>(m_board->getStepCount() - m_firstStep) /
                              static_cast<double>(m_frames)
                        : 0.0;
    }

    GameLayer& board() { return *m_board; }
    const DragPlan& plan() const { return m_plan; }

private:
    GameRun m_run;
    std::unique_ptr<engine::SdlRenderer> m_ownRenderer;
    GameLayer* m_board = nullptr;
    DragPlan m_plan;
    long m_frames = 0;
    long m_firstStep = 0;
};

// The same world made directly with Box2D from a copy of the board's world as the drag takes hold, and
// the same finger path as the joint's target: a frame is one world step and the force clearing.
class RawWorldLoop : public BenchLoop {
public:
    bool setUp(std::string& error) {
        std::unique_ptr<WorldCopy> copy;
        {
            BoardFrameLoop board;
            if (!board.setUp(false, error)) {
                return false;
            }
            copy = std::make_unique<WorldCopy>(*board.board().getWorld());
            m_plan = board.plan();
        }
        m_world = copy->makeWorld(&m_joint);
        if (!m_joint) {
            error = "the copied world has no drag joint";
            return false;
        }
        return true;
    }

    void run() override {
        const engine::Vec2 finger = m_plan.fingerAt(++m_frames);
        m_joint->SetTarget(m_plan.isVertical ? b2Vec2(0.0f, finger.y / kPointsPerMeter)
                                             : b2Vec2(finger.x / kPointsPerMeter, 0.0f));
        m_joint->GetBodyB()->SetAwake(true);
        m_world->Step(kStep, 8, 1);
        m_world->ClearForces();
    }

    // Fixed physics steps per frame so far.
    double stepsPerFrame() const { return 1.0; }

private:
    std::unique_ptr<b2World> m_world;
    b2MouseJoint* m_joint = nullptr;
    DragPlan m_plan;
    long m_frames = 0;
};

void runBoardFrames(benchmark::State& state, bool isDrawn) {
    BoardFrameLoop loop;
    std::string error;
    if (timeLoop(state, loop, loop.setUp(isDrawn, error), error)) {
        state.counters["steps_per_frame"] = loop.stepsPerFrame();
    }
}

void BoardFrame(benchmark::State& state) {
    runBoardFrames(state, false);
}
BENCHMARK(BoardFrame)->Unit(benchmark::kMicrosecond);

void BoardFrameDrawn(benchmark::State& state) {
    runBoardFrames(state, true);
}
BENCHMARK(BoardFrameDrawn)->Unit(benchmark::kMicrosecond);

// BoardFrameDrawn on a device frame of width x height pixels, drawn at the view's scale.
void DrawnFrame(benchmark::State& state) {
    BoardFrameLoop loop(engine::Size{static_cast<float>(state.range(0)), static_cast<float>(state.range(1))});
    std::string error;
    timeLoop(state, loop, loop.setUp(true, error), error);
}
BENCHMARK(DrawnFrame)
    ->Unit(benchmark::kMicrosecond)
    ->ArgNames({"", ""})
    ->Args({640, 960})
    ->Args({1080, 1920})
    ->Args({1440, 3120});

void RawWorldStep(benchmark::State& state) {
    RawWorldLoop loop;
    std::string error;
    timeLoop(state, loop, loop.setUp(error), error);
}
BENCHMARK(RawWorldStep)->Unit(benchmark::kMicrosecond);

}  // namespace

std::unique_ptr<BenchLoop> makeBoardDragLoop(engine::Renderer& renderer, std::string& error) {
    auto loop = std::make_unique<BoardFrameLoop>();
    return loop->setUp(&renderer, error) ? std::move(loop) : nullptr;
}

std::unique_ptr<BenchLoop> makeFrameLoop(const std::string& name, std::string& error) {
    if (name == "BoardFrame" || name == "BoardFrameDrawn") {
        auto loop = std::make_unique<BoardFrameLoop>();
        return loop->setUp(name == "BoardFrameDrawn", error) ? std::move(loop) : nullptr;
    }
    int width = 0;
    int height = 0;
    if (std::sscanf(name.c_str(), "DrawnFrame/%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
        auto loop = std::make_unique<BoardFrameLoop>(
            engine::Size{static_cast<float>(width), static_cast<float>(height)});
        return loop->setUp(true, error) ? std::move(loop) : nullptr;
    }
    if (name == "RawWorldStep") {
        auto loop = std::make_unique<RawWorldLoop>();
        return loop->setUp(error) ? std::move(loop) : nullptr;
    }
    return nullptr;
}

}  // namespace bench
