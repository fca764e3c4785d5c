// The sound owner and the start-up scene, run through the real scenes and
// heard through the loopback device.
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PreferenceStore.h"
#include "game/content/Content.h"
#include "game/content/StartScenes.h"
#include "game/design/Design.h"
#include "game/presentation/SoundManager.h"
#include "game/profile/PlayerConfig.h"
#include "support/AudioTestKit.h"

using namespace eng;
using game::SoundManager;
using testsupport::heard;
using testsupport::LoopbackDevice;

namespace {

// Starts the game at its first scene with an in-memory profile and a loopback audio device, then
// checks scene flow and sound together. StartedGame builds that setting for each test; openMenu
// steps it past the splash to the point where the music plays. Tests then load scenes, change
// settings or call SoundManager, and compare what the sources report with what the device puts
// out. SoundManager::Instance, SceneManager and the preference store are shared by the whole
// process.
constexpr float kFrame = 1.0f / 60.0f;

// An in-memory profile for the menu to read, put back when the test ends.
struct MemoryProfile {
    // setCurrent hands back the store it replaces; keeping it here lets the destructor put it
    // back.
    std::unique_ptr<PreferenceStore> previous = PreferenceStore::setCurrent(PreferenceStore::openInMemory());
    ~MemoryProfile() { (void)PreferenceStore::setCurrent(std::move(previous)); }
};

// The device outlives the engine, whose teardown stops the sources.
struct StartedGame {
    // Declared first and so destroyed last: the in-memory store stays current until the engine and
    // the device are gone.
    MemoryProfile profile;
    LoopbackDevice device;
    Engine engine;
    StartedGame() {
        game::registerContent();
        // Design data stays loaded for the process, so only the first test to get here reads it
        // from disk.
        if (!game::Design::loaded()) {
            std::string error;
            EXPECT_TRUE(game::Design::load(game::Design::defaultDir(), &error)) << error;
        }
        // One bare object is enough for a Game scene here, since the tests only need somewhere to
        // change to.
        SceneManager::registerScene("Game", [](Scene& s) { s.createObject("GameManager"); });
        SceneManager::loadNow(game::kStartScene);
    }
    // Dereferences Instance unchecked, so call it only while a sound owner exists.
    SoundManager& sound() { return *SoundManager::Instance; }
    // Splash, then the menu's first frame (its Start switches the music on).
    void openMenu() { engine.runFrames(3, kFrame); }
    // Counts root objects only; one parented under another is not found.
    int objectsNamed(const char* name) {
        int n = 0;
        for (GameObject* root : engine.scene().roots()) n += root->name() == name;
        return n;
    }
};

}  // namespace

TEST(Splash, OpensTheMenuOnTheSecondFrame) {
    StartedGame g;
    EXPECT_EQ(SceneManager::activeSceneName(), "Splash");
    g.engine.frame(kFrame);
    EXPECT_EQ(SceneManager::activeSceneName(), "Splash") << "the splash must last one whole frame";
    g.engine.frame(kFrame);
    EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
    EXPECT_NE(g.engine.scene().find("BtnPlay"), nullptr);
}

TEST(SoundManager, MusicPlaysOnThroughASceneChangeAndRestartsWhenSwitchedOn) {
    StartedGame g;
    g.openMenu();
    ASSERT_EQ(SceneManager::activeSceneName(), "Menu");
    eng::AudioSource& music = *g.sound().asBG;
    ASSERT_TRUE(music.isPlaying()) << "the menu did not start the music";
    g.engine.runSeconds(1.0f, kFrame);

    // Half a second of frames follows, so an undisturbed track stands at before + 0.5; a restart
    // at the load would read at most about 0.5 and fail.
    const float before = music.time();
    ASSERT_TRUE(SceneManager::loadScene("Game"));
    g.engine.runFrames(30, kFrame);
    ASSERT_EQ(SceneManager::activeSceneName(), "Game");
    ASSERT_TRUE(SoundManager::Instance) << "the sound owner did not survive the load";
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(music.time(), before + 0.5f, 0.03f) << "the music restarted or stalled at the scene change";
    EXPECT_GT(heard(*g.device), 0.01);

    g.sound().BackGroundMusic(false);
    EXPECT_FALSE(music.isPlaying());
    (void)heard(*g.device, 0.02);
    // The discarded read just before takes up what was still sounding at the switch, which is why
    // exact silence can be asked for here.
    EXPECT_EQ(heard(*g.device), 0.0) << "music switched off is still heard";
    g.engine.runFrames(30, kFrame);
    g.sound().BackGroundMusic(true);
    // No frame has run since the switch, so the position must still be zero.
    EXPECT_NEAR(music.time(), 0.0f, 0.001f) << "switching the music on must start it from the beginning";
    EXPECT_GT(heard(*g.device), 0.01);
    // Switched on while it plays: from the beginning again.
    g.engine.runFrames(30, kFrame);
    g.sound().BackGroundMusic(true);
    EXPECT_NEAR(music.time(), 0.0f, 0.001f);
}

