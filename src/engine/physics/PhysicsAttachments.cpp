// Which body owns which collider: each body carries the first registered collider
// on its own object, and each collider belongs to the nearest registered body at
// or above it. Worked out again before the next step or query whenever a body or
// a collider comes or goes or a change of parent moves one under another body.
#include "engine/physics/PhysicsWorldImpl.h"

namespace eng {

void PhysicsWorld::Impl::checkBelow(GameObject& go) {
    if (subtreesToCheck.size() < kMaxSubtrees)
        subtreesToCheck.emplace_back(go);
    else
        checkAll = true;
}

void PhysicsWorld::Impl::refreshAttachments() {
    // Fast path: only what can have changed is looked at again (the objects that
    // gained or lost a collider or a body, and the subtrees that changed parent
    // or gained a body); without it, every body and every collider.
    const bool everything = checkAll || !fastPaths;
    // Each body carries the first registered collider on its own object.
    auto carry = [&](RigidBody* b) {
        Collider* wanted = firstOn(collidersOn, b->gameObject());
        if (wanted == b->shapeCollider_) return;
        takeDownBody(*b);
        if (b->shapeCollider_) {
            b->shapeCollider_->primary_ = false;
            dirty(*b->shapeCollider_);
        }
        b->shapeCollider_ = wanted;
        if (wanted) {
            wanted->primary_ = true;
            dirty(*wanted);
        }
        dirty(*b);
    };
    if (everything) {
        for (RigidBody* b : bodies)
            if (b) carry(b);
    } else {
        for (const GameObject* go : collidersChangedOn)
            if (auto it = bodiesOn.find(go); it != bodiesOn.end())
                for (RigidBody* b : it->second) carry(b);
    }
    // Each collider belongs to the nearest registered body at or above it. Only
    // a body coming or going, or a change of parent on the way up, can change
    // that for a collider whose body is known.
    auto attach = [&](Collider& c) {
        c.attachmentKnown_ = true;
        RigidBody* found = nullptr;
        if (!bodiesOn.empty())
            for (Transform* t = &c.transform(); t && !found; t = t->parent()) found = firstOn(bodiesOn, t->gameObject());
        if (found == c.body_) return;
        c.body_ = found;
        dirty(c);
    };
    if (everything) {
        for (Collider* c : colliders)
            if (c) attach(*c);
    } else {
        for (const GameObject* go : collidersChangedOn)
            if (auto it = collidersOn.find(go); it != collidersOn.end())
                for (Collider* c : it->second)
                    if (!c->attachmentKnown_) attach(*c);
        for (const Ref<GameObject>& top : subtreesToCheck)
            if (const GameObject* go = top.get()) forEachColliderBelow(*go, attach);
    }
    collidersChangedOn.clear();
    subtreesToCheck.clear();
    checkAll = false;
    owner.attachmentsDirty_ = false;
}

}  // namespace eng
