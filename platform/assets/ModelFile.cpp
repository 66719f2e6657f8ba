/*
 * Loads binary glTF files into a Model and turns models into poses and matrices. readModelFile
 * checks the file and its header, lets tinygltf parse the bytes, then converts materials, meshes,
 * nodes, skins and clips in an order that lets later steps check their indexes against earlier
 * ones. AccessorReader supplies the numbers for meshes, skins and clips after checking their
 * ranges. sampleModelPose blends clips into local poses and nodeMatrices chains these into
 * matrices in the model's space. The bounds and restTriangles run that pair with no clips, which
 * gives the rest pose.
 */
#include "platform/assets/ModelFile.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Images are referred to by path in a material's extras; embedded images are not decoded.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // Reporting success lets the parse go on with the image left undecoded.
    return true;
}

// A model file is self-contained: a buffer or image naming another file
// ("uri": "/some/path") must not make the loader read it.
// Said to exist, so that the refusal below is what the error tells.
bool anyFile(const std::string&, void*) { return true; }
// The path goes back unexpanded, so refuseRead quotes it as it was given.
std::string samePath(const std::string& path, void*) { return path; }
bool refuseRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err = "it refers to another file (" + path + "); our models keep everything in the .glb";
    return false;
}
bool refuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err = "models are never written";
    return false;
}

// Reads an accessor's elements as floats (normalised integers scaled to 0..1),
// after checking that every byte it names lies inside its buffer.
class AccessorReader {
public:
    // Both references are kept, so the glTF model and the error string must outlive the reader.
    AccessorReader(const tinygltf::Model& gltf, std::string& error) : gltf_(gltf), error_(error) {}

    // Replaces out with count × components floats. Any gaps between elements in the buffer are
    // gone afterwards, which is the tight layout pack relies on.
    bool floats(int index, int components, std::vector<float>& out) {
        const tinygltf::Accessor* a = accessor(index, components);
        if (!a) return false;
        out.resize(a->count * std::size_t(components));
        for (std::size_t i = 0; i < a->count; ++i)
            for (int c = 0; c < components; ++c) out[i * std::size_t(components) + std::size_t(c)] = element(*a, i, c);
        // A NaN or an infinity would otherwise spread through bounds, blends and matrices.
        for (float f : out)
            if (!std::isfinite(f)) return fail("accessor " + std::to_string(index) + " holds a value that is not finite");
        return true;
    }

    // Gives the stored bits widened to 32, with no scaling or sign. Range checks are left to the
    // caller: readPrimitive tests joints against kMaxJoints and triangle indexes against the
    // vertex count.
    bool integers(int index, int components, std::vector<std::uint32_t>& out) {
        const tinygltf::Accessor* a = accessor(index, components);
        if (!a) return false;
        out.resize(a->count * std::size_t(components));
        for (std::size_t i = 0; i < a->count; ++i)
            for (int c = 0; c < components; ++c) out[i * std::size_t(components) + std::size_t(c)] = raw(*a, i, c);
        return true;
    }

    // An index out of range gives 0. For a colour this leads readPrimitive into its four-component
    // branch, where accessor reports the bad index.
    int components(int index) const {
        if (index < 0 || std::size_t(index) >= gltf_.accessors.size()) return 0;
        return tinygltf::GetNumComponentsInType(std::uint32_t(gltf_.accessors[std::size_t(index)].type));
    }

