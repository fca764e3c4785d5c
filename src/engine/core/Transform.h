#pragma once
// Transform: local position, rotation (quaternion) and scale, a parent and
// ordered children. World values are derived from the parent chain.
//
// Axes: +x right, +y up, +z forward. Euler angles are degrees applied z, then x,
// then y (yaw last), and read back in [0, 360).
#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>
#include <vector>

namespace eng {

class Transform final : public Component {
public:
    // Local values, relative to the parent.
    [[nodiscard]] glm::vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(const glm::vec3& p);
    [[nodiscard]] glm::quat localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& q);
    [[nodiscard]] glm::vec3 localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& s);
    [[nodiscard]] glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    // World values.
    [[nodiscard]] glm::vec3 position() const;
    void setPosition(const glm::vec3& p);
    [[nodiscard]] glm::quat rotation() const;
    void setRotation(const glm::quat& q);
    [[nodiscard]] glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    // World scale, ignoring any shear from rotated parents.
    [[nodiscard]] glm::vec3 lossyScale() const;

    [[nodiscard]] glm::vec3 forward() const;
    [[nodiscard]] glm::vec3 right() const;
    [[nodiscard]] glm::vec3 up() const;

    [[nodiscard]] const glm::mat4& localToWorld() const;
    [[nodiscard]] glm::mat4 worldToLocal() const;
    [[nodiscard]] glm::vec3 transformPoint(const glm::vec3& local) const;
    [[nodiscard]] glm::vec3 transformDirection(const glm::vec3& local) const;
    [[nodiscard]] glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    [[nodiscard]] glm::vec3 inverseTransformDirection(const glm::vec3& world) const;

    // Moves by `delta`, in world space or in this transform's own axes.
    void translate(const glm::vec3& delta, bool worldSpace = false);
    // Turns by Euler degrees about the local axes (or the world axes).
    void rotate(const glm::vec3& degrees, bool worldSpace = false);
    // Turns so that forward points at `target`, with `worldUp` as up.
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    // Hierarchy. Reparenting keeps the world pose unless `worldPositionStays` is false;
    // the scene's systems hear of each change of parent (SceneSystem::onParentChanged).
    [[nodiscard]] Transform* parent() const { return parent_; }
    void setParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] std::size_t childCount() const { return children_.size(); }
    [[nodiscard]] Transform& child(std::size_t i) const { return *children_[i]; }
    [[nodiscard]] const std::vector<Transform*>& children() const { return children_; }
    [[nodiscard]] std::size_t siblingIndex() const;
    // A descendant by path of names ("Body/Chest"); each step is a direct child.
    [[nodiscard]] Transform* find(std::string_view path) const;
    // The first descendant at any depth with this name (depth-first, in order).
    [[nodiscard]] Transform* findDeep(std::string_view name) const;
    [[nodiscard]] Transform& root();
    [[nodiscard]] bool isChildOf(const Transform& ancestor) const;

private:
    friend class GameObject;
    friend class Scene;
    void markDirty();
    // Works out the world matrix and rotation again if a local value here or
    // above changed since they were last worked out.
    void refresh() const;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // World values below are derived from the local values up the chain. A
    // dirty transform's descendants are all dirty too, so a clean one can trust
    // its parent's. The flag sits by the links that marking walks.
    mutable bool dirty_ = true;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// Degrees (z, then x, then y) to a rotation, and back in [0, 360).
[[nodiscard]] glm::quat quatFromEuler(const glm::vec3& degrees);
[[nodiscard]] glm::vec3 eulerFromQuat(const glm::quat& q);
// An angle in degrees mapped into [0, 360).
[[nodiscard]] float wrapDegrees(float degrees);

}  // namespace eng
