#pragma once
// Exact geometry of the three collider shapes in world space (detail::WorldShape,
// which each collider keeps), for the queries (rays and sphere overlaps) and the
// trigger tests: a surface at exactly a query's limit is decided by plain
// arithmetic here, not by the iterative solvers of the simulation.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"

namespace eng::detail {

// Fills the bounds of `s` from its other members.
void computeBounds(WorldShape& s);

// Distance from `p` to the shape's surface; 0 when `p` is inside or on it.
[[nodiscard]] float distanceTo(const WorldShape& s, const glm::vec3& p);

// The first point where a ray from `origin` along the unit `dir` enters the shape
// at a distance t with 0 <= t < maxDistance. A ray that starts inside the shape
// does not hit it. On a hit, fills t and the outward unit normal there.
[[nodiscard]] bool raycast(const WorldShape& s, const glm::vec3& origin, const glm::vec3& dir,
                           float maxDistance, float& t, glm::vec3& normal);

// The first fraction (0..1) of the motion from `from` to `to` at which a sphere
// of radius `r` touches the shape; 0 when it touches it already at `from`.
[[nodiscard]] bool sweepSphere(const WorldShape& s, const glm::vec3& from, const glm::vec3& to, float r,
                               float& fraction);

// Whether two shapes overlap or touch. Box against box is not handled here
// (`handled` is set false); every other pair is decided exactly.
[[nodiscard]] bool overlaps(const WorldShape& a, const WorldShape& b, bool& handled);

}  // namespace eng::detail