    // Sets the caller's error string and returns false, so a failed check can be returned
    // directly; accessor follows it with a comma and nullptr because it returns a pointer.
    bool fail(const std::string& fault) {
        error_ = fault;
        return false;
    }

private:
    // Validates an accessor and points data_, stride_ and size_ at its bytes for raw to use. These
    // describe one accessor at a time, so its elements must be read before the next call. Null
    // means that the error has been set.
    const tinygltf::Accessor* accessor(int index, int components) {
        if (index < 0 || std::size_t(index) >= gltf_.accessors.size())
            return fail("accessor " + std::to_string(index) + " does not exist"), nullptr;
        const tinygltf::Accessor& a = gltf_.accessors[std::size_t(index)];
        if (tinygltf::GetNumComponentsInType(std::uint32_t(a.type)) != components)
            return fail("accessor " + std::to_string(index) + " has the wrong element type"), nullptr;
        const int size = tinygltf::GetComponentSizeInBytes(std::uint32_t(a.componentType));
        if (size <= 0) return fail("accessor " + std::to_string(index) + " has an unknown component type"), nullptr;
        if (a.sparse.isSparse) return fail("accessor " + std::to_string(index) + " is sparse (not supported)"), nullptr;
        if (a.bufferView < 0 || std::size_t(a.bufferView) >= gltf_.bufferViews.size())
            return fail("accessor " + std::to_string(index) + " has no buffer view"), nullptr;
        const tinygltf::BufferView& view = gltf_.bufferViews[std::size_t(a.bufferView)];
        if (view.buffer < 0 || std::size_t(view.buffer) >= gltf_.buffers.size())
            return fail("buffer view " + std::to_string(a.bufferView) + " has no buffer"), nullptr;
        const std::size_t bufferSize = gltf_.buffers[std::size_t(view.buffer)].data.size();
        const std::size_t element = std::size_t(size) * std::size_t(components);
        // A byteStride of zero means that elements are packed tightly, so the step is the
        // element's own size: 12 bytes for three floats.
        const std::size_t stride = view.byteStride ? view.byteStride : element;
        const std::size_t start = view.byteOffset + a.byteOffset;
        // Checked in this order so that no sum can overflow.
        if (view.byteOffset > bufferSize || view.byteLength > bufferSize - view.byteOffset)
            return fail("buffer view " + std::to_string(a.bufferView) + " reaches past its buffer"), nullptr;
        if (a.count > 0) {
            // These tests come first because the subtraction for room must not wrap, and because a
            // stride no smaller than the element cannot be zero in the division after it.
            if (stride < element || a.byteOffset > view.byteLength || element > view.byteLength - a.byteOffset)
                return fail("accessor " + std::to_string(index) + " reaches past its buffer view"), nullptr;
            // room is what remains after the first element. A view of 44 bytes with elements of 12
            // and a stride of 16 leaves 32, and 32 / 16 = 2 allows three elements: the last needs
            // no padding after it. Dividing avoids a product of count and stride that could
            // overflow.
            const std::size_t room = view.byteLength - a.byteOffset - element;
            if (a.count - 1 > room / stride)
                return fail("accessor " + std::to_string(index) + " reaches past its buffer view"), nullptr;
        }
        data_ = gltf_.buffers[std::size_t(view.buffer)].data.data() + start;
        stride_ = stride;
        size_ = std::size_t(size);
        return &a;
    }

    // Puts the bytes together lowest first, the order glTF uses, so neither the host's byte order
    // nor alignment matters. Neither i nor c is checked here; accessor must have accepted the same
    // accessor just before.
    std::uint32_t raw(const tinygltf::Accessor& a, std::size_t i, int c) const {
        const unsigned char* p = data_ + i * stride_ + std::size_t(c) * size_;
        switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            case TINYGLTF_COMPONENT_TYPE_BYTE: return p[0];
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            case TINYGLTF_COMPONENT_TYPE_SHORT: return std::uint32_t(p[0] | (p[1] << 8));
            default: return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
        }
    }

    float element(const tinygltf::Accessor& a, std::size_t i, int c) const {
        const std::uint32_t bits = raw(a, i, c);
        switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copying the bits reads them as a float without breaking the aliasing rules:
                // 0x3F800000 becomes 1.0.
                std::memcpy(&f, &bits, sizeof f);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return a.normalized ? float(bits) / 255.0f : float(bits);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return a.normalized ? float(bits) / 65535.0f : float(bits);
            // raw gives unsigned bits, so the cast brings the sign back: 0x81 arrives as 129,
            // becomes -127 and scales to -1. The clamp is for -128, which would come out slightly
            // below -1.
            case TINYGLTF_COMPONENT_TYPE_BYTE: return a.normalized ? std::max(float(std::int8_t(bits)) / 127.0f, -1.0f) : float(std::int8_t(bits));
            case TINYGLTF_COMPONENT_TYPE_SHORT: return a.normalized ? std::max(float(std::int16_t(bits)) / 32767.0f, -1.0f) : float(std::int16_t(bits));
            default: return float(bits);
        }
    }

    const tinygltf::Model& gltf_;
    std::string& error_;
    const unsigned char* data_ = nullptr;
    std::size_t stride_ = 0, size_ = 0;
};

