#pragma once
// The scene's one skid-mark mesh. Slipping wheels add sections to a fixed
// ring; consecutive sections of one wheel make a strip of quads just above
// the ground, as dark as the wheel slipped hard. When the ring is full the
// oldest sections are overwritten. The mesh is rebuilt in the late tick of a
// frame in which a section was added.
//
// Scene fields:
//   maxMarks       ring size, sections
//   markWidth      strip width, metres
//   groundOffset   lift above the ground along its normal, metres
//   minDistance, indexShift   kept for the scenes, not read
//   numMarks       sections added so far (grows without wrapping)
//   updated        the mesh must be rebuilt
//   quadCount      read only: the quads the mesh draws
#include <vector>

#include "platform/core/Component.h"

class MeshFilter;

struct MarkSection {
    Vec3 pos{};
    Vec3 normal{};
    Vec4 tangent{};
    Vec3 posl{};
    Vec3 posr{};
    float intensity = 0.0f;
    int lastIndex = -1;
};

class Skidmarks : public Component {
public:
    int maxMarks = 1024;
    float markWidth = 0.275f;
    float groundOffset = 0.02f;
    float minDistance = 0.1f;
    int indexShift = 0;
    int numMarks = 0;
    std::vector<MarkSection> skidmarks;
    bool updated = false;

    static void describe(ClassBuilder<Skidmarks>& c);

    void onCreate() override;
    void onLateTick() override;

    // Adds a section at the contact point and returns its index, to be passed
    // back as lastIndex with the next one; -1 (nothing added) for a negative
    // intensity. A lastIndex of -1 starts a new strip.
    int AddSkidMark(Vec3 pos, Vec3 normal, float intensity, int lastIndex);
    // Quads whose predecessor is still in the ring.
    int quadCount() const;
    void rebuildMesh();

private:
    bool drawsQuad(const MarkSection& section) const;
    MarkSection& sectionAt(int index) { return skidmarks[std::size_t(index % maxMarks)]; }
    void spanAcross(MarkSection& section, Vec3 across) const;

    Ref<MeshFilter> filter_;
};
