#pragma once
// The sun's shadow: a depth image of the scene seen along the sun's rays,
// covering a square fitted around the main view.
#include <vector>

#include "platform/core/Math.h"

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Draws into the depth image (made `size` square if it is not).
    void begin(int size);
    void end() const;
    // Draws into the depth image with `other`'s depth in it (the same size).
    void beginFrom(const ShadowMap& other);
    // The same, where only the given squares of texels (x, y, width, height) may differ
    // from `other` (what was drawn over a copy of it last time): only those are copied back.
    struct Texels {
        int x = 0, y = 0, width = 0, height = 0;
    };
    void beginFrom(const ShadowMap& other, const std::vector<Texels>& changed);
    unsigned depthTexture() const { return depth_; }
    int size() const { return size_; }

    // World to the sun's clip space, for a square of `radius` metres about
    // `centre`, `depth` metres deep, starting `depth` / 2 before the centre.
    static Mat4 viewProjection(Vec3 sunDirection, Vec3 centre, float radius, float depth);

private:
    void make(int size);
    void release();

    unsigned framebuffer_ = 0, depth_ = 0;
    int size_ = 0;
};
