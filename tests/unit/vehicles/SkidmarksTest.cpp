// The skid-mark ring: strips of quads chained by index, the zero-length first
// quad, the ring overwriting its oldest sections, intensity limits, and a
// wheel spinning on the spot giving no NaN.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/components/MeshFilter.h"
#include "platform/core/World.h"
#include "vehicles/Skidmarks.h"

namespace {

class SkidmarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::get().reset();
        marks = World::get().createObject("Skidmarks")->add<Skidmarks>();
    }
    void TearDown() override { World::get().reset(); }
    const Mesh& mesh() const { return marks->object().get<MeshFilter>()->mesh(); }
    // A straight strip along +z on flat ground.
    int strip(float x, int sections, float intensity = 0.5f) {
        int last = -1;
        for (int i = 0; i < sections; ++i) last = marks->AddSkidMark({x, 0, 0.5f * float(i)}, Vec3::up(), intensity, last);
        return last;
    }
    Skidmarks* marks = nullptr;
};

TEST_F(SkidmarksTest, AStripIsAChainOfQuadsAndItsFirstQuadHasNoLength) {
    EXPECT_EQ(marks->AddSkidMark({0, 0, 0}, Vec3::up(), 0.5f, -1), 0);
    EXPECT_EQ(marks->AddSkidMark({0, 0, 1}, Vec3::up(), 0.8f, 0), 1);
    EXPECT_EQ(marks->AddSkidMark({0, 0, 2}, Vec3::up(), 1.0f, 1), 2);
    marks->rebuildMesh();
    ASSERT_EQ(marks->quadCount(), 2);
    ASSERT_EQ(mesh().vertexCount(), 8);
    ASSERT_EQ(mesh().triangleCount(), 4);
    const auto& v = mesh().vertices();
    // Lifted by groundOffset, markWidth across: (pos − last) × up points along −x here.
    const float half = 0.275f * 0.5f;
    EXPECT_NEAR(v[0].y, 0.02f, 1e-6f);
    EXPECT_NEAR(std::fabs(v[0].x), half, 1e-6f);
    EXPECT_NEAR(v[0].x, -v[1].x, 1e-6f);
    // First quad: start edge = end edge (both at the second section).
    EXPECT_EQ(v[0], v[2]);
    EXPECT_EQ(v[1], v[3]);
    EXPECT_NEAR(v[6].z, 2.0f, 1e-6f);
    EXPECT_NEAR(mesh().colors()[0].a, 0.5f, 1e-6f);
    EXPECT_NEAR(mesh().colors()[2].a, 0.8f, 1e-6f);
    EXPECT_NEAR(mesh().colors()[7].a, 1.0f, 1e-6f);
    const std::vector<int> firstQuad(mesh().triangles().begin(), mesh().triangles().begin() + 6);
    EXPECT_EQ(firstQuad, (std::vector<int>{0, 2, 1, 2, 3, 1}));
}

TEST_F(SkidmarksTest, IntensityAboveOneIsOneAndANegativeOneAddsNothing) {
    EXPECT_EQ(marks->AddSkidMark({0, 0, 0}, Vec3::up(), 3.0f, -1), 0);
    EXPECT_FLOAT_EQ(marks->skidmarks[0].intensity, 1.0f);
    EXPECT_EQ(marks->AddSkidMark({0, 0, 1}, Vec3::up(), -0.1f, 0), -1);
    EXPECT_EQ(marks->numMarks, 1);
}

TEST_F(SkidmarksTest, TheRingOverwritesItsOldestAndDropsQuadsWhosePredecessorIsGone) {
    marks->maxMarks = 8;
    marks->onCreate();  // the ring is sized at creation
    strip(0, 6);
    strip(5, 3);
    marks->rebuildMesh();
    // Sections 0..5 and 6..8; 8 overwrote 0. A quad is drawn when its
    // predecessor index is above numMarks − maxMarks = 1: sections 3, 4, 5,
    // 7 and 8 (1 lost its predecessor, and 2's is the oldest left).
    EXPECT_EQ(marks->numMarks, 9);
    EXPECT_EQ(marks->skidmarks[0].lastIndex, 7);
    EXPECT_EQ(marks->quadCount(), 5);
    EXPECT_EQ(mesh().vertexCount(), 4 * 5);
}

TEST_F(SkidmarksTest, StripsOfSeveralWheelsStaySeparate) {
    int left = -1, right = -1;
    for (int i = 0; i < 4; ++i) {
        left = marks->AddSkidMark({-1, 0, float(i)}, Vec3::up(), 0.5f, left);
        right = marks->AddSkidMark({1, 0, float(i)}, Vec3::up(), 0.5f, right);
    }
    marks->rebuildMesh();
    EXPECT_EQ(marks->quadCount(), 6);
    for (const Vec3& v : mesh().vertices()) EXPECT_NEAR(std::fabs(v.x), 1.0f, 0.2f);
}

TEST_F(SkidmarksTest, AWheelSpinningOnTheSpotGivesNoNaN) {
    strip(0, 1);
    marks->AddSkidMark({0, 0, 0}, Vec3::up(), 0.5f, 0);  // same point: no direction across
    marks->AddSkidMark({0, 0, 0}, Vec3::up(), 0.5f, 1);
    marks->rebuildMesh();
    for (const Vec3& v : mesh().vertices()) EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
    for (const Vec4& t : mesh().tangents()) EXPECT_FALSE(std::isnan(t.x) || std::isnan(t.y) || std::isnan(t.z));
}

TEST_F(SkidmarksTest, ANegativeIndexOtherThanMinusOneStartsAStrip) {
    EXPECT_EQ(marks->AddSkidMark({0, 0, 0}, Vec3::up(), 0.5f, -7), 0);
    EXPECT_EQ(marks->skidmarks[0].lastIndex, -1);
}

}  // namespace