// Copies N floats at a time over each V, so V must be laid out as N consecutive floats. The input
// length should be a multiple of N, which floats ensures when asked for N components; a remainder
// would be dropped.
template <class V, int N>
std::vector<V> pack(const std::vector<float>& f) {
    std::vector<V> out(f.size() / N);
    for (std::size_t i = 0; i < out.size(); ++i) std::memcpy(static_cast<void*>(&out[i]), &f[i * N], sizeof(float) * N);
    return out;
}

// Converts one primitive, with POSITION setting the vertex count that the other attributes must
// match. Attributes the file lacks leave their lists empty. out should be newly made, because
// colours, joints and generated indexes are appended.
bool readPrimitive(const tinygltf::Primitive& p, AccessorReader& read, ModelPrimitive& out) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES) return read.fail("only triangle lists are supported");
    auto attribute = [&](const char* name) {
        auto it = p.attributes.find(name);
        // -1 stands for an absent attribute, which the callers below test for before reading an
        // optional one.
        return it == p.attributes.end() ? -1 : it->second;
    };
    std::vector<float> f;
    if (attribute("POSITION") < 0) return read.fail("a mesh primitive has no POSITION");
    if (!read.floats(attribute("POSITION"), 3, f)) return false;
    out.positions = pack<Vec3, 3>(f);
    const std::size_t n = out.positions.size();
    auto sameCount = [&](std::size_t count, const char* what) {
        // The fail call runs on a mismatch alone, so equal counts leave the error untouched.
        return count == n || read.fail(std::string(what) + " count differs from POSITION");
    };
    if (attribute("NORMAL") >= 0) {
        if (!read.floats(attribute("NORMAL"), 3, f)) return false;
        out.normals = pack<Vec3, 3>(f);
        if (!sameCount(out.normals.size(), "NORMAL")) return false;
    }
    if (attribute("TEXCOORD_0") >= 0) {
        if (!read.floats(attribute("TEXCOORD_0"), 2, f)) return false;
        out.uvs = pack<Vec2, 2>(f);
        if (!sameCount(out.uvs.size(), "TEXCOORD_0")) return false;
    }
    if (attribute("COLOR_0") >= 0) {
        if (read.components(attribute("COLOR_0")) == 3) {
            if (!read.floats(attribute("COLOR_0"), 3, f)) return false;
            // Colours without alpha get 1, so that out.colors has one form whichever kind the file
            // holds.
            for (std::size_t i = 0; i < f.size() / 3; ++i) out.colors.push_back({f[i * 3], f[i * 3 + 1], f[i * 3 + 2], 1.0f});
        } else {
            if (!read.floats(attribute("COLOR_0"), 4, f)) return false;
            out.colors = pack<Color, 4>(f);
        }
        if (!sameCount(out.colors.size(), "COLOR_0")) return false;
    }
    if (attribute("JOINTS_0") >= 0) {
        std::vector<std::uint32_t> j;
        // Joints without weights are refused here: the lookup gives -1 and accessor reports that
        // as an accessor that does not exist.
        if (!read.integers(attribute("JOINTS_0"), 4, j) || !read.floats(attribute("WEIGHTS_0"), 4, f)) return false;
        for (std::size_t i = 0; i < j.size() / 4; ++i) {
            std::array<std::uint16_t, 4> joint{};
            for (int c = 0; c < 4; ++c) {
                // The test has to come before the narrowing to 16 bits, where 65537 would turn
                // into 1.
                if (j[i * 4 + std::size_t(c)] >= std::uint32_t(kMaxJoints))
                    return read.fail("joint index " + std::to_string(j[i * 4 + std::size_t(c)]) + " is over the limit of " +
                                     std::to_string(kMaxJoints));
                joint[std::size_t(c)] = std::uint16_t(j[i * 4 + std::size_t(c)]);
            }
            out.joints.push_back(joint);
        }
        out.weights = pack<Vec4, 4>(f);
        if (!sameCount(out.joints.size(), "JOINTS_0") || !sameCount(out.weights.size(), "WEIGHTS_0")) return false;
    }
    if (p.indices >= 0) {
        if (!read.integers(p.indices, 1, out.indices)) return false;
    } else {
        // A primitive without indexes uses its vertices in order, so 0, 1, 2 form the first
        // triangle and the checks below serve both kinds.
        for (std::size_t i = 0; i < n; ++i) out.indices.push_back(std::uint32_t(i));
    }
    if (out.indices.size() % 3 != 0) return read.fail("a triangle list's index count is not a multiple of 3");
    for (std::uint32_t i : out.indices)
        if (i >= n) return read.fail("a triangle index is past the vertices");
    // This may still point past the material list; readModelFile corrects it.
    out.material = p.material;
    return true;
}

