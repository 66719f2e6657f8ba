// Model files in the renderer's vertex layout, and a skin's joints posed on the CPU
// the way the skinning shader multiplies them.
#include <gtest/gtest.h>

#include <string>

#include "platform/assets/ModelFile.h"
#include "platform/windowed/render/GpuModel.h"

namespace {

const std::string kModels = std::string(GAME_ASSETS_DIR) + "/models/";

TEST(GpuModel, PrimitivesKeepTheirColoursAndTriangles) {
    Model crate;
    std::string error;
    ASSERT_TRUE(readModelFile(kModels + "crate.glb", crate, error)) << error;
    const ModelPrimitive& p = crate.meshes.at(0).primitives.at(0);
    const MeshData data = meshes::fromModelPrimitive(p);
    EXPECT_EQ(data.vertices.size(), p.positions.size());
    EXPECT_EQ(data.indices, p.indices);
    EXPECT_EQ(data.vertices[0].color, p.colors[0]);

    // With positions and indices but no colours, the conversion has to fill in a colour itself.
    // Vertex 2, the last one, is expected to be white.
    ModelPrimitive bare;
    bare.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    bare.indices = {0, 1, 2};
    EXPECT_EQ(meshes::fromModelPrimitive(bare).vertices[2].color, Color::white());
}

TEST(GpuModel, RestPoseJointsLeaveTheSkinWhereItIs) {
    Model soldier;
    std::string error;
    ASSERT_TRUE(readModelFile(kModels + "soldier.glb", soldier, error)) << error;
    const ModelSkin& skin = soldier.skins.at(0);
    const std::vector<Mat4> nodes = nodeMatrices(soldier, sampleModelPose(soldier, {}));
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        // At rest a joint's node matrix undoes its inverse bind matrix, so the product carries a
        // point to itself. The probe has three different non-zero coordinates, so a stray
        // rotation, a swapped axis or a wrong offset shows, where the origin would hide a
        // rotation. The tolerance of 1e-4 leaves room for float rounding along the chain of
        // joints.
        const Vec3 p = transformPoint(nodes[std::size_t(skin.joints[j])] * skin.inverseBind[j], {0.3f, 1.2f, -0.4f});
        EXPECT_NEAR(p.x, 0.3f, 1e-4);
        EXPECT_NEAR(p.y, 1.2f, 1e-4);
        EXPECT_NEAR(p.z, -0.4f, 1e-4);
    }
}

}  // namespace
