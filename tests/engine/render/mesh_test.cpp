// Meshes built in code: closed outward-facing primitives, merging and the cache.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

using namespace eng;

namespace {

// Every triangle of a convex solid centred on the origin must face away from
// the centre, and every normal must point out of it.
void expectOutward(const Mesh& m, const char* what) {
    // Without this check an empty mesh would pass, since the loops below would have nothing to
    // test. A failed ASSERT leaves only this helper, so the caller goes on to its next shape.
    ASSERT_GT(m.triangleCount(), 0u) << what;
    const auto& v = m.vertices();
    const auto& idx = m.indices();
    for (std::size_t i = 0; i < idx.size(); i += 3) {
        const glm::vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        // The direction of the cross product follows the winding and its length is twice the
        // triangle's area, so a swapped pair of indices turns it round.
        const glm::vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-6f) continue;  // the zero-area slivers at a sphere's poles
        // The origin lies inside the solid, so the centroid itself serves as the outward
        // direction. For a shape that is off-centre or hollowed this test would not hold.
        const glm::vec3 centroid = (a + b + c) / 3.0f;
        ASSERT_GT(glm::dot(n, centroid), 0.0f) << what << ": triangle " << i / 3 << " faces inward";
    }
    // The normal is measured against the vertex's own position: a box corner at (1, 2, 3) with
    // normal (1, 0, 0) gives 1. The small negative limit lets rounding through where the two are
    // nearly perpendicular.
    for (const Vertex& x : v)
        ASSERT_GE(glm::dot(x.normal, x.position), -1e-5f) << what << ": a normal points inward";
}

}  // namespace

TEST(Meshes, PrimitivesAreOutwardFacingWithTheirSizeAndColour) {
    const glm::vec4 red{1, 0, 0, 1};
    struct Case {
        const char* what;
        MeshPtr mesh;
        glm::vec3 extents;
    };
    // The last column holds half sizes: the box of {2, 4, 6} reaches {1, 2, 3}, and the capsule's
    // height of 3 includes its round ends, giving 1.5.
    const Case cases[] = {
        {"box", meshes::box({2, 4, 6}, red), {1, 2, 3}},
        {"sphere", meshes::sphere(1.5f, 12, 8, red), {1.5f, 1.5f, 1.5f}},
        {"capsule", meshes::capsule(0.5f, 3.0f, 12, 3, red), {0.5f, 1.5f, 0.5f}},
        {"cylinder", meshes::cylinder(1.0f, 2.0f, 10, red), {1, 1, 1}},
        {"cone", meshes::cone(1.0f, 2.0f, 10, red), {1, 1, 1}},
        {"low-poly sphere", meshes::flatShaded(*meshes::sphere(1.0f, 6, 4, red)), {1, 1, 1}},
    };
    for (const Case& c : cases) {
        expectOutward(*c.mesh, c.what);
        const Bounds& b = c.mesh->bounds();
        for (int axis = 0; axis < 3; ++axis) {
            // Rings of few segments may not reach the full radius on every axis.
            EXPECT_LE(b.extents()[axis], c.extents[axis] + 1e-4f) << c.what;
            // A ring of six segments, the coarsest here, reaches at least cos 30° = 0.866 of its
            // radius along an axis, just above this limit.
            EXPECT_GE(b.extents()[axis], c.extents[axis] * 0.85f) << c.what;
        }
        for (const Vertex& v : c.mesh->vertices()) ASSERT_EQ(v.color, red) << c.what;
    }
    // The plane faces up: its triangles wind like the top of a box.
    const MeshPtr p = meshes::plane({4, 2}, 3);
    // Three cells a side make 9 squares of two triangles each.
    EXPECT_EQ(p->triangleCount(), 18u);
    for (std::size_t i = 0; i < p->indices().size(); i += 3) {
        const auto& v = p->vertices();
        const glm::vec3 a = v[p->indices()[i]].position, b = v[p->indices()[i + 1]].position,
                        c = v[p->indices()[i + 2]].position;
        ASSERT_GT(glm::cross(b - a, c - a).y, 0.0f);
    }
}

