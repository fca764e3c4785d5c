#pragma once
// ParticleSystem: emits, moves and ages particles on game time, and draws them
// as camera-facing soft discs. The simulation runs in the RenderWorld scene
// system after LateUpdate, with or without a window: at time scale 0 particles
// stand still. Game code may read and change the live particles (a coin effect
// pulls its particles toward a screen target).
//
// Emission leaves along the shape's axis, the object's forward (+z): rotate the
// object to aim it (a fire points its forward up).
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/VisibleMember.h"

namespace eng {

class RenderWorld;

// A value drawn uniformly from [min, max] for each particle.
struct FloatRange {
    float min = 1.0f;
    float max = 1.0f;
};

enum class ParticleShape {
    Cone,    // from a disc of `shapeRadius` at the origin, within `shapeAngle` of +z
    Sphere,  // from inside a ball of `shapeRadius`, outward
};
enum class SimulationSpace {
    Local,  // particles move with the object
    World,  // particles stay where they were emitted
};
enum class ParticleBlend { Alpha, Additive };

// How a system looks and behaves; plain values, set before or while playing.
struct ParticleSettings {
    float duration = 5.0f;  // seconds of one emission cycle
    bool looping = true;    // start a new cycle at the end of each one
    bool playOnAwake = true;  // play (from the start) whenever the object becomes active
    float emissionRate = 10.0f;  // particles per second while playing
    int maxParticles = 1000;     // alive at once; emission beyond it is dropped
    FloatRange startLifetime{1.0f, 1.0f};  // seconds
    FloatRange startSpeed{5.0f, 5.0f};     // world units per second
    FloatRange startSize{1.0f, 1.0f};      // diameter, world units
    // Each particle's start colour is a random blend of these two (RGBA 0..1).
    glm::vec4 startColorA{1.0f};
    glm::vec4 startColorB{1.0f};
    // Multiplier of world gravity (9.81 units/s^2 down); negative rises.
    float gravityModifier = 0.0f;
    // Over each particle's life the colour is multiplied by a blend from the
    // first to the second of these, and the size by a blend of the two factors.
    glm::vec4 colorOverLifeStart{1.0f};
    glm::vec4 colorOverLifeEnd{1.0f};
    float sizeOverLifeStart = 1.0f;
    float sizeOverLifeEnd = 1.0f;
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;  // cone half-angle, degrees
    float shapeRadius = 0.5f;  // world units
    SimulationSpace space = SimulationSpace::Local;
    ParticleBlend blend = ParticleBlend::Alpha;
};

struct Particle {
    // In world space or in the object's local space, as the settings say.
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};  // units per second, same space as position
    glm::vec4 startColor{1.0f};
    glm::vec4 color{1.0f};     // the colour as of the last step (worked out from startColor)
    float startSize = 1.0f;
    float size = 1.0f;         // the diameter as of the last step (from startSize)
    float startLifetime = 1.0f;      // seconds
    float remainingLifetime = 1.0f;  // seconds; the particle dies when it reaches 0
};

class ParticleSystem final : public Component, public detail::VisibleMember {
public:
    ParticleSystem() = default;
    explicit ParticleSystem(const ParticleSettings& settings) : settings(settings) {}

    ParticleSettings settings;

    // Starts emitting (a stopped or finished system starts a new cycle).
    void play();
    // Stops emitting; live particles finish their lives.
    void stop();
    // Removes every live particle at once.
    void clear();
    // Emits `count` particles now, playing or not (up to maxParticles alive).
    void emit(int count);
    // Emitting: play() came and neither stop() nor the end of a non-looping cycle since.
    [[nodiscard]] bool isPlaying() const { return playing_; }
    // Playing, or some particle still alive.
    [[nodiscard]] bool isAlive() const { return playing_ || !particles_.empty(); }
    // Seconds into the current cycle.
    [[nodiscard]] float time() const { return time_; }

    // The live particles; elements may be read and changed in place (positions,
    // velocities, remaining lifetimes). The span is valid until the next step,
    // emit or clear. Colours and sizes read as of the last step.
    [[nodiscard]] std::span<Particle> particles() {
        refreshAppearance();
        return particles_;
    }
    [[nodiscard]] std::span<const Particle> particles() const {
        refreshAppearance();
        return particles_;
    }
    [[nodiscard]] int particleCount() const { return static_cast<int>(particles_.size()); }

    // Advances by `dt` game seconds: ages, moves and emits. The RenderWorld
    // calls it every frame; a dt of 0 or less changes nothing.
    void simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    // The over-life blend as it stood at a step, kept for the particles it aged.
    struct OverLife {
        glm::vec4 colorStart{1.0f}, colorEnd{1.0f};
        float sizeStart = 1.0f, sizeEnd = 1.0f;
    };

    void spawn(int count);
    // Brings the colours and sizes of the particles aged since they were last
    // read up to date. Nothing but a reader needs them, so a step that nobody
    // reads (headless, or an effect off screen) never works them out.
    void refreshAppearance() const;

    // Mutable for the colours and sizes, worked out on the first read after a step.
    mutable std::vector<Particle> particles_;
    // particles_[0, staleCount_) were aged by a step since their colour and size
    // were last worked out, under the blend in staleBlend_.
    mutable std::size_t staleCount_ = 0;
    OverLife staleBlend_;
    RenderWorld* world_ = nullptr;  // the scene's, found on the first emission
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;  // fractional particles owed to the emission rate
    bool playing_ = false;
};

}  // namespace eng
