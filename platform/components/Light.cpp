#include "platform/components/Light.h"

#include "platform/core/Describe.h"

void Light::describe(ClassBuilder<Light>& c) {
    c.field("kind", &Light::kind, {"sun", "point", "spot"})
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .property("on", [](const Light& l) { return l.on(); }, [](Light& l, bool lit) { l.setOn(lit); });
}
REGISTER_COMPONENT(Light);
