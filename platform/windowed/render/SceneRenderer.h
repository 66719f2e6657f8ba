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
#include <string>
#include <utility>
#include <vector>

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
        // With passes timed: each pass's milliseconds, finished (glFinish) before and after.
        std::vector<std::pair<std::string, double>> passMs;
    };
    const Stats& stats() const;

    // Parts of the frame a measurement can leave out, to see what each costs
    // (THICKET_LEAVE_OUT="shadow,trees,..."; the names are in partNames()).
    enum Part : unsigned {
        kShadow = 1u << 0,        // the sun's shadow: its passes and its look-ups
        kMovingShadow = 1u << 1,  // the moving casters drawn over the cached shadow
        kTerrain = 1u << 2,
        kTrees = 1u << 3,         // plants with foliage cards other than the undergrowth
        kUndergrowth = 1u << 4,   // grass and bushes
        kCutOuts = 1u << 5,       // every alpha-tested surface (the foliage's cards)
        kSolids = 1u << 6,        // the opaque things that are none of the above
        kSeeThrough = 1u << 7,
        kSky = 1u << 8,
        kParticles = 1u << 9,
        kOverlay = 1u << 10,      // the cameras drawn over another's (the held weapon's)
        kPartOfScreen = 1u << 11, // the cameras in part of the screen (the minimap)
        kStretch = 1u << 12,      // the 3D view onto the window
        kGui = 1u << 13,
    };
    static const std::vector<std::pair<const char*, Part>>& partNames();
    // What THICKET_LEAVE_OUT names, read once; and whether THICKET_TIME_PASSES is set.
    static unsigned partsLeftOut();
    static bool passesTimed();
    // With passes timed: finishes the work so far and adds its time, since the last pass, to `name`.
    void passDone(const char* name);

    // Frees the GPU objects while the GL context still exists.
    void release();

private:
    struct State;
    std::unique_ptr<State> state_;
};
