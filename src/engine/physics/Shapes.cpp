#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::detail {

namespace {

constexpr float kParallel = 1e-12f;

glm::vec3 closestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= 0.0f) return a;
    const float s = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * s;
}

// First entry of a ray (origin outside) into a sphere, if at t >= 0.
bool raySphere(const glm::vec3& c, float r, const glm::vec3& o, const glm::vec3& d, float& t) {
    const glm::vec3 oc = o - c;
    const float b = glm::dot(oc, d);
    const float cc = glm::dot(oc, oc) - r * r;
    if (cc > 0.0f && b > 0.0f) return false;  // outside and moving away
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    t = std::max(-b - std::sqrt(disc), 0.0f);
    return true;
}

bool rayCapsule(const WorldShape& s, const glm::vec3& o, const glm::vec3& d, float& t, glm::vec3& n) {
    const glm::vec3 p0 = s.center - s.axis * s.halfSegment;
    const glm::vec3 p1 = s.center + s.axis * s.halfSegment;
    float best = std::numeric_limits<float>::infinity();
    // The capsule is the union of its side (a cylinder between the caps) and the
    // two cap spheres; the first entry into it is the first entry into any part.
    const glm::vec3 m = o - p0;
    const glm::vec3 dPerp = d - s.axis * glm::dot(d, s.axis);
    const glm::vec3 mPerp = m - s.axis * glm::dot(m, s.axis);
    const float a = glm::dot(dPerp, dPerp);
    if (a > kParallel) {
        const float b = glm::dot(mPerp, dPerp);
        const float c = glm::dot(mPerp, mPerp) - s.radius * s.radius;
        const float disc = b * b - a * c;
        if (disc >= 0.0f) {
            const float tc = (-b - std::sqrt(disc)) / a;
            const float along = glm::dot(m + d * tc, s.axis);
            if (tc >= 0.0f && along >= 0.0f && along <= 2.0f * s.halfSegment) best = tc;
        }
    }
    float ts;
    if (raySphere(p0, s.radius, o, d, ts)) best = std::min(best, ts);
    if (raySphere(p1, s.radius, o, d, ts)) best = std::min(best, ts);
    if (!std::isfinite(best)) return false;
    t = best;
    const glm::vec3 hit = o + d * t;
    n = glm::normalize(hit - closestOnSegment(p0, p1, hit));
    return true;
}

// Where a ray enters and leaves a box with the given half extents (tEnter is
// negative when the origin is inside), and the local face it enters by
// (axis -1 when it starts between every pair of faces). False when the line misses it.
struct BoxSpan {
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0.0f;
};
bool rayBoxSpan(const WorldShape& s, const glm::vec3& halfExtents, const glm::vec3& o, const glm::vec3& d,
                BoxSpan& span) {
    const glm::quat inv = glm::conjugate(s.rotation);
    const glm::vec3 lo = inv * (o - s.center);
    const glm::vec3 ld = inv * d;
    for (int i = 0; i < 3; ++i) {
        const float h = halfExtents[i];
        if (std::abs(ld[i]) < kParallel) {
            if (std::abs(lo[i]) > h) return false;
            continue;
        }
        float t1 = (-h - lo[i]) / ld[i];
        float t2 = (h - lo[i]) / ld[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > span.tEnter) {
            span.tEnter = t1;
            span.axis = i;
            span.sign = ld[i] > 0.0f ? -1.0f : 1.0f;
        }
        span.tExit = std::min(span.tExit, t2);
    }
    return span.tEnter <= span.tExit;
}

bool rayBox(const WorldShape& s, const glm::vec3& o, const glm::vec3& d, float& t, glm::vec3& n) {
    BoxSpan span;
    if (!rayBoxSpan(s, s.halfExtents, o, d, span) || span.axis < 0 || span.tEnter < 0.0f) return false;
    t = span.tEnter;
    glm::vec3 ln(0.0f);
    ln[span.axis] = span.sign;
    n = s.rotation * ln;
    return true;
}

// Squared distance between segments p1-q1 and p2-q2.
float segmentSegmentDistance2(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2) {
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= kParallel && e <= kParallel) return glm::dot(r, r);
    if (a <= kParallel) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kParallel) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            s = denom > kParallel ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const glm::vec3 d = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(d, d);
}

// Whether segment a-b comes within r of a box. The distance from a point moving
// along a line to a convex body is a convex function of its parameter, so a
// golden-section search finds its least value.
bool segmentNearBox(const WorldShape& box, const glm::vec3& a, const glm::vec3& b, float r) {
    const glm::quat inv = glm::conjugate(box.rotation);
    const glm::vec3 la = inv * (a - box.center);
    const glm::vec3 ld = inv * (b - a);
    auto f = [&](float t) {
        return glm::length(glm::max(glm::abs(la + ld * t) - box.halfExtents, glm::vec3(0.0f)));
    };
    float lo = 0.0f, hi = 1.0f;
    if (f(lo) <= r || f(hi) <= r) return true;
    constexpr float kGolden = 0.618034f;
    float x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 40 && hi - lo > 1e-6f; ++i) {
        if (f1 <= r || f2 <= r) return true;
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGolden * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGolden * (hi - lo);
            f2 = f(x2);
        }
    }
    return std::min(f1, f2) <= r;
}

void capEnds(const WorldShape& s, glm::vec3& a, glm::vec3& b) {
    a = s.center - s.axis * s.halfSegment;
    b = s.center + s.axis * s.halfSegment;
}

}  // namespace

