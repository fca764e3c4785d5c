#pragma once
// Small helpers for building content in code: child objects, coloured
// low-poly meshes, colliders and bodies.
#include <initializer_list>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"

namespace eng {
class MeshRenderer;
class RigidBody;
}  // namespace eng

namespace game::content {

// An RGB colour from 0xRRGGBB, opaque.
[[nodiscard]] glm::vec4 rgb(unsigned hex);

// A child of `parent` at a local position and Euler rotation (degrees).
eng::GameObject& child(eng::GameObject& parent, std::string name, const glm::vec3& localPosition = {},
                       const glm::vec3& localEuler = {});

// A mesh renderer drawing `mesh` with a plain material.
eng::MeshRenderer& addMesh(eng::GameObject& go, eng::MeshPtr mesh, const glm::vec4& tint = glm::vec4(1.0f));

// A part of a merged mesh: `mesh` at `position`, turned by `euler` degrees, scaled, tinted.
[[nodiscard]] eng::MeshPart part(eng::MeshPtr mesh, const glm::vec3& position, const glm::vec4& color,
                                 const glm::vec3& euler = {}, const glm::vec3& scale = glm::vec3(1.0f));
// One faceted mesh of several parts.
[[nodiscard]] eng::MeshPtr faceted(std::initializer_list<eng::MeshPart> parts);

// Colliders on `go` (sizes in its local units); a trigger reports overlaps only.
void addBox(eng::GameObject& go, const glm::vec3& size, const glm::vec3& center = {}, bool trigger = false);
void addSphere(eng::GameObject& go, float radius, const glm::vec3& center = {}, bool trigger = false);
void addCapsule(eng::GameObject& go, float radius, float height, const glm::vec3& center = {},
                bool trigger = false);
// A body moved by its behaviours (walking enemies, the bomber, laid traps).
eng::RigidBody& addKinematicBody(eng::GameObject& go);
// A body moved by physics.
eng::RigidBody& addDynamicBody(eng::GameObject& go, float mass);
// Joins two dynamic bodies at `child`'s origin, swinging up to `swingDegrees`.
void addJoint(eng::GameObject& parentBody, eng::GameObject& child, float swingDegrees);

}  // namespace game::content
