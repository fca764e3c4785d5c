/*
 * Puts meshes, colliders, bodies and joints on game objects through short calls, so that content
 * can be assembled in code. Mesh parts are placed and coloured by `part`, merged and shaded flat
 * by `faceted`, and drawn once `addMesh` gives the result a renderer. The collider and body
 * helpers add one component to the object they are given and set it up at once. `addJoint` looks
 * up the parent's body, so that body is added before the joint.
 */
#include "game/content/Build.h"

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"

namespace game::content {

// Masks out one byte per channel and divides by 255; bits above the lowest 24 are ignored.
// 0xff5a1f gives 255, 90 and 31, so about (1.0, 0.35, 0.12).
glm::vec4 rgb(unsigned hex) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, 1.0f};
}

eng::GameObject& child(eng::GameObject& parent, std::string name, const glm::vec3& localPosition,
                       const glm::vec3& localEuler) {
    // The parent is passed at creation, so the position and rotation set next are relative to it.
    eng::GameObject& go = parent.scene().createObject(std::move(name), &parent.transform());
    go.transform().setLocalPosition(localPosition);
    go.transform().setLocalEulerAngles(localEuler);
    return go;
}

eng::MeshRenderer& addMesh(eng::GameObject& go, eng::MeshPtr mesh, const glm::vec4& tint) {
    return go.addComponent<eng::MeshRenderer>(std::move(mesh), eng::Material(tint));
}

eng::MeshPart part(eng::MeshPtr mesh, const glm::vec3& position, const glm::vec4& color, const glm::vec3& euler,
                   const glm::vec3& scale) {
    // Scaling acts on the mesh first, then the turn, then the move: the scale follows the mesh's
    // own axes and `position` stays unscaled.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(eng::quatFromEuler(euler));
    m = glm::scale(m, scale);
    return eng::MeshPart{.mesh = std::move(mesh), .transform = m, .color = color};
}

eng::MeshPtr faceted(std::initializer_list<eng::MeshPart> parts) {
    const std::vector<eng::MeshPart> list(parts);
    return eng::meshes::flatShaded(*eng::meshes::merge(list));
}

void addBox(eng::GameObject& go, const glm::vec3& size, const glm::vec3& center, bool trigger) {
    auto& c = go.addComponent<eng::BoxCollider>();
    c.setSize(size);
    c.setCenter(center);
    c.setTrigger(trigger);
}

void addSphere(eng::GameObject& go, float radius, const glm::vec3& center, bool trigger) {
    auto& c = go.addComponent<eng::SphereCollider>();
    c.setRadius(radius);
    c.setCenter(center);
    c.setTrigger(trigger);
}

void addCapsule(eng::GameObject& go, float radius, float height, const glm::vec3& center, bool trigger) {
    auto& c = go.addComponent<eng::CapsuleCollider>();
    c.setRadius(radius);
    c.setHeight(height);
    c.setCenter(center);
    c.setTrigger(trigger);
}

eng::RigidBody& addKinematicBody(eng::GameObject& go) {
    auto& body = go.addComponent<eng::RigidBody>();
    body.setKinematic(true);
    body.setUseGravity(false);
    return body;
}

eng::RigidBody& addDynamicBody(eng::GameObject& go, float mass) {
    auto& body = go.addComponent<eng::RigidBody>();
    body.setMass(mass);
    return body;
}

void addJoint(eng::GameObject& parentBody, eng::GameObject& child, float swingDegrees) {
    auto& joint = child.addComponent<eng::ConeTwistJoint>();
    joint.setConnectedBody(parentBody.getComponent<eng::RigidBody>());
    // The third limit is half the swing: 40 degrees gives limits of 40, 40 and 20.
    joint.setLimits(swingDegrees, swingDegrees, swingDegrees * 0.5f);
}

}  // namespace game::content
