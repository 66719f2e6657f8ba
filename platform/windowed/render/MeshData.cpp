/*
 * Builds vertex and index lists on the CPU for the named shapes, for height grids and for meshes
 * written by code. Round shapes are lists of Ring profiles that addRevolution() sweeps about y,
 * with addCap() closing the flat ends, while the plane and the terrain are grids of points joined
 * cell by cell. The helpers that take a MeshData append to it, so several can build up one mesh in
 * turn.
 */
#include "platform/windowed/render/MeshData.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/components/Mesh.h"
#include "platform/physics/ColliderShape.h"

namespace {

constexpr int kRoundSegments = 24;  // around the y axis
constexpr int kSphereRings = 12;    // pole to pole
constexpr float kRadius = 0.5f;
constexpr float kPlaneSize = 10.0f;
constexpr int kPlaneCells = 10;

void addTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

std::uint32_t addVertex(MeshData& m, Vec3 position, Vec3 normal, Vec2 uv) {
    m.vertices.push_back({position, normal, uv, Color::white()});
    return std::uint32_t(m.vertices.size() - 1);
}

// A quad from four corners, counter-clockwise seen from its outside.
void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    const std::uint32_t i = addVertex(m, a, normal, {0, 0});
    addVertex(m, b, normal, {1, 0});
    addVertex(m, c, normal, {1, 1});
    addVertex(m, d, normal, {0, 1});
    addTriangle(m, i, i + 1, i + 2);
    addTriangle(m, i, i + 2, i + 3);
}

// Angle 0 lies on +x and a quarter turn on +z; the triangle orders in addRevolution() and addCap()
// depend on this direction.
Vec3 around(float angle, float radius, float y) { return {std::cos(angle) * radius, y, std::sin(angle) * radius}; }

// Rings of a surface of revolution about y: each ring a height and radius,
// joined by strips. Normals come from the profile's slope.
struct Ring {
    // Brace lists fill y, radius, ny, nr in that order, so the vertical part of the normal comes
    // before the radial: {1.0f, kRadius, 0.0f, 1.0f} is a ring at y = 1 whose normals point
    // straight outwards.
    float y, radius;
    Vec3 normalAt(float angle) const;
    float ny = 0.0f, nr = 1.0f;  // the profile normal (radial, vertical) parts
};

Vec3 Ring::normalAt(float angle) const { return normalize(Vec3{std::cos(angle) * nr, ny, std::sin(angle) * nr}); }

// The rings must run from low to high y for the strips to face outwards, and there must be at
// least two, since the v coordinate divides by their count less one.
void addRevolution(MeshData& m, const std::vector<Ring>& rings) {
    const auto first = std::uint32_t(m.vertices.size());
    // The seam is stored twice, at u = 0 and u = 1, so that the texture does not run backwards
    // over the last segment: 24 segments take 25 columns.
    const int columns = kRoundSegments + 1;
    for (std::size_t r = 0; r < rings.size(); ++r)
        for (int s = 0; s <= kRoundSegments; ++s) {
            const float angle = 2.0f * kPi * float(s) / float(kRoundSegments);
            addVertex(m, around(angle, rings[r].radius, rings[r].y), rings[r].normalAt(angle),
                      {float(s) / float(kRoundSegments), float(r) / float(rings.size() - 1)});
        }
    for (std::size_t r = 0; r + 1 < rings.size(); ++r)
        for (int s = 0; s < kRoundSegments; ++s) {
            const auto a = first + std::uint32_t(r * columns + s);
            const auto b = a + std::uint32_t(columns);
            addTriangle(m, a, b, a + 1);
            addTriangle(m, a + 1, b, b + 1);
        }
}

// A flat disc closing a revolution, facing up or down.
void addCap(MeshData& m, float y, float radius, bool facingUp) {
    const Vec3 normal = facingUp ? Vec3::up() : Vec3::down();
    const std::uint32_t centre = addVertex(m, {0, y, 0}, normal, {0.5f, 0.5f});
    for (int s = 0; s <= kRoundSegments; ++s) {
        const float angle = 2.0f * kPi * float(s) / float(kRoundSegments);
        addVertex(m, around(angle, radius, y), normal, {0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)});
    }
    for (int s = 0; s < kRoundSegments; ++s) {
        // The rim starts right after the centre. Its angles run clockwise seen from above, so the
        // upward cap takes each pair in reverse.
        const auto a = centre + 1 + std::uint32_t(s);
        if (facingUp) addTriangle(m, centre, a + 1, a);
        else addTriangle(m, centre, a, a + 1);
    }
}

// Half a sphere's rings, from its equator to a pole, centred at `centreY`.
void addHemisphereRings(std::vector<Ring>& rings, float centreY, bool top) {
    const int half = kSphereRings / 2;
    for (int i = 0; i <= half; ++i) {
        // The bottom half counts t down, pole first, so that heights rise in both cases as
        // addRevolution() needs; with half = 6, i = 2 gives t = 4/6 at the bottom and 2/6 at the
        // top.
        const float t = float(top ? i : half - i) / float(half);  // 0 equator, 1 pole
        const float phi = t * kPi * 0.5f;
        const float sy = top ? std::sin(phi) : -std::sin(phi);
        rings.push_back({centreY + sy * kRadius, std::cos(phi) * kRadius, sy, std::cos(phi)});
    }
}

