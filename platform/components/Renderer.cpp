#include "platform/components/Renderer.h"

#include "platform/core/Describe.h"

void Renderer::describe(ClassBuilder<Renderer>& c) {
    c.field("mesh", &Renderer::mesh)
        .field("color", &Renderer::color)
        .field("texture", &Renderer::texture)
        .enabledAlias("visible");
}
REGISTER_COMPONENT(Renderer);
