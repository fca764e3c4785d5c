#pragma once
// Meshes built in code: low-poly primitives with normals and vertex colours,
// and merging several of them (each with its own transform and colour) into
// one mesh, so that a tree, a rock or a character part draws in one call.
//
// A Mesh is immutable once built and shared as MeshPtr; renderers upload it
// once, keyed by its serial. Primitives are centred on the origin, y up, and
// their triangles (a, b, c) wind so that (b - a) x (c - a) points out of the
// surface. Sizes are world units.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{1.0f};  // multiplied with the material colour
};

// A range of the index list drawn with one material (material i draws sub-mesh i).
struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    [[nodiscard]] glm::vec3 center() const { return (min + max) * 0.5f; }
    [[nodiscard]] glm::vec3 extents() const { return (max - min) * 0.5f; }
};

class Mesh {
public:
    // Takes triangles (three indices each). An empty sub-mesh list makes one
    // sub-mesh of every index. Indices past the vertex list are a fault: they
    // are dropped with a log line, never drawn.
    Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices,
         std::vector<SubMesh> subMeshes = {});

    [[nodiscard]] const std::vector<Vertex>& vertices() const { return vertices_; }
    [[nodiscard]] const std::vector<std::uint32_t>& indices() const { return indices_; }
    [[nodiscard]] const std::vector<SubMesh>& subMeshes() const { return subMeshes_; }
    [[nodiscard]] const Bounds& bounds() const { return bounds_; }
    [[nodiscard]] std::size_t triangleCount() const { return indices_.size() / 3; }
    // Unique for the run and never reused: the key of the renderers' upload cache.
    [[nodiscard]] std::uint64_t serial() const { return serial_; }

private:
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<SubMesh> subMeshes_;
    Bounds bounds_;
    std::uint64_t serial_;
};

using MeshPtr = std::shared_ptr<const Mesh>;

// One piece of a merged mesh: `mesh` placed by `transform`, its vertex colours
// multiplied by `color`, its triangles added to sub-mesh `subMesh` of the result.
struct MeshPart {
    MeshPtr mesh;
    glm::mat4 transform{1.0f};
    glm::vec4 color{1.0f};
    std::uint32_t subMesh = 0;
};

namespace meshes {

// A box of `size` (full edge lengths), one flat normal per face.
[[nodiscard]] MeshPtr box(const glm::vec3& size = glm::vec3(1.0f), const glm::vec4& color = glm::vec4(1.0f));
// A UV sphere with smooth normals; `segments` around y (>= 3), `rings` from pole to pole (>= 2).
[[nodiscard]] MeshPtr sphere(float radius = 0.5f, int segments = 16, int rings = 10,
                             const glm::vec4& color = glm::vec4(1.0f));
// A capsule along y: `height` from end to end, caps included (at least 2 x radius).
[[nodiscard]] MeshPtr capsule(float radius = 0.5f, float height = 2.0f, int segments = 16, int capRings = 4,
                              const glm::vec4& color = glm::vec4(1.0f));
// A cylinder along y with flat caps, smooth sides.
[[nodiscard]] MeshPtr cylinder(float radius = 0.5f, float height = 1.0f, int segments = 16,
                               const glm::vec4& color = glm::vec4(1.0f));
// A cone along y: base disc at -height/2, tip at +height/2.
[[nodiscard]] MeshPtr cone(float radius = 0.5f, float height = 1.0f, int segments = 16,
                           const glm::vec4& color = glm::vec4(1.0f));
// A plane in x-z facing +y, `size` (x, z), split into `divisions` x `divisions` quads.
[[nodiscard]] MeshPtr plane(const glm::vec2& size = glm::vec2(10.0f), int divisions = 1,
                            const glm::vec4& color = glm::vec4(1.0f));

// The same triangles with every face given its own flat normal: the faceted low-poly look.
[[nodiscard]] MeshPtr flatShaded(const Mesh& mesh);
// One mesh of all parts, in order. Parts with an empty mesh are skipped.
[[nodiscard]] MeshPtr merge(std::span<const MeshPart> parts);

}  // namespace meshes

// Meshes shared by key ("tree_pine", "rock_2"): built once by `build` on first
// use, then returned as they are. Main thread only, like the rest of the runtime.
class MeshCache {
public:
    [[nodiscard]] static MeshPtr get(const std::string& key, const std::function<MeshPtr()>& build);
    [[nodiscard]] static bool contains(const std::string& key);
    // Drops every cached mesh (renderers still holding one keep it alive).
    static void clear();
};

}  // namespace eng