TEST(SoundManager, ClickPlaysAtTheSoundSettingsVolume) {
    StartedGame g;
    g.openMenu();
    // With the music off, the click is the only thing the device can pick up.
    g.sound().BackGroundMusic(false);
    g.engine.runFrames(2, kFrame);
    // Full volume must be heard; zero must be silent although the source is playing.
    for (float volume : {1.0f, 0.0f}) {
        g.sound().asBtn->setVolume(volume);
        g.sound().BtbSound();
        EXPECT_TRUE(g.sound().asBtn->isPlaying()) << "the click must play even when it is silent";
        if (volume > 0.0f)
            EXPECT_GT(heard(*g.device, 0.02), 0.01);
        else
            EXPECT_EQ(heard(*g.device, 0.02), 0.0) << "the sound setting is off but the click is heard";
        g.engine.runFrames(10, kFrame);
    }
}

TEST(SoundManager, TheRunHasOneSoundOwnerHoweverScenesLoad) {
    StartedGame g;
    g.openMenu();
    SoundManager* first = SoundManager::Instance.get();
    // Goes back through the start scene and enters the menu repeatedly, where a second owner or a
    // second music voice would show up.
    for (const char* scene : {"Splash", "Menu", "Game", "Menu"}) {
        ASSERT_TRUE(SceneManager::loadScene(scene));
        g.engine.runFrames(3, kFrame);
    }
    EXPECT_EQ(SoundManager::Instance.get(), first);
    EXPECT_EQ(g.objectsNamed("SoundManager"), 1);
    EXPECT_EQ(g.device->voicesInUse(), 1) << "more than the one music voice is sounding";

    // A second owner built by hand gives way to the first.
    auto& extra = g.engine.scene().createObject("SoundManager");
    extra.addComponent<SoundManager>();
    // One frame has to be enough for the extra owner and its object to go.
    g.engine.frame(kFrame);
    EXPECT_EQ(SoundManager::Instance.get(), first);
    EXPECT_EQ(g.objectsNamed("SoundManager"), 1);
}

TEST(SoundManager, TheMenuFollowsThePlayersMusicAndSoundSettings) {
    StartedGame g;
    g.openMenu();
    ASSERT_TRUE(g.sound().asBG->isPlaying());
    // This is a local copy; edits reach the stored profile only through SetPlayerData.
    game::PlayerData player = game::PlayerConfig::GetPlayerData();
    player.IsMusic = false;
    player.IsSound = false;
    game::PlayerConfig::SetPlayerData(player);

    // Loading the menu again, although it is already open, is what applies the changed settings.
    ASSERT_TRUE(SceneManager::loadScene("Menu"));
    g.engine.runFrames(2, kFrame);
    EXPECT_FALSE(g.sound().asBG->isPlaying()) << "entering the menu with the music off must stop it";
    EXPECT_EQ(g.sound().asBtn->volume(), 0.0f) << "the click must be silent with the sound off";

    player.IsMusic = player.IsSound = true;
    game::PlayerConfig::SetPlayerData(player);
    ASSERT_TRUE(SceneManager::loadScene("Menu"));
    g.engine.runFrames(2, kFrame);
    EXPECT_TRUE(g.sound().asBG->isPlaying());
    // Two frames after the load the track has played for about one; the 0.01 s tolerance is less
    // than a frame, so starting a frame early or late fails.
    EXPECT_NEAR(g.sound().asBG->time(), 1.0f / 60.0f, 0.01f) << "the music did not start from the beginning";
    EXPECT_EQ(g.sound().asBtn->volume(), 1.0f);
}
