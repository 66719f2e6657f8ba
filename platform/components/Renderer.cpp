#include "platform/components/Renderer.h"

#include "platform/core/Describe.h"

void Renderer::describe(ClassBuilder<Renderer>& c) {
    c.field("mesh", &Renderer::mesh)
        .field("color", &Renderer::color)
        .field("texture", &Renderer::texture)
        .property("visible", [](const Renderer& r) { return r.visible(); }, [](Renderer& r, bool on) { r.setVisible(on); });
}
REGISTER_COMPONENT(Renderer);
