#pragma once

#include "artkit/Canvas.h"
#include "artkit/Color.h"

namespace artkit {

/// What kind of vehicle a car picture shows.
enum class CarKind { Sedan, Sports, Truck, Bus };

/// The look of one car: kind, paint colour and whether it carries racing stripes.
struct CarLook {
    CarKind kind = CarKind::Sedan;
    Color paint = Color::hex(0x3070d0);
    bool stripes = false;
};

/// Which way the car's front points in its picture.
enum class Facing { Down, Up, Left, Right };

/// A car seen from above filling a width x height pixel frame (the frame's long side is the car's length),
/// front toward facing, with a soft shadow below-right inside the frame.
Canvas paintCar(int width, int height, const CarLook& look, Facing facing);

/// A fixed obstacle of one cell: a concrete planter with a bush, seen from above, size x size pixels.
Canvas paintBlock(int size);

/// Adds a soft drop shadow offset by (offset, offset) pixels under the picture.
Canvas withShadow(const Canvas& picture, int offset, int blur, float strength);

}  // namespace artkit