// Keeps the file's node order, so glTF node indexes work unchanged in model.nodes. The list gets
// its full size first because a child may come later in the file than the parent that sets its
// parent link.
bool readNodes(const tinygltf::Model& gltf, Model& model, AccessorReader& read) {
    const int count = int(gltf.nodes.size());
    model.nodes.resize(gltf.nodes.size());
    for (int i = 0; i < count; ++i) {
        const tinygltf::Node& g = gltf.nodes[std::size_t(i)];
        ModelNode& n = model.nodes[std::size_t(i)];
        n.name = g.name;
        // tinygltf leaves these lists empty when the property is absent, and the ModelNode default
        // then stands.
        if (g.translation.size() == 3) n.translation = {float(g.translation[0]), float(g.translation[1]), float(g.translation[2])};
        if (g.rotation.size() == 4)
            n.rotation = normalize(Quat{float(g.rotation[0]), float(g.rotation[1]), float(g.rotation[2]), float(g.rotation[3])});
        if (g.scale.size() == 3) n.scale = {float(g.scale[0]), float(g.scale[1]), float(g.scale[2])};
        // -1 means no mesh or no skin and passes this test; users of the node check for a negative
        // value.
        if (g.mesh >= int(gltf.meshes.size()) || g.skin >= int(gltf.skins.size()))
            return read.fail("node " + std::to_string(i) + " names a mesh or skin that does not exist");
        n.mesh = g.mesh;
        n.skin = g.skin;
        for (int child : g.children) {
            // A child that already has a parent is refused, which keeps the parent links a single
            // path upwards.
            if (child < 0 || child >= count || child == i || model.nodes[std::size_t(child)].parent >= 0)
                return read.fail("node " + std::to_string(i) + " has a bad child " + std::to_string(child));
            model.nodes[std::size_t(child)].parent = i;
            n.children.push_back(child);
        }
    }
    for (int i = 0; i < count; ++i) {
        // A cycle would have no root above it.
        int steps = 0;
        // A path to a root visits at most count nodes. Two nodes that are each other's child reach
        // a third step, and 3 > 2 reveals the loop. nodeMatrices starts at the roots and would not
        // reach such nodes.
        for (int up = i; up >= 0; up = model.nodes[std::size_t(up)].parent)
            if (++steps > count) return read.fail("the node hierarchy has a cycle");
        if (model.nodes[std::size_t(i)].parent < 0) model.roots.push_back(i);
    }
    return true;
}

