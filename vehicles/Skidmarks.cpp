/*
 * Sections are numbered by a count that keeps growing, and sectionAt maps a number to its ring
 * slot by modulo. AddSkidMark fills a slot, links it to the wheel's previous section and raises a
 * flag; the late tick then turns the linked pairs that drawsQuad accepts into one mesh. onCreate
 * must have sized the ring before marks are added.
 */
#include "vehicles/Skidmarks.h"

#include <algorithm>

#include "platform/components/MeshFilter.h"
#include "platform/core/Describe.h"

namespace {
constexpr float kHalf = 0.5f;
}

// quadCount is registered with an empty setter, so writing it changes nothing.
void Skidmarks::describe(ClassBuilder<Skidmarks>& c) {
    c.field("maxMarks", &Skidmarks::maxMarks)
        .field("markWidth", &Skidmarks::markWidth)
        .field("groundOffset", &Skidmarks::groundOffset)
        .field("minDistance", &Skidmarks::minDistance)
        .field("indexShift", &Skidmarks::indexShift)
        .field("numMarks", &Skidmarks::numMarks)
        .field("updated", &Skidmarks::updated)
        .property("quadCount", [](const Skidmarks& s) { return s.quadCount(); }, [](Skidmarks&, int) {})
        .op<&Skidmarks::AddSkidMark>("AddSkidMark");
}
REGISTER_COMPONENT(Skidmarks);

void Skidmarks::onCreate() {
    skidmarks.assign(std::size_t(std::max(maxMarks, 0)), MarkSection{});
    filter_ = object().get<MeshFilter>();
    if (!filter_) filter_ = object().add<MeshFilter>();
}

int Skidmarks::AddSkidMark(Vec3 pos, Vec3 normal, float intensity, int lastIndex) {
    // sectionAt divides by maxMarks and indexes the ring with the remainder, so the two sizes must
    // agree. If maxMarks is changed after onCreate, marks are refused instead of landing out of
    // range.
    if (maxMarks <= 0 || int(skidmarks.size()) != maxMarks) return -1;
    intensity = std::min(intensity, 1.0f);
    if (intensity < 0.0f) return -1;
    // Any negative index starts a strip: it names no section of the ring.
    if (lastIndex < 0) lastIndex = -1;

    // With 1024 slots, section 1030 goes to slot 6 and overwrites section 6.
    MarkSection& section = sectionAt(numMarks);
    section.pos = pos + normal * groundOffset;
    section.normal = normal;
    section.intensity = intensity;
    section.lastIndex = lastIndex;

    if (lastIndex != -1) {
        MarkSection& last = sectionAt(lastIndex);
        // A wheel spinning on the spot gives no direction: the strip gets no width, never NaN.
        const Vec3 across = normalize(cross(section.pos - last.pos, normal));
        spanAcross(section, across);
        section.tangent = {across.x, across.y, across.z, 1.0f};
        // The opening section had no direction when it was added, so its slot may still hold the
        // edges of the section it overwrote. They are replaced here before a quad reads them.
        if (last.lastIndex == -1) {
            // The first quad of a strip has no length: its start shares the new section's edges.
            last.tangent = section.tangent;
            last.posl = section.posl;
            last.posr = section.posr;
        }
    }
    updated = true;
    // The caller gets the running number, not the slot, which lets drawsQuad tell how old a
    // predecessor is.
    return numMarks++;
}

// Half the width goes to each side: 0.275 gives 0.1375 left and right of the centre.
void Skidmarks::spanAcross(MarkSection& section, Vec3 across) const {
    section.posl = section.pos + across * markWidth * kHalf;
    section.posr = section.pos - across * markWidth * kHalf;
}

// However many sections a frame adds, the flag leads to one rebuild.
void Skidmarks::onLateTick() {
    if (!updated) return;
    updated = false;
    rebuildMesh();
}

// With 1024 slots and numMarks at 1030, the ring holds sections 6 to 1029 and predecessors from 7
// up are accepted. Section 6 is dropped one step early, as its slot is the next to be reused.
bool Skidmarks::drawsQuad(const MarkSection& section) const {
    return section.lastIndex != -1 && section.lastIndex > numMarks - maxMarks;
}

int Skidmarks::quadCount() const {
    int quads = 0;
    const int filled = std::min(numMarks, int(skidmarks.size()));
    for (int k = 0; k < filled; ++k)
        if (drawsQuad(skidmarks[std::size_t(k)])) ++quads;
    return quads;
}

void Skidmarks::rebuildMesh() {
    if (!filter_) return;
    Mesh& mesh = filter_->mesh();
    mesh.clear();
    // The arrays are sized by quadCount, so the loop below must skip by the same drawsQuad test or
    // j would run past their end.
    const std::size_t quads = std::size_t(quadCount());
    std::vector<Vec3> vertices(4 * quads), normals(4 * quads);
    std::vector<Vec4> tangents(4 * quads);
    std::vector<Color> colors(4 * quads);
    std::vector<Vec2> uvs(4 * quads);
    std::vector<int> triangles(6 * quads);

    const int filled = std::min(numMarks, int(skidmarks.size()));
    std::size_t j = 0;
    for (int k = 0; k < filled; ++k) {
        const MarkSection& section = skidmarks[std::size_t(k)];
        if (!drawsQuad(section)) continue;
        // Slot order stops matching age once the ring wraps; the link, not the neighbouring slot,
        // gives the predecessor.
        const MarkSection& last = sectionAt(section.lastIndex);
        const std::size_t v = 4 * j;
        vertices[v] = last.posl;
        vertices[v + 1] = last.posr;
        vertices[v + 2] = section.posl;
        vertices[v + 3] = section.posr;
        normals[v] = normals[v + 1] = last.normal;
        normals[v + 2] = normals[v + 3] = section.normal;
        tangents[v] = tangents[v + 1] = last.tangent;
        tangents[v + 2] = tangents[v + 3] = section.tangent;
        colors[v] = colors[v + 1] = Color{0.0f, 0.0f, 0.0f, last.intensity};
        colors[v + 2] = colors[v + 3] = Color{0.0f, 0.0f, 0.0f, section.intensity};
        uvs[v] = {0.0f, 0.0f};
        uvs[v + 1] = {1.0f, 0.0f};
        uvs[v + 2] = {0.0f, 1.0f};
        uvs[v + 3] = {1.0f, 1.0f};
        const int i = int(v);
        const std::size_t t = 6 * j;
        // Both triangles share the edge between corners 1 and 2 and wind the same way. For the
        // second quad, v is 4 and the indices are 4, 6, 5 and 6, 7, 5.
        triangles[t] = i;
        triangles[t + 1] = i + 2;
        triangles[t + 2] = i + 1;
        triangles[t + 3] = i + 2;
        triangles[t + 4] = i + 3;
        triangles[t + 5] = i + 1;
        ++j;
    }
    mesh.setVertices(std::move(vertices));
    mesh.setNormals(std::move(normals));
    mesh.setTangents(std::move(tangents));
    mesh.setTriangles(std::move(triangles));
    mesh.setColors(std::move(colors));
    mesh.setUvs(std::move(uvs));
}
