#pragma once
// Forward rendering of the scene: every camera in depth order, each into its
// pixel rectangle, with the sky gradient, the sun (and its shadow), ambient
// light, point lights, distance fog, the renderers' meshes and the particle
// emitters' billboards. A disabled camera that asked to render now is drawn
// in the next frame too (the minimap).
#include <memory>

#include "platform/windowed/render/RenderQuality.h"

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    void setQuality(const RenderQuality& quality);
    // Draws into the bound target of `width` x `height` pixels; cameras'
    // pixel rects are given in screen pixels and scaled by `scale`.
    void draw(int width, int height, float scale);

    struct Stats {
        int cameras = 0;
        int drawCalls = 0;
        int triangles = 0;
    };
    const Stats& stats() const;

    // Frees the GPU objects while the GL context still exists.
    void release();

private:
    struct State;
    std::unique_ptr<State> state_;
};