// Runs after readNodes, because joints are checked against model.nodes.
bool readSkins(const tinygltf::Model& gltf, Model& model, AccessorReader& read) {
    for (const tinygltf::Skin& g : gltf.skins) {
        ModelSkin skin;
        if (g.joints.size() > std::size_t(kMaxJoints))
            return read.fail("a skin has " + std::to_string(g.joints.size()) + " joints, over the limit of " + std::to_string(kMaxJoints));
        for (int j : g.joints) {
            if (j < 0 || j >= int(model.nodes.size())) return read.fail("a skin joint names no node");
            skin.joints.push_back(j);
        }
        if (g.inverseBindMatrices >= 0) {
            std::vector<float> f;
            if (!read.floats(g.inverseBindMatrices, 16, f)) return false;
            skin.inverseBind = pack<Mat4, 16>(f);
        }
        // Leaves one matrix per joint: missing ones are filled with a default Mat4 and extra ones
        // are cut off.
        skin.inverseBind.resize(skin.joints.size());
        model.skins.push_back(std::move(skin));
    }
    return true;
}

bool readClips(const tinygltf::Model& gltf, Model& model, AccessorReader& read) {
    for (std::size_t a = 0; a < gltf.animations.size(); ++a) {
        const tinygltf::Animation& g = gltf.animations[a];
        ModelClip clip;
        // An unnamed clip is named by its position, so the second animation becomes "clip1". If
        // another clip already has that name, the duplicate check below refuses the model.
        clip.name = g.name.empty() ? "clip" + std::to_string(a) : g.name;
        for (const tinygltf::AnimationChannel& c : g.channels) {
            if (c.sampler < 0 || std::size_t(c.sampler) >= g.samplers.size()) return read.fail("a channel has no sampler");
            if (c.target_node < 0 || c.target_node >= int(model.nodes.size())) return read.fail("a channel targets no node");
            const tinygltf::AnimationSampler& s = g.samplers[std::size_t(c.sampler)];
            ModelChannel channel;
            channel.node = c.target_node;
            int components = 3;
            if (c.target_path == "translation") channel.path = ChannelPath::Translation;
            else if (c.target_path == "scale") channel.path = ChannelPath::Scale;
            else if (c.target_path == "rotation") channel.path = ChannelPath::Rotation, components = 4;
            else continue;  // morph weights: not used
            if (s.interpolation == "CUBICSPLINE") return read.fail("cubic spline animation is not supported");
            // Cubic splines have been refused by now, and what is not STEP is sampled with
            // interpolation between keys.
            channel.step = s.interpolation == "STEP";
            std::vector<float> values;
            if (!read.floats(s.input, 1, channel.times) || !read.floats(s.output, components, values)) return false;
            // sampleChannel takes front() of the lists and uses one index for times and values, so
            // there must be at least one key and a value for each. Five rotation keys need 20
            // floats.
            if (channel.times.empty() || values.size() / std::size_t(components) != channel.times.size())
                return read.fail("clip \"" + clip.name + "\" has a channel whose keys and values differ in number");
            // The binary search in sampleChannel needs sorted times. Equal neighbours are
            // accepted.
            if (!std::is_sorted(channel.times.begin(), channel.times.end()) || channel.times.front() < 0.0f)
                return read.fail("clip \"" + clip.name + "\" has key times out of order");
            for (std::size_t i = 0; i < channel.times.size(); ++i) {
                // The fourth number exists for rotations alone; reading it for the other paths
                // would run into the next key's value.
                Vec4 v{values[i * std::size_t(components)], values[i * std::size_t(components) + 1],
                       values[i * std::size_t(components) + 2], components == 4 ? values[i * 4 + 3] : 0.0f};
                channel.values.push_back(v);
            }
            // The longest channel sets the clip's length: channels ending at 1.2 and 2.0 give 2.0,
            // and the shorter one holds its last value meanwhile.
            clip.length = std::max(clip.length, channel.times.back());
            clip.channels.push_back(std::move(channel));
        }
        // Model::clip returns the first match, so a second clip of the same name could not be
        // reached by name.
        for (const ModelClip& earlier : model.clips)
            if (earlier.name == clip.name) return read.fail("clip \"" + clip.name + "\" given twice");
        model.clips.push_back(std::move(clip));
    }
    return true;
}

