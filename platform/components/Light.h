#pragma once
// A light source. The headless face keeps only the settings.
//
// Scene fields:
//   kind       "sun" (parallel rays along the object's forward), "point", "spot"
//   color, intensity
//   range      how far a point or spot light reaches, metres
//   on         the same flag as the component's enabled
#include "platform/core/Component.h"

enum class LightKind { Sun, Point, Spot };

class Light : public Component {
public:
    LightKind kind = LightKind::Point;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;

    static void describe(ClassBuilder<Light>& c);

    bool on() const { return enabled(); }
    void setOn(bool lit) { setEnabled(lit); }
};
