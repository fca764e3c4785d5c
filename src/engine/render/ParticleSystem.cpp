#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/render/RenderWorld.h"

namespace eng {

namespace {

constexpr float kGravity = 9.81f;

float uniform(std::minstd_rand& rng, float lo, float hi) {
    if (hi <= lo) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

float uniform(std::minstd_rand& rng, const FloatRange& r) {
    return uniform(rng, std::min(r.min, r.max), std::max(r.min, r.max));
}

}  // namespace

void ParticleSystem::play() {
    if (!playing_) {
        time_ = 0.0f;
        emitDebt_ = 0.0f;
    }
    playing_ = true;
}

void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::clear() {
    particles_.clear();
    staleCount_ = 0;
}

void ParticleSystem::emit(int count) { spawn(count); }

void ParticleSystem::spawn(int count) {
    const int room = std::max(settings.maxParticles, 0) - particleCount();
    count = std::min(count, room);
    if (count <= 0) return;
    if (!world_) world_ = &scene().system<RenderWorld>();
    auto& rng = world_->particleRandom();
    const bool world = settings.space == SimulationSpace::World;
    // The emitter's pose, read once for the whole burst.
    glm::mat4 toWorld{1.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    if (world) {
        toWorld = transform().localToWorld();
        turn = transform().rotation();
    }
    const float pi = std::numbers::pi_v<float>;
    for (int i = 0; i < count; ++i) {
        glm::vec3 position{0.0f}, direction{0.0f, 0.0f, 1.0f};
        const float around = uniform(rng, 0.0f, 2.0f * pi);
        if (settings.shape == ParticleShape::Cone) {
            // Uniform over the disc (sqrt spreads the radius), directions within the half-angle.
            const float r = settings.shapeRadius * std::sqrt(uniform(rng, 0.0f, 1.0f));
            position = {r * std::cos(around), r * std::sin(around), 0.0f};
            const float tilt = glm::radians(std::clamp(settings.shapeAngle, 0.0f, 90.0f)) * uniform(rng, 0.0f, 1.0f);
            direction = {std::sin(tilt) * std::cos(around), std::sin(tilt) * std::sin(around), std::cos(tilt)};
        } else {
            const float z = uniform(rng, -1.0f, 1.0f);
            const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
            direction = {s * std::cos(around), s * std::sin(around), z};
            position = direction * settings.shapeRadius * std::cbrt(uniform(rng, 0.0f, 1.0f));
        }
        Particle p;
        p.velocity = direction * uniform(rng, settings.startSpeed);
        p.position = position;
        if (world) {
            p.position = glm::vec3(toWorld * glm::vec4(position, 1.0f));
            p.velocity = turn * p.velocity;
        }
        p.startColor = glm::mix(settings.startColorA, settings.startColorB, uniform(rng, 0.0f, 1.0f));
        p.color = p.startColor * settings.colorOverLifeStart;
        p.startSize = uniform(rng, settings.startSize);
        p.size = p.startSize * settings.sizeOverLifeStart;
        p.startLifetime = std::max(uniform(rng, settings.startLifetime), 1e-4f);
        p.remainingLifetime = p.startLifetime;
        particles_.push_back(p);
    }
}

void ParticleSystem::refreshAppearance() const {
    if (staleCount_ == 0) return;
    const OverLife& b = staleBlend_;
    for (std::size_t i = 0; i < staleCount_; ++i) {
        Particle& p = particles_[i];
        const float age = std::clamp(1.0f - p.remainingLifetime / p.startLifetime, 0.0f, 1.0f);
        p.color = p.startColor * glm::mix(b.colorStart, b.colorEnd, age);
        p.size = p.startSize * glm::mix(b.sizeStart, b.sizeEnd, age);
    }
    staleCount_ = 0;
}

void ParticleSystem::simulate(float dt) {
    if (!(dt > 0.0f)) return;
    // A stopped system with nothing left alive has nothing to do.
    if (!playing_ && particles_.empty()) return;

    if (!particles_.empty()) {
        // Age and move the live particles; the dead leave in one pass, keeping order.
        glm::vec3 gravity{0.0f, -kGravity * settings.gravityModifier, 0.0f};
        if (settings.space == SimulationSpace::Local) gravity = transform().inverseTransformDirection(gravity);
        std::erase_if(particles_, [&](Particle& p) {
            p.remainingLifetime -= dt;
            if (p.remainingLifetime <= 0.0f) return true;
            p.velocity += gravity * dt;
            p.position += p.velocity * dt;
            return false;
        });
        // Every survivor was aged, so each one's colour and size are now those of
        // this step (whatever an unread earlier step left); the ones emitted
        // below start with theirs already right.
        staleCount_ = particles_.size();
        staleBlend_ = {settings.colorOverLifeStart, settings.colorOverLifeEnd, settings.sizeOverLifeStart,
                       settings.sizeOverLifeEnd};
    }

    if (!playing_) return;
    const float duration = std::max(settings.duration, 1e-3f);
    // A non-looping cycle emits only for the part of dt that lies inside it.
    float emitting = dt;
    if (!settings.looping) emitting = std::min(dt, std::max(duration - time_, 0.0f));
    emitDebt_ += std::max(settings.emissionRate, 0.0f) * emitting;
    const int due = static_cast<int>(std::floor(emitDebt_ + 1e-4f));
    if (due > 0) {
        emitDebt_ -= static_cast<float>(due);
        spawn(due);
    }
    time_ += dt;
    if (time_ >= duration) {
        if (settings.looping) {
            time_ = std::fmod(time_, duration);
        } else {
            time_ = duration;
            playing_ = false;
        }
    }
}

void ParticleSystem::OnEnable() {
    scene().system<RenderWorld>().add(*this);
    if (settings.playOnAwake) {
        playing_ = false;
        clear();
        play();
    }
}

void ParticleSystem::OnDisable() {
    scene().system<RenderWorld>().remove(*this);
    // An effect put away (pooled, or its object hidden) comes back fresh.
    playing_ = false;
    clear();
}

}  // namespace eng