bool overlaps(const WorldShape& a, const WorldShape& b, bool& handled) {
    handled = true;
    const WorldShape* x = &a;
    const WorldShape* y = &b;
    // Order the pair: sphere before capsule before box.
    auto rank = [](ColliderShape k) { return k == ColliderShape::Sphere ? 0 : k == ColliderShape::Capsule ? 1 : 2; };
    if (rank(x->kind) > rank(y->kind)) std::swap(x, y);
    glm::vec3 p, q, u, v;
    switch (x->kind) {
        case ColliderShape::Sphere:
            return distanceTo(*y, x->center) <= x->radius;
        case ColliderShape::Capsule:
            capEnds(*x, p, q);
            if (y->kind == ColliderShape::Capsule) {
                capEnds(*y, u, v);
                const float r = x->radius + y->radius;
                return segmentSegmentDistance2(p, q, u, v) <= r * r;
            }
            return segmentNearBox(*y, p, q, x->radius);
        case ColliderShape::Box:
            break;
    }
    handled = false;
    return false;
}

void computeBounds(WorldShape& s) {
    glm::vec3 ext(0.0f);
    switch (s.kind) {
        case ColliderShape::Sphere:
            ext = glm::vec3(s.radius);
            break;
        case ColliderShape::Capsule:
            ext = glm::abs(s.axis) * s.halfSegment + glm::vec3(s.radius);
            break;
        case ColliderShape::Box: {
            const glm::mat3 r = glm::mat3_cast(s.rotation);
            for (int i = 0; i < 3; ++i) ext += glm::abs(r[i]) * s.halfExtents[i];
            break;
        }
    }
    s.aabbMin = s.center - ext;
    s.aabbMax = s.center + ext;
}

float distanceTo(const WorldShape& s, const glm::vec3& p) {
    switch (s.kind) {
        case ColliderShape::Sphere:
            return std::max(glm::length(p - s.center) - s.radius, 0.0f);
        case ColliderShape::Capsule: {
            const glm::vec3 a = s.center - s.axis * s.halfSegment;
            const glm::vec3 b = s.center + s.axis * s.halfSegment;
            return std::max(glm::length(p - closestOnSegment(a, b, p)) - s.radius, 0.0f);
        }
        case ColliderShape::Box: {
            const glm::vec3 local = glm::conjugate(s.rotation) * (p - s.center);
            return glm::length(glm::max(glm::abs(local) - s.halfExtents, glm::vec3(0.0f)));
        }
    }
    return std::numeric_limits<float>::infinity();
}

bool sweepSphere(const WorldShape& s, const glm::vec3& from, const glm::vec3& to, float r, float& fraction) {
    if (distanceTo(s, from) <= r) {
        fraction = 0.0f;
        return true;
    }
    const glm::vec3 motion = to - from;
    const float len = glm::length(motion);
    if (!(len > 0.0f)) return false;
    const glm::vec3 d = motion / len;
    // A sphere touches the shape where its centre enters the shape grown by r.
    float t = 0.0f;
    switch (s.kind) {
        case ColliderShape::Sphere:
            if (!raySphere(s.center, s.radius + r, from, d, t)) return false;
            break;
        case ColliderShape::Capsule: {
            WorldShape grown = s;
            grown.radius += r;
            glm::vec3 n;
            if (!rayCapsule(grown, from, d, t, n)) return false;
            break;
        }
        case ColliderShape::Box: {
            // The grown box has rounded edges and corners: from where the path
            // enters its square hull, step on by the distance still left, which
            // can never pass the surface (conservative advancement).
            constexpr float kTolerance = 1e-5f;
            BoxSpan span;
            if (!rayBoxSpan(s, s.halfExtents + glm::vec3(r), from, d, span)) return false;
            const float last = std::min(span.tExit, len);
            t = std::max(span.tEnter, 0.0f);
            float gap = distanceTo(s, from + d * t) - r;
            for (int i = 0; i < 64 && gap > kTolerance && t <= last; ++i) {
                t += gap;
                gap = distanceTo(s, from + d * t) - r;
            }
            if (gap > kTolerance * 10.0f) return false;
            break;
        }
    }
    if (t > len) {
        // Past the end by rounding alone: touching at the end is a touch.
        if (distanceTo(s, to) > r) return false;
        t = len;
    }
    fraction = t / len;
    return true;
}

bool raycast(const WorldShape& s, const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
             float& t, glm::vec3& normal) {
    // Rays that start inside a shape pass out of it unseen, so a ray cast from
    // within a body finds what lies beyond it.
    if (distanceTo(s, origin) <= 0.0f) {
        // On the surface itself the ray may still enter; strictly inside it may not.
        const glm::vec3 nudged = origin - dir * 1e-4f;
        if (distanceTo(s, nudged) <= 0.0f) return false;
    }
    bool hit = false;
    switch (s.kind) {
        case ColliderShape::Sphere:
            hit = raySphere(s.center, s.radius, origin, dir, t);
            if (hit) {
                const glm::vec3 d = origin + dir * t - s.center;
                const float len = glm::length(d);
                normal = len > 0.0f ? d / len : -dir;
            }
            break;
        case ColliderShape::Capsule:
            hit = rayCapsule(s, origin, dir, t, normal);
            break;
        case ColliderShape::Box:
            hit = rayBox(s, origin, dir, t, normal);
            break;
    }
    return hit && t < maxDistance;
}

}  // namespace eng::detail
