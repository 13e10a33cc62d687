#pragma once
// Where to send a net so that it opens on a moving fish: the bullet flies
// straight from the cannon at a fixed speed, so the aim point is where the
// fish will be when a bullet started now reaches it.

#include <cmath>

#include "engine/Geometry.h"

namespace host::autoplay {

// `target` moving at `velocity` (units per second), bullets from `from` at
// `speed` units per second. The earliest meeting point; the fish's place now
// when the bullet can never catch it (or when speed is not positive).
inline eng::Vec2 leadTarget(eng::Vec2 from, float speed, eng::Vec2 target, eng::Vec2 velocity) {
    if (!(speed > 0.f)) return target;
    const eng::Vec2 d = target - from;
    // |d + v t| = s t  ->  (v.v - s^2) t^2 + 2 (d.v) t + d.d = 0
    const double a = double(velocity.x) * velocity.x + double(velocity.y) * velocity.y - double(speed) * speed;
    const double b = 2.0 * (double(d.x) * velocity.x + double(d.y) * velocity.y);
    const double c = double(d.x) * d.x + double(d.y) * d.y;
    double t = -1.0;
    if (std::fabs(a) < 1e-9) {
        if (std::fabs(b) > 1e-12) t = -c / b;
    } else {
        const double disc = b * b - 4.0 * a * c;
        if (disc >= 0.0) {
            const double r = std::sqrt(disc);
            const double t1 = (-b - r) / (2.0 * a), t2 = (-b + r) / (2.0 * a);
            const double lo = std::fmin(t1, t2), hi = std::fmax(t1, t2);
            t = lo >= 0.0 ? lo : hi;
        }
    }
    if (!(t >= 0.0) || !std::isfinite(t)) return target;
    return eng::Vec2(target.x + velocity.x * float(t), target.y + velocity.y * float(t));
}

}  // namespace host::autoplay
