#pragma once
// SoundManager: the owner of the two sounds that belong to no scene, the
// background music and the button click. One lives for the whole run, kept
// across scene loads; the menu and the battle screens reach it through Instance.
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace game {

class SoundManager : public eng::Behaviour {
public:
    // The run's sound owner: the first one to wake.
    static inline eng::Ref<SoundManager> Instance;

    eng::Ref<eng::AudioSource> asBG;   // the music: clip, loop and volume set where it is built
    eng::Ref<eng::AudioSource> asBtn;  // the click; its volume follows the sound setting

    // Plays the music from its start when true, stops it when false.
    void BackGroundMusic(bool IsPlay);
    // Plays the click once, at asBtn's volume (0 when the sound setting is off).
    void BtbSound();

    void Awake() override;
};

}  // namespace game
