/*
 * Turns the mesh field's text into a shape name or a loaded model. A shape name clears the model,
 * and a model file stores its path in mesh, so the two fields stay in step.
 */
#include "platform/components/Renderer.h"

#include <nlohmann/json.hpp>

#include "platform/assets/ModelFile.h"
#include "platform/core/Describe.h"

void Renderer::describe(ClassBuilder<Renderer>& c) {
    c.dataField(
         "mesh", [](const Renderer& r) { return r.mesh; },
         [](Renderer& r, const std::string& text, std::string& error) { return r.setMeshFromText(text, error); })
        .field("color", &Renderer::color)
        .field("texture", &Renderer::texture)
        .enabledAlias("visible");
}
REGISTER_COMPONENT(Renderer);

bool Renderer::setMeshFromText(const std::string& text, std::string& error) {
    // Parsing with exceptions off yields a discarded value for text that is not JSON, which the
    // next test relies on.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    // A bare name that is not JSON (set from code or a scenario) is a shape name too.
    if (j.is_string() || j.is_discarded()) {
        // Both box and "box" in quotes are stored as box; the name is not checked against the
        // known shapes.
        mesh = j.is_string() ? j.get<std::string>() : text;
        model.reset();
        return true;
    }
    if (!j.is_object() || j.size() != 1 || !j.contains("asset") || !j["asset"].is_string()) {
        error = "expected a shape name or a model {\"asset\": \"models/NAME.glb\"}";
        return false;
    }
    AssetRequest request;
    request.kind = Model::kKind;
    request.path = j["asset"].get<std::string>();
    auto asset = std::dynamic_pointer_cast<const Model>(loadAsset(request, error));
    // Mesh and model are assigned only after this point, so a failed load keeps the previous
    // shape.
    if (!asset) return false;
    mesh = request.path;
    model = std::move(asset);
    return true;
}
