#pragma once
// Draws its object's shape. The headless face keeps only the settings.
//
// Scene fields:
//   mesh     "box", "sphere", "capsule", "cylinder", "cone", "plane", or a model
//            file {"asset": "models/NAME.glb"}
//   color    tint, multiplied with the texture
//   texture  optional
//   visible  the same flag as the component's enabled
#include <memory>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class Model;

class Renderer : public Component {
public:
    std::string mesh = "box";  // the shape's name, or the model's asset path
    std::shared_ptr<const Model> model;  // set for a model file; empty meshes when it could not be read
    Color color = Color::white();
    TextureRef texture;

    static void describe(ClassBuilder<Renderer>& c);

    // A shape name, or {"asset": PATH} for a model file.
    bool setMeshFromText(const std::string& json, std::string& error);

    bool visible() const { return enabled(); }
    void setVisible(bool on) { setEnabled(on); }
};
