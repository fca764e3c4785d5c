/*
 * Stores a local pose per transform and derives the world matrix and rotation only when they are
 * read. Local setters write a value and mark the subtree dirty; world reads go through refresh,
 * which first brings the ancestors up to date. World setters convert into the parent's space and
 * then use the local setters. setParent instead writes the local fields directly, marks once, and
 * then tells the scene.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace eng {

namespace {
constexpr glm::vec3 kRight{1, 0, 0};
constexpr glm::vec3 kUp{0, 1, 0};
constexpr glm::vec3 kForward{0, 0, 1};
}  // namespace

float wrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input: -450 gives -90, which becomes 270.
    if (d < 0.0f) d += 360.0f;
    // fmod of a tiny negative number rounds up to exactly 360.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

glm::quat quatFromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // The rightmost factor acts first, so this turns about z, then x, then y. eulerFromQuat
    // inverts exactly this order, so the two must change together.
    return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

// The pitch comes from asin, so angles may come back as a different but equal triple: (100, 0, 0)
// reads as about (80, 180, 180).
glm::vec3 eulerFromQuat(const glm::quat& q) {
    // R = Ry * Rx * Rz; m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // For this order m[2][1] is -sin(x). Rounding can push it just past 1, where asin would give
    // NaN, hence the clamp.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Nearer than about 0.26 degrees to vertical, cos(x) is almost zero and both atan2 calls below
    // would work on rounding noise.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll are one axis; put it all in yaw.
        z = 0.0f;
        // With roll taken as zero the first column is (cos y, 0, -sin y), which gives the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

void Transform::markDirty() {
    // A dirty transform's children are dirty too (setParent marks a new child),
    // so the walk can stop here.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->markDirty();
}

void Transform::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(const glm::quat& q) {
    // The matrix conversion in refresh expects a unit quaternion; any other length would leak into
    // the world matrix as distortion.
    localRotation_ = glm::normalize(q);
    markDirty();
}
void Transform::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    markDirty();
}
glm::vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

void Transform::refresh() const {
    if (!dirty_) return;
    // translate * rotate * scale, written out: the rotation's columns scaled, the
    // position as the last column. The two full products it replaces only add
    // zeros to these values.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    glm::mat4 local{1.0f};
    local[0] = glm::vec4(r[0] * localScale_.x, 0.0f);
    local[1] = glm::vec4(r[1] * localScale_.y, 0.0f);
    local[2] = glm::vec4(r[2] * localScale_.z, 0.0f);
    local[3] = glm::vec4(localPosition_, 1.0f);
    if (parent_) {
        // Recurses up to the first clean ancestor or the root, so the parent's cached values are
        // current before they are used.
        parent_->refresh();
        world_ = parent_->world_ * local;
        // Kept apart from the matrix, whose columns also carry scale.
        worldRotation_ = parent_->worldRotation_ * localRotation_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    // Descendants stay dirty until they are read themselves.
    dirty_ = false;
}

const glm::mat4& Transform::localToWorld() const {
    refresh();
    return world_;
}

// Inverts afresh on each call, and needs a non-zero scale on every axis here and above for an
// inverse to exist.
glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::position() const {
    // A root's world matrix ends in its local position: no need to build it.
    if (!parent_) return localPosition_;
    return glm::vec3(localToWorld()[3]);
}

void Transform::setPosition(const glm::vec3& p) {
    // Under an unrotated parent at x = 10 with scale 2, a world x of 14 is stored as local x 2.
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

glm::quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    refresh();
    return worldRotation_;
}

void Transform::setRotation(const glm::quat& q) {
    // World rotation is parent * local, so the parent's part is removed from the left.
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }
void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(quatFromEuler(degrees)); }

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::forward() const { return rotation() * kForward; }
glm::vec3 Transform::right() const { return rotation() * kRight; }
glm::vec3 Transform::up() const { return rotation() * kUp; }

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}
// Uses rotation alone, so length is kept; transformPoint also applies scale and translation.
glm::vec3 Transform::transformDirection(const glm::vec3& local) const { return rotation() * local; }
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::translate(const glm::vec3& delta, bool worldSpace) {
    // The delta is turned but not scaled, so its length is in world units even under a scaled
    // parent.
    setPosition(position() + (worldSpace ? delta : transformDirection(delta)));
}

void Transform::rotate(const glm::vec3& degrees, bool worldSpace) {
    // Multiplying r on the left turns about the world axes, on the right about the transform's own
    // axes.
    const glm::quat r = quatFromEuler(degrees);
    if (worldSpace)
        setRotation(r * rotation());
    else
        setLocalRotation(localRotation_ * r);
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // An up vector nearly parallel to dir would make the cross product vanish, so +z stands in for
    // it.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = {0, 0, 1};
    // Columns right, up, forward make the rotation that takes +z to dir.
    const glm::vec3 right = glm::normalize(glm::cross(up, dir));
    // Already unit length, as dir and right are perpendicular unit vectors.
    const glm::vec3 trueUp = glm::cross(dir, right);
    setRotation(glm::quat_cast(glm::mat3(right, trueUp, dir)));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A transform cannot become its own descendant.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;
    // Read before the links change, because all three are worked out through the old parent.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        // Erasing in place keeps the order of the remaining siblings; the moved transform goes
        // last among its new ones.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->inverseTransformPoint(worldPos) : worldPos;
        localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * worldRot) : worldRot;
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Divides by the size of the parent's scale and puts its sign back: world 6 under parent
        // -2 gives -3. Where the parent's scale is zero, sign makes the result zero instead of a
        // huge number.
        localScale_ = worldScale / glm::max(glm::abs(ps), glm::vec3(1e-6f)) * glm::sign(ps);
    }
    // Needed even when the local values were kept, since the world pose now hangs on another
    // parent.
    markDirty();
    Scene& scene = gameObject().scene();
    scene.parentChanged(*this);
    // A transform without a parent has nothing above it to switch it off, so it passes true.
    scene.propagateActive(gameObject(), parent_ ? parent_->gameObject().activeInHierarchy() : true);
}

std::size_t Transform::siblingIndex() const {
    // A root also reports 0, the same as a first child.
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->gameObject().name() == step) {
                // The first child with the name wins and there is no backtracking: with two
                // children named "Body", only the first is searched for "Chest".
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        // "Body/Chest" leaves "Chest", then an empty path that ends the loop. An empty path from
        // the caller returns this transform itself.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::findDeep(std::string_view name) const {
    for (Transform* c : children_) {
        // A child is tested before its own subtree, and that subtree before the next sibling. The
        // starting transform is not tested.
        if (c->gameObject().name() == name) return c;
        if (Transform* t = c->findDeep(name)) return t;
    }
    return nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace eng