TEST(Meshes, MergePlacesTintsAndGroupsParts) {
    const MeshPtr cube = meshes::box(glm::vec3(1.0f), {1, 1, 1, 1});
    const glm::mat4 up = glm::translate(glm::mat4(1.0f), {0, 5, 0});
    // A negative scale on one axis reverses the winding of the triangles it moves, so merging has
    // to turn their index order back.
    const glm::mat4 mirrored = glm::scale(glm::mat4(1.0f), {-1, 1, 1});
    // The last value of each part picks its sub-mesh. Group 1 comes first and is split around
    // group 0, so the indices have to be gathered by group, not copied in the order of the parts.
    const MeshPart parts[] = {
        {cube, glm::mat4(1.0f), {1, 0, 0, 1}, 1},
        {nullptr, glm::mat4(1.0f), {1, 1, 1, 1}, 0},  // skipped
        {cube, up, {0, 1, 0, 1}, 0},
        {cube, mirrored, {0, 0, 1, 1}, 1},
    };
    const MeshPtr m = meshes::merge(parts);
    ASSERT_EQ(m->vertices().size(), 3 * cube->vertices().size());
    ASSERT_EQ(m->subMeshes().size(), 2u);
    EXPECT_EQ(m->subMeshes()[0].indexCount, cube->indices().size());
    EXPECT_EQ(m->subMeshes()[1].indexCount, 2 * cube->indices().size());
    EXPECT_NEAR(m->bounds().max.y, 5.5f, 1e-5f);
    // Sub-mesh 0 holds the raised green cube only.
    const SubMesh& s0 = m->subMeshes()[0];
    // The raised cube spans y 4.5 to 5.5 and the others end at 0.5, so the height alone tells them
    // apart. White times the green tint gives exactly green.
    for (std::uint32_t i = s0.firstIndex; i < s0.firstIndex + s0.indexCount; ++i) {
        const Vertex& v = m->vertices()[m->indices()[i]];
        ASSERT_EQ(v.color, glm::vec4(0, 1, 0, 1));
        ASSERT_GT(v.position.y, 4.0f);
    }
    // The mirrored cube still faces outward.
    const SubMesh& s1 = m->subMeshes()[1];
    // Both cubes of this group stay centred on the origin, so the centroid again gives the outward
    // direction, for the plain cube as well as the mirrored one.
    for (std::uint32_t i = s1.firstIndex; i < s1.firstIndex + s1.indexCount; i += 3) {
        const auto& v = m->vertices();
        const glm::vec3 a = v[m->indices()[i]].position, b = v[m->indices()[i + 1]].position,
                        c = v[m->indices()[i + 2]].position;
        ASSERT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f), 0.0f);
    }
}

TEST(Meshes, IndicesPastTheVerticesAreDroppedAndReported) {
    log::LogCapture capture;
    std::vector<Vertex> v(3);
    v[1].position = {1, 0, 0};
    v[2].position = {0, 0, 1};
    // With three vertices the valid indices are 0 to 2, so the 7 costs its whole triangle. The
    // trailing pair goes too, but the count in the message stays at 1.
    const Mesh m(v, {0, 1, 2, 0, 1, 7, 2, 1});  // a triangle, a bad one, a stray pair
    EXPECT_EQ(m.indices(), (std::vector<std::uint32_t>{0, 1, 2}));
    ASSERT_EQ(m.subMeshes().size(), 1u);
    EXPECT_EQ(m.subMeshes()[0].indexCount, 3u);
    EXPECT_TRUE(capture.contains("dropped 1 triangles"));
    // Both meshes end up with the same vertices and indices, so the serial marks the object and
    // not its content.
    EXPECT_NE(m.serial(), Mesh(v, {0, 1, 2}).serial());
}

TEST(Meshes, CacheBuildsEachKeyOnce) {
    // The cache is shared by the whole process, so it is emptied before the count starts and again
    // at the end.
    MeshCache::clear();
    int builds = 0;
    auto build = [&] {
        ++builds;
        return meshes::box();
    };
    const MeshPtr a = MeshCache::get("rock", build);
    const MeshPtr b = MeshCache::get("rock", build);
    EXPECT_EQ(a, b);
    EXPECT_EQ(builds, 1);
    log::LogCapture capture;
    // A builder that yields null leaves no entry behind, so the key does not count as cached.
    EXPECT_EQ(MeshCache::get("nothing", [] { return MeshPtr{}; }), nullptr);
    EXPECT_FALSE(MeshCache::contains("nothing"));
    EXPECT_TRUE(capture.contains("made no mesh"));
    MeshCache::clear();
    EXPECT_FALSE(MeshCache::contains("rock"));
}