// The length is twice the triangle's area, so larger faces weigh more when fromMesh() sums them
// and normalises last.
Vec3 faceNormal(const Vec3& a, const Vec3& b, const Vec3& c) { return cross(b - a, c - a); }

}  // namespace

namespace meshes {

MeshData box() {
    MeshData m;
    const float h = 0.5f;
    addQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, Vec3::back());
    addQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, Vec3::forward());
    addQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, Vec3::left());
    addQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, Vec3::right());
    addQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, Vec3::up());
    addQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, Vec3::down());
    return m;
}

MeshData sphere() {
    std::vector<Ring> rings;
    for (int i = 0; i <= kSphereRings; ++i) {
        const float phi = -kPi * 0.5f + kPi * float(i) / float(kSphereRings);
        rings.push_back({std::sin(phi) * kRadius, std::cos(phi) * kRadius, std::sin(phi), std::cos(phi)});
    }
    MeshData m;
    addRevolution(m, rings);
    return m;
}

MeshData capsule() {
    const float halfStraight = 1.0f - kRadius;
    std::vector<Ring> rings;
    // The lower half ends and the upper half begins with an equator ring, at y = -0.5 and 0.5; the
    // strip between those two is the straight side.
    addHemisphereRings(rings, -halfStraight, false);
    addHemisphereRings(rings, halfStraight, true);
    MeshData m;
    addRevolution(m, rings);
    return m;
}

MeshData cylinder() {
    MeshData m;
    addRevolution(m, {{-1.0f, kRadius, 0.0f, 1.0f}, {1.0f, kRadius, 0.0f, 1.0f}});
    addCap(m, 1.0f, kRadius, true);
    addCap(m, -1.0f, kRadius, false);
    return m;
}

MeshData cone() {
    // The side's normal leans up by the slope of a 1 m tall, 0.5 m radius cone.
    const Vec3 slope = normalize(Vec3{1.0f, kRadius, 0.0f});
    MeshData m;
    // The tip is a ring of radius 0 rather than one vertex, so each segment keeps its own normal
    // there. The slope comes to about 0.894 radially and 0.447 upwards.
    addRevolution(m, {{-0.5f, kRadius, slope.y, slope.x}, {0.5f, 0.0f, slope.y, slope.x}});
    addCap(m, -0.5f, kRadius, false);
    return m;
}

MeshData plane() {
    MeshData m;
    const float step = kPlaneSize / float(kPlaneCells);
    const float start = -kPlaneSize * 0.5f;
    for (int z = 0; z <= kPlaneCells; ++z)
        for (int x = 0; x <= kPlaneCells; ++x)
            addVertex(m, {start + float(x) * step, 0.0f, start + float(z) * step}, Vec3::up(),
                      {float(x) / float(kPlaneCells), float(z) / float(kPlaneCells)});
    for (int z = 0; z < kPlaneCells; ++z)
        for (int x = 0; x < kPlaneCells; ++x) {
            // Each row holds 11 points for 10 cells: z = 2, x = 3 gives a = 25 and b = 36, one row
            // further along z.
            const auto a = std::uint32_t(z * (kPlaneCells + 1) + x);
            const auto b = a + std::uint32_t(kPlaneCells + 1);
            addTriangle(m, a, b, a + 1);
            addTriangle(m, a + 1, b, b + 1);
        }
    return m;
}

// Must list the same names as builtIn(), but answers without building a shape.
bool isBuiltIn(std::string_view name) {
    for (std::string_view shape : {"box", "sphere", "capsule", "cylinder", "cone", "plane"})
        if (name == shape) return true;
    return false;
}

std::optional<MeshData> builtIn(std::string_view name) {
    if (name == "box") return box();
    if (name == "sphere") return sphere();
    if (name == "capsule") return capsule();
    if (name == "cylinder") return cylinder();
    if (name == "cone") return cone();
    if (name == "plane") return plane();
    return std::nullopt;
}

MeshData terrain(const HeightGrid& grid) {
    return terrain(grid, 0, 0, std::max(grid.rowCount(), grid.columnCount()), 1, 0.0f);
}