// Keeps the file's order, because primitives refer to materials by index.
void readMaterials(const tinygltf::Model& gltf, Model& model) {
    for (const tinygltf::Material& g : gltf.materials) {
        ModelMaterial m;
        m.name = g.name;
        const auto& c = g.pbrMetallicRoughness.baseColorFactor;
        if (c.size() == 4) m.baseColor = {float(c[0]), float(c[1]), float(c[2]), float(c[3])};
        // OPAQUE and BLEND both leave the alpha test off.
        m.alphaTest = g.alphaMode == "MASK";
        m.alphaCutoff = float(g.alphaCutoff);
        // The type is tested before each Get, since tinygltf values must be of the kind asked for.
        // A material without this string keeps the default texture path.
        if (g.extras.IsObject() && g.extras.Has("texture") && g.extras.Get("texture").IsString())
            m.texture = g.extras.Get("texture").Get<std::string>();
        model.materials.push_back(std::move(m));
    }
}

// Boxes the vertices of each node that has a mesh, in the rest pose, so a mesh used by two nodes
// counts in both places. Needs the meshes, nodes and roots in place. With no vertices at all the
// bounds stay as they were.
void computeBounds(Model& model) {
    const std::vector<Mat4> world = nodeMatrices(model, sampleModelPose(model, {}));
    bool any = false;
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        if (model.nodes[i].mesh < 0) continue;
        // Skinned meshes are bound in the model's space already.
        const Mat4 m = model.nodes[i].skin >= 0 ? Mat4{} : world[i];
        for (const ModelPrimitive& p : model.meshes[std::size_t(model.nodes[i].mesh)].primitives)
            for (Vec3 v : p.positions) {
                const Vec3 w = transformPoint(m, v);
                // The first point sets both corners. Starting from zero instead would stretch a
                // box running from 5 to 8 back to the origin.
                model.boundsMin = any ? minv(model.boundsMin, w) : w;
                model.boundsMax = any ? maxv(model.boundsMax, w) : w;
                any = true;
            }
    }
}

}  // namespace

// The largest skin counts, not the sum: skins of 20 and 35 joints give 35, and a model without
// skins gives 0.
int Model::jointCount() const {
    int most = 0;
    for (const ModelSkin& s : skins) most = std::max(most, int(s.joints.size()));
    return most;
}

