#pragma once
// Draws its object's shape. The headless face keeps only the settings.
//
// Scene fields:
//   mesh     "box", "sphere", "capsule", "cylinder", "cone", "plane", or a mesh asset's path
//   color    tint, multiplied with the texture
//   texture  optional
//   visible  the same flag as the component's enabled
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class Renderer : public Component {
public:
    std::string mesh = "box";
    Color color = Color::white();
    TextureRef texture;

    static void describe(ClassBuilder<Renderer>& c);

    bool visible() const { return enabled(); }
    void setVisible(bool on) { setEnabled(on); }
};