MeshData terrain(const HeightGrid& grid, int firstRow, int firstColumn, int cells, int step, float skirt) {
    MeshData m;
    const int rows = grid.rowCount(), columns = grid.columnCount();
    // With fewer than two lines either way the spacings below would divide by zero, and a step of
    // 0 would keep the loop in lines() from ending.
    if (rows < 2 || columns < 2 || step < 1) return m;
    const int lastRow = std::min(firstRow + cells, rows - 1), lastColumn = std::min(firstColumn + cells, columns - 1);
    if (firstRow < 0 || firstColumn < 0 || lastRow <= firstRow || lastColumn <= firstColumn) return m;
    // Every `step`th line, and the tile's last line whatever the step.
    const auto lines = [step](int first, int last) {
        std::vector<int> at;
        // From 0 to 10 by 4 this gives 0, 4, 8 and then 10, so the last cell may be narrower.
        for (int i = first; i < last; i += step) at.push_back(i);
        at.push_back(last);
        return at;
    };
    const std::vector<int> rowsAt = lines(firstRow, lastRow), columnsAt = lines(firstColumn, lastColumn);
    const float dx = grid.size.x / float(columns - 1), dz = grid.size.y / float(rows - 1);
    auto heightAt = [&](int r, int c) { return grid.at(clampi(r, 0, rows - 1), clampi(c, 0, columns - 1)); };
    // Heights of 1 at the left and 3 at the right with dx = 1 give (-1, 1, 0) before normalising,
    // for level rows: the normal leans away from the rise. `drop` lowers the point but not its
    // normal or uv, so a skirt is shaded like the edge above it.
    const auto point = [&](int r, int c, float drop) {
        // Central differences over the whole grid: smooth shading, and tiles that meet without a seam.
        const Vec3 normal = normalize(Vec3{(heightAt(r, c - 1) - heightAt(r, c + 1)) / (2.0f * dx), 1.0f,
                                       (heightAt(r - 1, c) - heightAt(r + 1, c)) / (2.0f * dz)});
        return addVertex(m, {float(c) * dx, heightAt(r, c) - drop, float(r) * dz}, normal,
                         {float(c) / float(columns - 1), float(r) / float(rows - 1)});
    };
    for (int r : rowsAt)
        for (int c : columnsAt) point(r, c, 0.0f);
    // The indices below count from 0, so the surface must be the first thing in the mesh.
    const auto width = std::uint32_t(columnsAt.size());
    for (std::uint32_t r = 0; r + 1 < rowsAt.size(); ++r)
        for (std::uint32_t c = 0; c + 1 < width; ++c) {
            const std::uint32_t a = r * width + c, b = a + width;
            addTriangle(m, a, b, a + 1);
            addTriangle(m, a + 1, b, b + 1);
        }
    if (skirt <= 0.0f) return m;
    // A strip hanging down from each edge, seen from both sides, that covers any gap to a finer neighbour.
    const auto hang = [&](int r0, int c0, int r1, int c1, std::uint32_t top0, std::uint32_t top1) {
        // The top corners reuse surface vertices; the lower pair is new for each segment. The last
        // two triangles repeat the first two in the opposite winding, which keeps the strip
        // visible under back-face culling.
        const std::uint32_t low0 = point(r0, c0, skirt), low1 = point(r1, c1, skirt);
        addTriangle(m, top0, low0, top1);
        addTriangle(m, top1, low0, low1);
        addTriangle(m, top0, top1, low0);
        addTriangle(m, top1, low1, low0);
    };
    // In a tile of 3 rows by 4 columns, the last row's edge starts at vertex 2 * 4 = 8 and the
    // last column's runs 3, 7, 11.
    const auto last = std::uint32_t(rowsAt.size() - 1);
    for (std::uint32_t c = 0; c + 1 < width; ++c) {
        hang(rowsAt.front(), columnsAt[c], rowsAt.front(), columnsAt[c + 1], c, c + 1);
        hang(rowsAt.back(), columnsAt[c], rowsAt.back(), columnsAt[c + 1], last * width + c, last * width + c + 1);
    }
    for (std::uint32_t r = 0; r + 1 < rowsAt.size(); ++r) {
        hang(rowsAt[r], columnsAt.front(), rowsAt[r + 1], columnsAt.front(), r * width, (r + 1) * width);
        hang(rowsAt[r], columnsAt.back(), rowsAt[r + 1], columnsAt.back(), r * width + width - 1, (r + 1) * width + width - 1);
    }
    return m;
}

MeshData fromMesh(const Mesh& mesh) {
    MeshData m;
    const auto& positions = mesh.vertices();
    // A list counts only when it matches the vertices one for one; otherwise colours stay white
    // and normals are summed from the faces below.
    const bool hasNormals = mesh.normals().size() == positions.size();
    const bool hasUvs = mesh.uvs().size() == positions.size();
    const bool hasColors = mesh.colors().size() == positions.size();
    m.vertices.resize(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        MeshVertex& v = m.vertices[i];
        v.position = positions[i];
        if (hasNormals) v.normal = mesh.normals()[i];
        if (hasUvs) v.uv = mesh.uvs()[i];
        if (hasColors) v.color = mesh.colors()[i];
    }
    for (int t : mesh.triangles()) m.indices.push_back(std::uint32_t(t));
    if (!hasNormals) {
        // The bound skips one or two leftover indices at the end.
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
            const Vec3 n = faceNormal(a.position, b.position, c.position);
            a.normal += n;
            b.normal += n;
            c.normal += n;
        }
        for (MeshVertex& v : m.vertices) v.normal = normalize(v.normal);
    }
    return m;
}

}  // namespace meshes