// The pointer leads into clips, so it holds only while that list is unchanged; null means no such
// name.
const ModelClip* Model::clip(std::string_view name) const {
    for (const ModelClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// Node names are not checked for duplicates on reading, so the first match in file order wins; -1
// means none.
int Model::findNode(std::string_view name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return int(i);
    return -1;
}

// Expects an empty model, because materials, meshes, roots, skins and clips are appended. On false
// the model may be partly filled and should be discarded, as makeModel does.
bool readModelFile(const std::string& file, Model& model, std::string& error) {
    auto fault = [&](const std::string& what) {
        error = file + ": " + what;
        return false;
    };
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return fault("cannot be read (no such file?)");
    if (size > kMaxModelFileBytes) return fault("is " + std::to_string(size) + " bytes, over the limit of " + std::to_string(kMaxModelFileBytes));
    // This also keeps the reads of bytes 0 to 11 below inside the buffer.
    if (size < 20) return fault("is too short to be a glTF binary");
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Catches a file that would not open or that changed since its size was taken, so the checks
    // made on size hold for bytes too.
    if (bytes.size() != size) return fault("could not be read whole");
    if (std::memcmp(bytes.data(), "glTF", 4) != 0) return fault("is not a glTF binary (no glTF magic)");
    // The header's total length must be the file's own: tinygltf trusts it.
    const std::uint32_t claimed = std::uint32_t(bytes[8]) | (std::uint32_t(bytes[9]) << 8) | (std::uint32_t(bytes[10]) << 16) |
                                  (std::uint32_t(bytes[11]) << 24);
    if (claimed != size) return fault("header claims " + std::to_string(claimed) + " bytes but the file has " + std::to_string(size));

    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(skipImage, nullptr);
    // Both sets of hooks must be in place before the load, since that is when tinygltf asks for
    // images and outside files.
    loader.SetFsCallbacks({anyFile, samePath, refuseRead, refuseWrite, nullptr});
    tinygltf::Model gltf;
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&gltf, &err, &warn, bytes.data(), unsigned(bytes.size()), "")) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        // tinygltf can report several lines; joining them keeps the message on one.
        std::replace(err.begin(), err.end(), '\n', ' ');
        return fault("not a valid glTF binary: " + (err.empty() ? std::string("unreadable") : err));
    }
    AccessorReader read(gltf, error);
    // The reader writes into this same error string, so the reason is already there and fault puts
    // the file name in front. The new text is built in full before it is assigned, so passing
    // error to itself works.
    auto failed = [&] { return fault(error); };
    // Materials come first because the meshes below check their material indexes against this
    // list.
    readMaterials(gltf, model);
    for (const tinygltf::Mesh& g : gltf.meshes) {
        ModelMesh mesh;
        mesh.name = g.name;
        for (const tinygltf::Primitive& p : g.primitives) {
            ModelPrimitive primitive;
            if (!readPrimitive(p, read, primitive)) return failed();
            // A material index past the list does not fail the load; the primitive is simply left
            // with none.
            if (primitive.material >= int(model.materials.size())) primitive.material = -1;
            mesh.primitives.push_back(std::move(primitive));
        }
        model.meshes.push_back(std::move(mesh));
    }
    // Nodes must come before skins and clips, which check their indexes against them. Evaluation
    // stops at the first failure, so its message is the one reported.
    if (!readNodes(gltf, model, read) || !readSkins(gltf, model, read) || !readClips(gltf, model, read)) return failed();
    computeBounds(model);
    return true;
}

// ---------------------------------------------------------------- poses

namespace {

// Gives the channel's value at time t, holding the first and last values outside the keys. The
// channel must have at least one key, which readClips ensures.
Vec4 sampleChannel(const ModelChannel& c, float t) {
    if (t <= c.times.front()) return c.values.front();
    if (t >= c.times.back()) return c.values.back();
    // The two returns above guarantee a key on either side. With keys at 0, 1 and 3 and t = 1.5,
    // after is 2, before is 1 and f is 0.5 / 2 = 0.25. With keys at 0, 1, 1 and 2 and t = 1, the
    // later of the equal pair is used.
    const auto after = std::size_t(std::upper_bound(c.times.begin(), c.times.end(), t) - c.times.begin());
    const std::size_t before = after - 1;
    if (c.step) return c.values[before];
    const float span = c.times[after] - c.times[before];
    const float f = span > 0.0f ? (t - c.times[before]) / span : 0.0f;
    const Vec4 a = c.values[before], b = c.values[after];
    // Rotations turn along the arc between the keys; blending the four numbers separately would
    // not keep a unit quaternion.
    if (c.path == ChannelPath::Rotation) {
        const Quat q = slerp(Quat{a.x, a.y, a.z, a.w}, Quat{b.x, b.y, b.z, b.w}, f);
        return {q.x, q.y, q.z, q.w};
    }
    return a + (b - a) * f;
}

}  // namespace

