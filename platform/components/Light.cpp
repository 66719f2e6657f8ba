/*
 * Binds the light's settings to scene fields, with the kind names listed in the order of
 * LightKind's values.
 */
#include "platform/components/Light.h"

#include "platform/core/Describe.h"

void Light::describe(ClassBuilder<Light>& c) {
    c.field("kind", &Light::kind, {"sun", "point", "spot"})
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .enabledAlias("on");
}
REGISTER_COMPONENT(Light);
