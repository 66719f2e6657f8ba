#pragma once
// A model file (glTF 2.0 binary, .glb): its node hierarchy, meshes,
// materials, skins and animation clips, read without a GPU so that the
// headless face knows a model's clips and bounds. The windowed face uploads
// the meshes; the animation player samples the clips.
//
// Our generator writes models in the engine's axes (y up, facing +z), so the
// loader takes positions as they are.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Math.h"

struct ModelPrimitive {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // empty: flat shading is computed by the renderer
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    std::vector<std::array<std::uint16_t, 4>> joints;  // indices into the skin's joints
    std::vector<Vec4> weights;
    std::vector<std::uint32_t> indices;  // three per triangle
    int material = -1;
};

struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
};

struct ModelMaterial {
    std::string name;
    Color baseColor = Color::white();
    // Foliage: fragments under the cutoff are dropped, not blended.
    bool alphaTest = false;
    float alphaCutoff = 0.5f;
    std::string texture;  // a PNG relative to the assets folder, from the material's extras; "" none
};

struct ModelNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    Vec3 translation{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
    int mesh = -1;
    int skin = -1;
};

struct ModelSkin {
    std::vector<int> joints;  // node indices
    std::vector<Mat4> inverseBind;
};

enum class ChannelPath { Translation, Rotation, Scale };

struct ModelChannel {
    int node = -1;
    ChannelPath path = ChannelPath::Translation;
    bool step = false;
    std::vector<float> times;   // ascending
    std::vector<Vec4> values;   // xyz for translation and scale, xyzw for rotation
};

struct ModelClip {
    std::string name;
    float length = 0.0f;
    std::vector<ModelChannel> channels;
};

class Model : public Asset {
public:
    static constexpr const char* kKind = "model";

    std::vector<ModelNode> nodes;
    std::vector<int> roots;
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<ModelSkin> skins;
    std::vector<ModelClip> clips;
    // Of every mesh vertex in the rest pose, in the model's space.
    Vec3 boundsMin{}, boundsMax{};

    // The most joints any one skin has.
    int jointCount() const;
    const ModelClip* clip(std::string_view name) const;
    int findNode(std::string_view name) const;
};
using ModelRef = std::shared_ptr<const Model>;

// The largest model file we read; anything claiming more is refused before reading.
inline constexpr std::uintmax_t kMaxModelFileBytes = 64u << 20;
// The skinning shader's joint palette.
inline constexpr int kMaxJoints = 64;

// False with "FILE: what is wrong" when the file cannot be used.
bool readModelFile(const std::string& file, Model& model, std::string& error);

// One clip at one time with its blend weight.
struct ModelClipSample {
    const ModelClip* clip;
    float time;
    float weight;
};

// Each node's local transform in the rest pose, overridden by the samples'
// channels (weighted, in the order given).
struct NodePose {
    Vec3 translation;
    Quat rotation;
    Vec3 scale;
};
std::vector<NodePose> sampleModelPose(const Model& model, const std::vector<ModelClipSample>& samples);
// Model-space matrices of every node for a pose.
std::vector<Mat4> nodeMatrices(const Model& model, const std::vector<NodePose>& pose);
// Every triangle of the model in its rest pose, in the model's space (collision surfaces).
void restTriangles(const Model& model, std::vector<Vec3>& vertices, std::vector<int>& triangles);
