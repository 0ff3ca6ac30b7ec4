/*
 * Builds small meshes through ModelBuilder and checks their winding, counts, bounds, bones and
 * sub-meshes, then checks the colour parser. The winding tests recompute face normals from the
 * indexed positions, so they test index order and not the stored normals. Expected counts follow
 * from how each shape is split into triangles, so a change to that split changes them too.
 */
#include "platform/render/model_kit.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace engine {
namespace {

// Every face of a closed shape around `centre` turns its front (its normal) outwards.
void ExpectOutward(const Mesh& m, glm::vec3 centre) {
    for (const auto& s : m.subMeshes)
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            const glm::vec3 a = m.vertices[s[i]], b = m.vertices[s[i + 1]], c = m.vertices[s[i + 2]];
            // A collapsed triangle gives a zero cross product and fails as well. The centre must
            // lie inside a convex shape for the sign to mean outward.
            const glm::vec3 n = glm::cross(b - a, c - a);
            EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - centre), 0.0f) << m.name << " face " << i / 3;
        }
}

TEST(ModelKit, ABoxHasSixOutwardQuadsSharingTheirCorners) {
    ModelBuilder kit;
    kit.AddBox({1, 2, 3}, {2, 2, 2}, {1, 0, 0, 1});
    const auto mesh = kit.Build("box");
    EXPECT_EQ(kit.triangleCount(), 12);
    EXPECT_EQ(mesh->vertexCount(), 24);  // four corners per face (flat normals differ between faces)
    ExpectOutward(*mesh, {1, 2, 3});
    EXPECT_EQ(mesh->bounds().center, glm::vec3(1, 2, 3));
    EXPECT_EQ(mesh->bounds().size(), glm::vec3(2, 2, 2));
    for (const auto& c : mesh->colors) EXPECT_EQ(c, glm::vec4(1, 0, 0, 1));
}

TEST(ModelKit, ShapesFaceOutwardAndSmoothOnesShareVertices) {
    for (bool smooth : {false, true}) {
        ModelBuilder kit;
        kit.SetSmooth(smooth);
        kit.AddEllipsoid({0, 0, 0}, {1, 0.5f, 2}, 6, 10, glm::vec4(1.0f));
        const auto mesh = kit.Build("egg");
        ExpectOutward(*mesh, {0, 0, 0});
        // Flat quads spend four vertices on two triangles, so having fewer vertices than triangles
        // shows that neighbouring faces reuse them.
        if (smooth) EXPECT_LT(mesh->vertexCount(), kit.triangleCount());
    }
    ModelBuilder kit;
    kit.AddCylinder({0, -1, 0}, 1, 0.5f, 2, 8, glm::vec4(1.0f));
    ExpectOutward(*kit.Build("cylinder"), {0, 0, 0});
    ModelBuilder bevel;
    bevel.AddBevelBox({0, 0, 0}, {2, 1, 1}, 0.2f, glm::vec4(1.0f));
    ExpectOutward(*bevel.Build("bevel"), {0, 0, 0});
    // Six faces of two triangles, eight corner triangles and twelve edge strips of two: 12 + 8 +
    // 24 = 44.
    EXPECT_EQ(bevel.triangleCount(), 6 * 2 + 8 + 12 * 2);
    ModelBuilder prism;
    prism.AddExtrusion({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, -0.5f, 1, glm::vec4(1.0f), glm::vec4(1.0f));
    const auto p = prism.Build("prism");
    for (const auto& s : p->subMeshes)
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            // Sides face away from the axis, the top faces up.
            const glm::vec3 a = p->vertices[s[i]], b = p->vertices[s[i + 1]], c = p->vertices[s[i + 2]];
            const glm::vec3 n = glm::cross(b - a, c - a), mid = (a + b + c) / 3.0f;
            // The top lies at y = 0.5, while side triangles have their middle near y = -0.17 or
            // 0.17. A face on the underside would give zero here and fail.
            EXPECT_GT(glm::dot(n, glm::vec3(mid.x, mid.y > 0.49f ? 1.0f : 0.0f, mid.z)), 0.0f);
        }
}

TEST(ModelKit, TheTransformStackBonesAndSlotsGoWithEachFace) {
    ModelBuilder kit;
    kit.SetBone(3);
    kit.PushTRS({10, 0, 0}, {0, 90, 0}, {2, 2, 2});
    kit.AddBox({0, 0, 0}, {1, 1, 1}, glm::vec4(1.0f));
    kit.Pop();
    kit.SetSubMesh(2);
    kit.SetBone(1);
    kit.AddDisc({0, 0, 0}, 1, 6, glm::vec4(1.0f));
    const auto mesh = kit.Build("parts");
    ASSERT_EQ(mesh->subMeshCount(), 3);
    EXPECT_EQ(mesh->subMeshes[0].size(), 36u);
    // Using slot 2 leaves slot 1 present but empty, so slot numbers stay usable as indices.
    EXPECT_TRUE(mesh->subMeshes[1].empty());
    EXPECT_EQ(mesh->subMeshes[2].size(), 18u);
    for (uint32_t i : mesh->subMeshes[0]) {
        EXPECT_EQ(mesh->boneIndices[i], 3);
        // The unit box has half-extent 0.5, doubled to 1, so x runs from 9 to 11. The quarter turn
        // keeps that range.
        EXPECT_NEAR(mesh->vertices[i].x, 10.0f, 1.0001f);  // scaled twice about x = 10
    }
    for (uint32_t i : mesh->subMeshes[2]) EXPECT_EQ(mesh->boneIndices[i], 1);
}

TEST(ModelKit, HexColoursReadAndBadOnesAreLogged) {
    EXPECT_EQ(HexColor("#ff8000"), glm::vec4(1.0f, 128 / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(HexColor("00ff0080").a, 128 / 255.0f);
    LogCapture logs;
    EXPECT_EQ(HexColor("#12"), glm::vec4(1.0f));
    EXPECT_EQ(HexColor("#zz0000"), glm::vec4(1.0f));
    EXPECT_EQ(logs.Count(LogLevel::Error), 2);
}

}  // namespace
}  // namespace engine
