#include "app/Play.h"

#include <SDL.h>

#include <iostream>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/openal/OpenAlOutput.h"
#include "engine/runtime/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/runtime/App.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/sdl/Window.h"
#include "engine/runtime/RendererSelect.h"
#include "game/content/SoundClips.h"
#include "game/content/StartScenes.h"
#include "game/presentation/KillCamera.h"

namespace app {

int playInWindow(const Options& o, const std::function<int(const std::string& why)>& withoutDisplay) {
    auto window = eng::Window::create({.width = o.width, .height = o.height});
    if (!window) return withoutDisplay(std::string("the window did not open: ") + SDL_GetError());

    // --data-dir's store is open already (main's play() stops when it cannot be).
    // Without it a player's folder that cannot hold a store leaves the run on one
    // in memory, and the notice says that progress cannot be saved.
    if (o.dataDir.empty())
        if (auto store = eng::PreferenceStore::open(eng::PreferenceStore::defaultPath(o.dataDir)))
            (void)eng::PreferenceStore::setCurrent(std::move(store));
    eng::openAudioDevice({.mode = eng::AudioMode::Output});
    game::KillCamera::Enabled = o.killCam;
    game::renderSoundClips();
    int code = 0;
    {
        eng::Engine engine({.seed = o.seed});
        const std::unique_ptr<eng::Renderer> renderer = eng::createRenderer(window.get());
        const std::string start = o.scene.empty() ? eng::SceneManager::startScene() : o.scene;
        if (!eng::SceneManager::loadNow(start)) {
            std::cerr << "bowhold: there is no scene named '" << start << "'\n";
            code = 2;
        } else {
            // Every change to the profile is on disk when it is made, so going
            // to the background has nothing more to save.
            eng::App loop(engine, window.get(), *renderer, {.save = nullptr, .back = game::handleBack});
            code = loop.run();
        }
    }
    eng::AudioDevice::close();
    return code;
}

}  // namespace app
