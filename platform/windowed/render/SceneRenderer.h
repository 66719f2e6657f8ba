#pragma once
// Forward rendering of the scene: every camera in depth order, each into its
// pixel rectangle, with the sky gradient, the sun (and its shadow), ambient
// light, point lights, distance fog, the renderers' meshes and the particle
// emitters' billboards. A disabled camera that asked to render now is drawn
// in the next frame too (the minimap). A camera placed below another
// camera's object and drawn after it (the held weapon's) draws only the
// objects below its own, and the cameras under it leave those out.
//
// Each material is drawn by the program variant it needs (textured or not,
// cut-out or not, point lights or not, shadowed or not); an object gets only
// the point lights that reach it. The sun's shadow is fitted to the main
// view; what stands still is drawn into it once and kept until the view
// leaves the fitted square or a still object moves, comes or goes. A camera
// in part of the screen (the minimap) keeps its still part in an image too,
// drawn again when a still object changes or, while its view moves, every
// few frames; what moves is drawn over a copy of it each frame.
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
        int shadowRedraws = 0;        // of the cached, still part of the sun's shadow
        int movingShadowCasters = 0;  // drawn over a copy of it
        int viewCacheRedraws = 0;     // of the still part of a camera in part of the screen (the minimap)
    };
    const Stats& stats() const;

    // Frees the GPU objects while the GL context still exists.
    void release();

private:
    struct State;
    std::unique_ptr<State> state_;
};
