#pragma once
// Holds the mesh that code builds for its object. No scene fields.
#include "platform/components/Mesh.h"
#include "platform/core/Component.h"

class MeshFilter : public Component {
public:
    static void describe(ClassBuilder<MeshFilter>& c);

    Mesh& mesh() { return mesh_; }
    const Mesh& mesh() const { return mesh_; }

private:
    Mesh mesh_;
};
