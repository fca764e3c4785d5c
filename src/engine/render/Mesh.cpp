/*
 * Generates triangle meshes (primitives, flat-shaded copies, merged parts) and keeps shared ones
 * by key. The primitive functions collect vertices and triangles in a Builder, wound
 * counter-clockwise as seen from outside, while flatShaded and merge fill their own lists from
 * existing meshes. Both routes end in the Mesh constructor, which drops bad triangles, renumbers
 * the sub-mesh ranges and computes the bounds, so later code can index a mesh without checking.
 * The results are shared and const; the cache and the serial counter are the state that outlives a
 * call, and neither takes a lock.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Gives each constructor call its own number, starting at 1. The counter is a plain static, so
// meshes must not be constructed on two threads at once.
std::uint64_t nextSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Collects vertices and triangles for the primitive builders.
struct Builder {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    glm::vec4 color{1.0f};

    std::uint32_t vertex(const glm::vec3& p, const glm::vec3& n) {
        vertices.push_back({p, n, color});
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices.insert(indices.end(), {a, b, c});
    }
    // a, b, c, d counter-clockwise when looking against the outward normal.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        // Both halves share the a-c diagonal and keep the winding: corners 0, 1, 2, 3 become 0 1 2
        // and 0 2 3.
        triangle(a, b, c);
        triangle(a, c, d);
    }
    MeshPtr build() { return std::make_shared<const Mesh>(std::move(vertices), std::move(indices)); }
};

// A ring of `segments` + 1 vertices (the seam is doubled so that normals can differ)
// at height y with radius r; `normalOf(angle)` gives each vertex's normal.
template <class NormalOf>
std::uint32_t ring(Builder& b, int segments, float y, float r, NormalOf normalOf) {
    const auto first = static_cast<std::uint32_t>(b.vertices.size());
    for (int i = 0; i <= segments; ++i) {
        // Angle 0 lies on +z and a quarter turn on +x. With 4 segments the vertices stand at 0,
        // 90, 180, 270 and 360 degrees, the last on top of the first, so callers reach i + 1
        // without wrapping.
        const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        b.vertex({r * std::sin(a), y, r * std::cos(a)}, normalOf(a));
    }
    return first;
}

// Side quads between two rings made by ring(); `lower` below `upper`.
void joinRings(Builder& b, std::uint32_t lower, std::uint32_t upper, int segments) {
    // Both rings must have been made with this same segment count, since vertex i of one is paired
    // with vertex i of the other.
    for (int i = 0; i < segments; ++i) {
        const auto u = static_cast<std::uint32_t>(i);
        // Angles grow from +z toward +x: (lower i+1 - lower i) x (upper i - lower i)
        // points away from the axis.
        b.quad(lower + u, lower + u + 1, upper + u + 1, upper + u);
    }
}

// A flat disc at height y facing up (+y) or down.
void disc(Builder& b, int segments, float y, float r, bool facingUp) {
    const glm::vec3 n{0.0f, facingUp ? 1.0f : -1.0f, 0.0f};
    const std::uint32_t centre = b.vertex({0.0f, y, 0.0f}, n);
    // The disc makes its own rim vertices rather than reusing a side's ring, so its flat normal
    // leaves a hard edge there.
    const std::uint32_t first = ring(b, segments, y, r, [&](float) { return n; });
    for (int i = 0; i < segments; ++i) {
        const auto u = static_cast<std::uint32_t>(i);
        if (facingUp)
            b.triangle(centre, first + u, first + u + 1);
        else
            b.triangle(centre, first + u + 1, first + u);
    }
}

glm::vec3 radial(float angle) { return {std::sin(angle), 0.0f, std::cos(angle)}; }

}  // namespace

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices, std::vector<SubMesh> subMeshes)
    : vertices_(std::move(vertices)), indices_(std::move(indices)), subMeshes_(std::move(subMeshes)),
      serial_(nextSerial()) {
    // Whole triangles only, and only ones whose corners exist.
    std::vector<std::uint32_t> kept;
    kept.reserve(indices_.size());
    std::size_t dropped = 0;
    // Without sub-meshes the whole index list counts as one range, so a mesh has at least one
    // sub-mesh, even if it is empty.
    std::vector<SubMesh> ranges = subMeshes_.empty()
                                      ? std::vector<SubMesh>{{0, static_cast<std::uint32_t>(indices_.size())}}
                                      : subMeshes_;
    std::vector<SubMesh> keptRanges;
    for (const SubMesh& r : ranges) {
        // A range that runs past the index list is cut at its end.
        const std::size_t end = std::min<std::size_t>(indices_.size(), std::size_t{r.firstIndex} + r.indexCount);
        // Ranges are renumbered because dropped triangles shift what follows: {0, 6} and {6, 3}
        // with one bad triangle in the first become {0, 3} and {3, 3}. A range left with nothing
        // is still kept, so the sub-mesh numbers, and the materials matched to them, do not move.
        SubMesh out{static_cast<std::uint32_t>(kept.size()), 0};
        // One or two indices left over at the end of a range are skipped without being counted as
        // dropped.
        for (std::size_t i = r.firstIndex; i + 3 <= end; i += 3) {
            const std::uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
            if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) {
                ++dropped;
                continue;
            }
            kept.insert(kept.end(), {a, b, c});
        }
        out.indexCount = static_cast<std::uint32_t>(kept.size()) - out.firstIndex;
        keptRanges.push_back(out);
    }
    if (dropped > 0)
        log::error("mesh with {} vertices: dropped {} triangles whose indices lie past the vertex list",
                   vertices_.size(), dropped);
    indices_ = std::move(kept);
    subMeshes_ = std::move(keptRanges);

    if (!vertices_.empty()) {
        // Starting from a real vertex keeps the origin out of the box when the mesh lies away from
        // it. Vertices that no kept triangle uses still count.
        bounds_.min = bounds_.max = vertices_.front().position;
        for (const Vertex& v : vertices_) {
            bounds_.min = glm::min(bounds_.min, v.position);
            bounds_.max = glm::max(bounds_.max, v.position);
        }
    }
}

namespace meshes {

MeshPtr box(const glm::vec3& size, const glm::vec4& color) {
    Builder b;
    b.color = color;
    const glm::vec3 h = size * 0.5f;
    // Each face: its normal and two in-plane axes u, v with u x v = normal.
    struct Face {
        glm::vec3 n, u, v;
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Face& f : faces) {
        // Multiplying by h picks the half size along each axis: for size (2, 4, 6) the +x face has
        // its centre at (1, 0, 0), u = (0, 2, 0) and v = (0, 0, 3).
        const glm::vec3 c = f.n * h;
        const glm::vec3 u = f.u * h, v = f.v * h;
        // Going round by -u-v, +u-v, +u+v, -u+v is counter-clockwise from outside because u x v is
        // the normal. Faces share no corners, 24 vertices in all, so each stays flat.
        const std::uint32_t a = b.vertex(c - u - v, f.n);
        const std::uint32_t p = b.vertex(c + u - v, f.n);
        const std::uint32_t q = b.vertex(c + u + v, f.n);
        const std::uint32_t d = b.vertex(c - u + v, f.n);
        b.quad(a, p, q, d);
    }
    return b.build();
}

MeshPtr sphere(float radius, int segments, int rings, const glm::vec4& color) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Builder b;
    b.color = color;
    std::uint32_t previous = 0;
    for (int r = 0; r <= rings; ++r) {
        // From the south pole (r = 0) to the north pole (r = rings).
        const float phi = std::numbers::pi_v<float> * (static_cast<float>(r) / static_cast<float>(rings) - 0.5f);
        // The poles get exact values, as the cosine of a rounded quarter turn is not quite 0 and
        // would leave a tiny open ring.
        const bool pole = r == 0 || r == rings;
        const float y = pole ? (r == 0 ? -1.0f : 1.0f) : std::sin(phi), rr = pole ? 0.0f : std::cos(phi);
        const std::uint32_t current = ring(b, segments, radius * y, radius * rr, [&](float a) {
            return glm::vec3(rr * std::sin(a), y, rr * std::cos(a));
        });
        // At a pole one ring has shrunk to a point, so one triangle of each quad there has no
        // area.
        if (r > 0) joinRings(b, previous, current, segments);
        previous = current;
    }
    return b.build();
}

MeshPtr capsule(float radius, float height, int segments, int capRings, const glm::vec4& color) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    // The height includes both caps: height 2 with radius 0.5 leaves a straight part of 1, so half
    // is 0.5. A height below twice the radius gives a plain sphere.
    const float half = std::max(height * 0.5f - radius, 0.0f);  // half the straight part
    Builder b;
    b.color = color;
    std::uint32_t previous = 0;
    bool first = true;
    auto addRing = [&](float phi, float centreY) {
        const float y = std::sin(phi), rr = std::cos(phi);
        const std::uint32_t current = ring(b, segments, centreY + radius * y, radius * rr, [&](float a) {
            return glm::vec3(rr * std::sin(a), y, rr * std::cos(a));
        });
        if (!first) joinRings(b, previous, current, segments);
        previous = current;
        first = false;
    };
    const float quarter = std::numbers::pi_v<float> * 0.5f;
    // The lower cap ends and the upper cap begins with a ring at full radius, one at -half and one
    // at +half. Joining those two makes the straight side, so the loops must run in this order.
    for (int r = 0; r <= capRings; ++r)
        addRing(-quarter + quarter * static_cast<float>(r) / static_cast<float>(capRings), -half);
    for (int r = 0; r <= capRings; ++r)
        addRing(quarter * static_cast<float>(r) / static_cast<float>(capRings), half);
    return b.build();
}

MeshPtr cylinder(float radius, float height, int segments, const glm::vec4& color) {
    segments = std::max(segments, 3);
    Builder b;
    b.color = color;
    const float h = height * 0.5f;
    const std::uint32_t lower = ring(b, segments, -h, radius, radial);
    const std::uint32_t upper = ring(b, segments, h, radius, radial);
    joinRings(b, lower, upper, segments);
    disc(b, segments, h, radius, true);
    disc(b, segments, -h, radius, false);
    return b.build();
}

MeshPtr cone(float radius, float height, int segments, const glm::vec4& color) {
    segments = std::max(segments, 3);
    Builder b;
    b.color = color;
    const float h = height * 0.5f;
    // The side normal leans up by the slope of the cone.
    const float slope = radius / std::max(height, 1e-6f);
    auto sideNormal = [&](float a) { return glm::normalize(glm::vec3(std::sin(a), slope, std::cos(a))); };
    const std::uint32_t base = ring(b, segments, -h, radius, sideNormal);
    // One tip vertex per segment, each with the normal of the middle of its segment.
    for (int i = 0; i < segments; ++i) {
        const float a = kTau * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
        const std::uint32_t tip = b.vertex({0.0f, h, 0.0f}, sideNormal(a));
        const auto u = static_cast<std::uint32_t>(i);
        b.triangle(base + u, base + u + 1, tip);
    }
    disc(b, segments, -h, radius, false);
    return b.build();
}

MeshPtr plane(const glm::vec2& size, int divisions, const glm::vec4& color) {
    divisions = std::max(divisions, 1);
    Builder b;
    b.color = color;
    const glm::vec3 n{0.0f, 1.0f, 0.0f};
    const int row = divisions + 1;
    for (int z = 0; z <= divisions; ++z)
        for (int x = 0; x <= divisions; ++x) {
            const float fx = static_cast<float>(x) / static_cast<float>(divisions) - 0.5f;
            const float fz = static_cast<float>(z) / static_cast<float>(divisions) - 0.5f;
            b.vertex({fx * size.x, 0.0f, fz * size.y}, n);
        }
    for (int z = 0; z < divisions; ++z)
        for (int x = 0; x < divisions; ++x) {
            // Vertices are stored row by row along x. With 2 divisions a row holds 3, so the cell
            // at x = 1, z = 1 starts at vertex 4 and its quad is 4, 7, 8, 5.
            const auto i = static_cast<std::uint32_t>(z * row + x);
            const auto r = static_cast<std::uint32_t>(row);
            // Seen from above, +z then +x turns clockwise, so go x first.
            b.quad(i, i + r, i + r + 1, i + 1);
        }
    return b.build();
}

// Gives every triangle three vertices of its own, so that no normal is shared across an edge. The
// indices need no check, as the source's constructor removed the bad ones.
MeshPtr flatShaded(const Mesh& mesh) {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> subMeshes;
    vertices.reserve(mesh.indices().size());
    indices.reserve(mesh.indices().size());
    for (const SubMesh& s : mesh.subMeshes()) {
        SubMesh out{static_cast<std::uint32_t>(indices.size()), 0};
        for (std::uint32_t i = s.firstIndex; i + 3 <= s.firstIndex + s.indexCount; i += 3) {
            Vertex a = mesh.vertices()[mesh.indices()[i]];
            Vertex b = mesh.vertices()[mesh.indices()[i + 1]];
            Vertex c = mesh.vertices()[mesh.indices()[i + 2]];
            const glm::vec3 cross = glm::cross(b.position - a.position, c.position - a.position);
            const float len = glm::length(cross);
            // A sliver (the quads that meet at a sphere's pole) has no face to shade
            // and its cross product only carries rounding noise.
            const float edge2 = std::max(glm::dot(b.position - a.position, b.position - a.position),
                                         glm::dot(c.position - a.position, c.position - a.position));
            // The cross product grows with the square of the edges, so comparing it with edge2
            // works at any scale. A triangle shrunk to a point gives 0 <= 0 and is skipped before
            // the division.
            if (len <= 1e-5f * edge2) continue;
            a.normal = b.normal = c.normal = cross / len;
            for (const Vertex& v : {a, b, c}) {
                indices.push_back(static_cast<std::uint32_t>(vertices.size()));
                vertices.push_back(v);
            }
        }
        out.indexCount = static_cast<std::uint32_t>(indices.size()) - out.firstIndex;
        subMeshes.push_back(out);
    }
    return std::make_shared<const Mesh>(std::move(vertices), std::move(indices), std::move(subMeshes));
}

MeshPtr merge(std::span<const MeshPart> parts) {
    // The highest target decides the count: parts aimed at 0 and 2 make three groups, the middle
    // one empty. Parts without a mesh are ignored here and below.
    std::uint32_t subMeshCount = 0;
    for (const MeshPart& p : parts)
        if (p.mesh) subMeshCount = std::max(subMeshCount, p.subMesh + 1);
    // Triangles are grouped by target sub-mesh, keeping the part order within each.
    std::vector<std::vector<std::uint32_t>> groups(subMeshCount);
    std::vector<Vertex> vertices;
    for (const MeshPart& p : parts) {
        if (!p.mesh) continue;
        const auto base = static_cast<std::uint32_t>(vertices.size());
        // The inverse transpose keeps normals at right angles to the surface under uneven scaling:
        // stretching x by 2 turns (1, 1, 0) into (0.5, 1, 0) before it is normalised.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(p.transform)));
        // A mirroring transform turns the faces inside out; swapping two corners restores them.
        const bool mirrored = glm::determinant(glm::mat3(p.transform)) < 0.0f;
        for (const Vertex& v : p.mesh->vertices()) {
            Vertex out = v;
            out.position = glm::vec3(p.transform * glm::vec4(v.position, 1.0f));
            const glm::vec3 n = normalMatrix * v.normal;
            // A zero-length result cannot be normalised, so the source normal stays.
            out.normal = glm::dot(n, n) > 0.0f ? glm::normalize(n) : v.normal;
            out.color = v.color * p.color;
            vertices.push_back(out);
        }
        auto& group = groups[p.subMesh];
        const auto& idx = p.mesh->indices();
        // The part's own sub-mesh ranges are not consulted; all its triangles go to the one target
        // group. Adding base moves its indices past the vertices of earlier parts, so index 2
        // after 8 vertices becomes 10.
        for (std::size_t i = 0; i + 3 <= idx.size(); i += 3) {
            if (mirrored)
                group.insert(group.end(), {base + idx[i], base + idx[i + 2], base + idx[i + 1]});
            else
                group.insert(group.end(), {base + idx[i], base + idx[i + 1], base + idx[i + 2]});
        }
    }
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> subMeshes;
    for (auto& g : groups) {
        // Groups of 6, 0 and 3 indices become the ranges {0, 6}, {6, 0} and {6, 3}.
        subMeshes.push_back({static_cast<std::uint32_t>(indices.size()), static_cast<std::uint32_t>(g.size())});
        indices.insert(indices.end(), g.begin(), g.end());
    }
    return std::make_shared<const Mesh>(std::move(vertices), std::move(indices), std::move(subMeshes));
}

}  // namespace meshes

namespace {
// A static inside the function is made on first use, so the cache also works when called during
// another file's static initialisation.
std::unordered_map<std::string, MeshPtr>& cache() {
    static std::unordered_map<std::string, MeshPtr> c;
    return c;
}
}  // namespace

// The builder runs only when the key is absent, so a different builder under a known key has no
// effect. A failed build is not stored, and the next call tries again.
MeshPtr MeshCache::get(const std::string& key, const std::function<MeshPtr()>& build) {
    auto& c = cache();
    if (auto it = c.find(key); it != c.end()) return it->second;
    MeshPtr mesh = build ? build() : nullptr;
    if (!mesh) {
        log::error("mesh cache: the builder of '{}' made no mesh", key);
        return nullptr;
    }
    c.emplace(key, mesh);
    return mesh;
}

bool MeshCache::contains(const std::string& key) { return cache().count(key) > 0; }

// Drops only the cache's own references: meshes still held elsewhere live on, and the next get for
// a key builds anew.
void MeshCache::clear() { cache().clear(); }

}  // namespace eng
