#pragma once

/// Points of the board per Box2D metre.
constexpr float kPointsPerMeter = 32.0f;
/// Degrees per radian, as the board converts body angles to picture rotations.
constexpr float kDegreesPerRadian = 57.29578f;
