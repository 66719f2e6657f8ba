#pragma once
// An axis-aligned box in world space: what a collider covers.
#include "platform/core/Math.h"

struct Bounds {
    Vec3 min{};
    Vec3 max{};

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    Vec3 extents() const { return size() * 0.5f; }
    bool contains(Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    // The point itself when inside.
    Vec3 closestPoint(Vec3 p) const {
        return {clampf(p.x, min.x, max.x), clampf(p.y, min.y, max.y), clampf(p.z, min.z, max.z)};
    }
    void encapsulate(const Bounds& other) {
        min = minv(min, other.min);
        max = maxv(max, other.max);
    }
};