// Starts from the nodes' own transforms, so whatever no clip animates stays at rest and an empty
// sample list gives the rest pose. The result has one entry per node, in node order.
std::vector<NodePose> sampleModelPose(const Model& model, const std::vector<ModelClipSample>& samples) {
    std::vector<NodePose> pose;
    pose.reserve(model.nodes.size());
    for (const ModelNode& n : model.nodes) pose.push_back({n.translation, n.rotation, n.scale});
    // Weighted running averages per node and path, as the inline clips blend.
    std::vector<std::array<float, 3>> weights(model.nodes.size(), {0, 0, 0});
    for (const ModelClipSample& s : samples) {
        // Written as a negated test so that a NaN weight is skipped along with zero and negative
        // ones; the sum divided by below is then above zero.
        if (!s.clip || !(s.weight > 0.0f)) continue;
        for (const ModelChannel& c : s.clip->channels) {
            if (c.node < 0 || std::size_t(c.node) >= pose.size()) continue;
            const Vec4 v = sampleChannel(c, s.time);
            NodePose& p = pose[std::size_t(c.node)];
            // The path serves as an index here, so the values of ChannelPath must stay within 0 to
            // 2.
            float& w = weights[std::size_t(c.node)][std::size_t(c.path)];
            w += s.weight;
            // The first sample's share is 1, which replaces the rest value entirely. Weights of 1
            // and 3 give shares of 1 and 3 / 4, so the mix ends at a quarter and three quarters;
            // weights need not add up to 1.
            const float share = s.weight / w;
            switch (c.path) {
                case ChannelPath::Translation: p.translation = lerp(p.translation, Vec3{v.x, v.y, v.z}, share); break;
                case ChannelPath::Scale: p.scale = lerp(p.scale, Vec3{v.x, v.y, v.z}, share); break;
                case ChannelPath::Rotation: p.rotation = slerp(p.rotation, normalize(Quat{v.x, v.y, v.z, v.w}), share); break;
            }
        }
    }
    return pose;
}

// Turns local poses into matrices in the model's space. pose needs an entry for each node, in node
// order, as sampleModelPose returns it.
std::vector<Mat4> nodeMatrices(const Model& model, const std::vector<NodePose>& pose) {
    std::vector<Mat4> world(model.nodes.size());
    // Parents before children: walk down from the roots.
    std::vector<int> stack(model.roots.rbegin(), model.roots.rend());
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const NodePose& p = pose[std::size_t(i)];
        const Mat4 local = trs(p.translation, p.rotation, p.scale);
        const int parent = model.nodes[std::size_t(i)].parent;
        // The local transform is on the right, so it applies to a point before the parent's.
        world[std::size_t(i)] = parent >= 0 ? world[std::size_t(parent)] * local : local;
        for (int child : model.nodes[std::size_t(i)].children) stack.push_back(child);
    }
    return world;
}

// Appends the rest pose's triangles to both lists and keeps what they already hold, so several
// models can be gathered into one pair.
void restTriangles(const Model& model, std::vector<Vec3>& vertices, std::vector<int>& triangles) {
    const std::vector<Mat4> world = nodeMatrices(model, sampleModelPose(model, {}));
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        if (model.nodes[i].mesh < 0) continue;
        const Mat4 m = model.nodes[i].skin >= 0 ? Mat4{} : world[i];
        for (const ModelPrimitive& p : model.meshes[std::size_t(model.nodes[i].mesh)].primitives) {
            // Indexes count from the primitive's own first vertex and are shifted to the shared
            // list: with 100 vertices already there, index 2 becomes 102.
            const int first = int(vertices.size());
            for (Vec3 v : p.positions) vertices.push_back(transformPoint(m, v));
            for (std::uint32_t index : p.indices) triangles.push_back(first + int(index));
        }
    }
}
